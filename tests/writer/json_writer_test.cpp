// The streaming JSON writer: layouts, escaping, number forms, and failed
// output seen at the end.
#include "writer/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

std::string Write(JsonWriter::Layout layout, void (*body)(JsonWriter&)) {
  std::string text;
  {
    OutputBuffer out(&text);
    JsonWriter json(out, layout);
    body(json);
    json.EndDocument();
  }
  return text;
}

void Sample(JsonWriter& json) {
  json.BeginObject();
  json.Member("name", "RED");
  json.Member("count", 3u);
  const float colour[] = {1.0f, 0.5f, 0.0f};
  json.FloatArray("colour", colour, 3);
  json.Key("maps");
  json.BeginArray();
  json.BeginObject();
  json.Member("amount", -2);
  json.EndObject();
  json.EndArray();
  json.Key("empty");
  json.BeginObject();
  json.EndObject();
  json.Key("none");
  json.BeginArray();
  json.EndArray();
  json.EndObject();
}

TEST(JsonWriter, PrettyLayoutKeepsPlainArraysOnOneLine) {
  EXPECT_EQ(Write(JsonWriter::Layout::kPretty, Sample),
            "{\n"
            "  \"name\": \"RED\",\n"
            "  \"count\": 3,\n"
            "  \"colour\": [1.0, 0.5, 0.0],\n"
            "  \"maps\": [\n"
            "    {\n"
            "      \"amount\": -2\n"
            "    }\n"
            "  ],\n"
            "  \"empty\": {},\n"
            "  \"none\": []\n"
            "}\n");
}

TEST(JsonWriter, InlineObjectsKeepTheirMembersOnOneLine) {
  const std::string text = Write(JsonWriter::Layout::kPretty, [](JsonWriter& json) {
    json.BeginObject();
    json.Key("map");
    json.BeginInlineObject();
    json.Member("name", "W.GIF");
    const float tint[] = {1.0f, 0.0f, 0.0f};
    json.FloatArray("tint", tint, 3);
    json.EndObject();
    json.Member("after", true);
    json.EndObject();
  });
  EXPECT_EQ(text,
            "{\n"
            "  \"map\": {\"name\": \"W.GIF\", \"tint\": [1.0, 0.0, 0.0]},\n"
            "  \"after\": true\n"
            "}\n");
}

TEST(JsonWriter, CompactLayoutIsOneLine) {
  EXPECT_EQ(Write(JsonWriter::Layout::kCompact, Sample),
            "{\"name\":\"RED\",\"count\":3,\"colour\":[1.0,0.5,0.0],\"maps\":[{\"amount\":-2}],"
            "\"empty\":{},\"none\":[]}\n");
}

TEST(JsonWriter, FloatsAreShortestRoundTripAndNonFiniteIsNull) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {60 * 0.01f, "0.59999996"},
      {0.8f, "0.8"},
      {1.0f, "1.0"},
      {-0.0f, "-0.0"},
      {1e-10f, "1e-10"},
      {3e38f, "3e+38"},
      {100000.0f, "100000.0"},
      {0.0001f, "0.0001"},
      {1.5e-5f, "1.5e-05"},
      {123456792.0f, "123456792.0"},
      {1e15f, "1e+15"},
      {std::numeric_limits<float>::quiet_NaN(), "null"},
      {-INFINITY, "null"},
  };
  for (const auto& c : cases) {
    std::string text;
    {
      OutputBuffer out(&text);
      JsonWriter json(out, JsonWriter::Layout::kCompact);
      json.Float(c.value);
    }
    EXPECT_EQ(text, c.text);
  }
}

// Integers are made from a table of three-digit groups below a million:
// each digit boundary, both sides of a million and the 64-bit extremes,
// as elements of inline and plain arrays in both layouts.
TEST(JsonWriter, IntegersHaveTheirDecimalTextAtEveryDigitBoundary) {
  std::vector<int64_t> values{0, std::numeric_limits<int64_t>::min(),
                              std::numeric_limits<int64_t>::max()};
  for (int64_t power = 1; power <= 10000000; power *= 10) {
    for (const int64_t near : {power - 1, power, power + 1, power * 5 + 7}) {
      values.push_back(near);
      values.push_back(-near);
    }
  }
  values.push_back(1009);
  values.push_back(100001);
  std::string expected = "[";
  for (const int64_t value : values) expected += std::to_string(value) + ",";
  expected += std::to_string(std::numeric_limits<uint64_t>::max()) + "]";
  for (const auto layout : {JsonWriter::Layout::kCompact, JsonWriter::Layout::kPretty}) {
    for (const bool inlined : {true, false}) {
      std::string text;
      {
        OutputBuffer out(&text);
        JsonWriter json(out, layout);
        inlined ? json.BeginInlineArray() : json.BeginArray();
        for (const int64_t value : values) json.Int(value);
        json.UInt(std::numeric_limits<uint64_t>::max());
        json.EndDocument();
      }
      // Layout aside, the numbers must be the same bytes.
      std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
      EXPECT_EQ(text, expected) << inlined;
    }
  }
}

