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