// Reports printed a float as its shortest text read back as a double; the
// writer must print the same text for every float, whatever its magnitude,
// except where the previous printer gave more digits than needed (it did
// for some large magnitudes): there the writer's text is the shorter one
// for the same float.
TEST(JsonWriter, FloatsKeepThePreviousReportForm) {
  std::mt19937 random(11);
  int differ = 0;
  for (int i = 0; i < 20000; ++i) {
    const auto bits = static_cast<uint32_t>(random());
    float value;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    char shortest[kNumberTextSize];
    *FormatShortestFloat(shortest, value) = '\0';
    std::string text;
    {
      OutputBuffer out(&text);
      JsonWriter json(out, JsonWriter::Layout::kCompact);
      json.Float(value);
    }
    const std::string previous = nlohmann::json(std::strtod(shortest, nullptr)).dump();
    const bool shorterForSameFloat =
        text.size() < previous.size() &&
        std::strtof(text.c_str(), nullptr) == std::strtof(previous.c_str(), nullptr);
    if (text != previous && !shorterForSameFloat) ++differ;
  }
  EXPECT_EQ(differ, 0);
}

TEST(JsonWriter, TextsAreEscapedAndNonUtf8IsLatin1) {
  const struct {
    std::string text;
    const char* json;
  } cases[] = {
      {"a\"b\\c", R"("a\"b\\c")"},
      {std::string("\n\t\x01\x7f", 4), "\"\\n\\t\\u0001\x7f\""},
      {"caf\xc3\xa9", "\"caf\xc3\xa9\""},  // valid UTF-8 stays
      {"caf\xe9", "\"caf\xc3\xa9\""},      // Latin-1 byte becomes its code point
      {std::string("a\0b", 3), "\"a\\u0000b\""},
  };
  for (const auto& c : cases) {
    std::string text;
    {
      OutputBuffer out(&text);
      WriteJsonString(out, c.text);
    }
    EXPECT_EQ(text, c.json);
  }
}

// Built by appending, clear of GCC 12's false bounds warnings on "a" + s.
std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (const std::string_view part : parts) out += part;
  return out;
}

// Texts are checked eight bytes at a time: a byte that needs escaping must
// be seen at every place in a word and in the tail after the last word.
TEST(JsonWriter, EveryByteThatNeedsEscapingIsSeenWhereverItStands) {
  const std::string escaped[] = {"\\\"", "\\\\", "\\u0001", "\\u001f", "\xc2\x80", "\xc3\xbf"};
  const char bytes[] = {'"', '\\', '\x01', '\x1f', '\x80', '\xff'};
  for (std::size_t b = 0; b < sizeof bytes; ++b) {
    for (std::size_t at = 0; at < 19; ++at) {
      std::string text(19, 'a');
      text[at] = bytes[b];
      std::string written;
      {
        OutputBuffer out(&written);
        JsonWriter json(out, JsonWriter::Layout::kCompact);
        json.BeginObject();
        json.Member(text, text);
        json.EndObject();
      }
      const std::string quoted =
          Joined({"\"", text.substr(0, at), escaped[b], text.substr(at + 1), "\""});
      EXPECT_EQ(written, Joined({"{", quoted, ":", quoted, "}"})) << b << " at " << at;
    }
  }
}

TEST(JsonWriter, LongKeysDeepNestingAndOddFloatArraysKeepTheirForm) {
  const std::string longKey(100, 'k');
  const float odd[] = {NAN, 0.5f, INFINITY};
  const auto body = [&](JsonWriter& json) {
    json.BeginObject();
    json.FloatArray(longKey, odd, 3);
    json.FloatArray("none", odd, 0);
    json.Key("deep");
    for (int i = 0; i < 40; ++i) json.BeginArray();
    json.Int(1);
  };
  std::string compact;
  {
    OutputBuffer out(&compact);
    JsonWriter json(out, JsonWriter::Layout::kCompact);
    body(json);
    json.EndDocument();
  }
  EXPECT_EQ(compact, Joined({"{\"", longKey, "\":[null,0.5,null],\"none\":[],\"deep\":",
                             std::string(40, '['), "1", std::string(40, ']'), "}\n"}));
  std::string pretty;
  {
    OutputBuffer out(&pretty);
    JsonWriter json(out, JsonWriter::Layout::kPretty);
    body(json);
    json.EndDocument();
  }
  const nlohmann::json parsed = nlohmann::json::parse(pretty);
  EXPECT_EQ(parsed.dump(), nlohmann::json::parse(compact).dump());
  EXPECT_NE(pretty.find(Joined({"\"", longKey, "\": [null, 0.5, null],\n  \"none\": [],\n"})),
            std::string::npos);
  // The innermost value stands 41 levels deep: 82 spaces.
  EXPECT_NE(pretty.find(Joined({"\n", std::string(82, ' '), "1\n"})), std::string::npos);
}

TEST(JsonWriter, LongOutputPassesThroughTheBuffer) {
  std::string text;
  {
    OutputBuffer out(&text);
    JsonWriter json(out, JsonWriter::Layout::kCompact);
    json.BeginArray();
    for (int i = 0; i < 100000; ++i) json.Int(i);
    json.String(std::string(200000, 'x'));
    json.EndDocument();
  }
  EXPECT_EQ(text.substr(0, 8), "[0,1,2,3");
  EXPECT_EQ(text.substr(text.size() - 4), "x\"]\n");
  EXPECT_EQ(text.size(), 588891u + 200000u + 4u);
}

TEST(OutputBuffer, ReadableNumbersHaveSixSignificantDigits) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.59999996 * 100.0, "60"},
      {-0.0, "0"},
      {1.0, "1"},
      {0.0784314, "0.0784314"},
      {1234567.0, "1.23457e+06"},
      {-2.5, "-2.5"},
      {std::nan(""), "nan"},
  };
  for (const auto& c : cases) {
    std::string text;
    {
      OutputBuffer out(&text);
      out.WriteReadable(c.value);
    }
    EXPECT_EQ(text, c.text) << c.value;
  }
}

TEST(OutputBuffer, FailedWriteIsReportedAtFlush) {
  std::FILE* full = std::fopen("/dev/full", "w");
  if (full == nullptr) GTEST_SKIP() << "no /dev/full here";
  OutputBuffer out(full);
  out.Write("some text");
  EXPECT_FALSE(out.Flush());
  EXPECT_NE(out.Error(), 0);
  std::fclose(full);
}

}  // namespace

// A key from a set must be the text the writer makes for the same key, at
// any depth and margin, inline or not, first or later, in either layout,
// also when one set serves several levels and several writers, and when a
// key or the indentation is too long for the made texts.
TEST(JsonKeys, GiveTheWritersTextForTheSameKeys) {
  using Layout = JsonWriter::Layout;
  const JsonKeys keys{"a", "name", "longerKeyThanSixteen", "quote\"d"};
  const JsonKeys tooLong{"aKeyLongerThanTheSlotsOfTheMadeTextsOfAnyLevelAtAll"};
  for (const Layout layout : {Layout::kPretty, Layout::kCompact}) {
    for (const int margin : {0, 3, 40, 70}) {
      const auto written = [&](bool fromSet) {
        std::string text;
        OutputBuffer out(&text);
        JsonWriter json(out, layout, margin);
        const auto key = [&](const JsonKeys& set, std::size_t i) {
          fromSet ? json.Key(set, i) : json.Key(set.Name(i));
        };
        // Two documents of one writer, each with a set of its own made
        // where the other's was.
        for (const char* name : {"first", "second"}) {
          const JsonKeys perDocument{name};
          json.BeginObject();
          for (int depth = 0; depth < 6; ++depth) {
            key(keys, 0);
            json.Int(depth);
            key(perDocument, 0);
            json.Int(depth);
            key(keys, 1);
            depth % 2 == 0 ? json.BeginInlineObject() : json.BeginObject();
            key(keys, 2);
            json.Bool(true);
            key(keys, 3);
            json.String("x");
            key(tooLong, 0);
            json.Null();
            json.EndObject();
            key(keys, 2);
            json.BeginObject();
          }
          json.EndDocument();
        }
        out.Flush();
        return text;
      };
      EXPECT_EQ(written(true), written(false))
          << (layout == Layout::kPretty ? "pretty" : "compact") << " margin " << margin;
    }
  }
}

// A float array written at once must read as the inline array written
// value by value, after a key and in an array, in either layout.
TEST(JsonWriter, FloatArrayValueIsTheInlineArraysText) {
  const float values[] = {1.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(), 0.1f};
  for (const auto layout : {JsonWriter::Layout::kPretty, JsonWriter::Layout::kCompact}) {
    const auto written = [&](bool atOnce) {
      std::string text;
      OutputBuffer out(&text);
      JsonWriter json(out, layout);
      const auto array = [&](std::size_t count) {
        if (atOnce) return json.FloatArray(values, count);
        json.BeginInlineArray();
        for (std::size_t i = 0; i < count; ++i) json.Float(values[i]);
        json.EndArray();
      };
      json.BeginObject();
      json.Key("one");
      array(4);
      json.Key("list");
      json.BeginArray();
      array(3);
      array(0);
      json.EndDocument();
      out.Flush();
      return text;
    };
    EXPECT_EQ(written(true), written(false));
  }
}
