// A kept value's text is the one the writer makes in its place: at every
// depth and in both layouts, and made anew when its source changes.
#include <gtest/gtest.h>

#include <string>

#include "host/repeated_json.h"
#include "writer/json_writer.h"
#include "writer/output_buffer.h"

namespace {

void WriteValue(JsonWriter& out, int seed) {
  out.BeginObject();
  out.Member("time", seed);
  out.Key("rows");
  out.BeginArray();
  for (int row = 0; row < 2; ++row) {
    out.BeginInlineArray();
    out.Float(static_cast<float>(seed + row) / 4.0f);
    out.Float(0.0f);
    out.EndArray();
  }
  out.EndArray();
  out.EndObject();
}

// Values at two depths, each source twice in turn, written either directly
// or through the kept texts.
std::string Document(JsonWriter::Layout layout, bool kept) {
  std::string text;
  {
    OutputBuffer buffer(&text);
    JsonWriter out(buffer, layout, 3);
    RepeatedJson repeated;
    const auto put = [&](int seed) {
      if (!kept) return WriteValue(out, seed);
      repeated.Put(out, BytesOf(seed), [seed](JsonWriter& value) { WriteValue(value, seed); });
    };
    out.BeginArray();
    for (const int seed : {1, 2, 1, 2, 3, 4, 5, 6, 1}) put(seed);
    out.BeginObject();
    for (const int seed : {1, 1, 7}) {
      out.Key(std::to_string(seed) + "x");
      put(seed);
    }
    out.EndObject();
    out.EndArray();
    out.EndDocument();
  }
  return text;
}

TEST(RepeatedJsonTest, KeptTextsAreTheWritersOwnAtEveryDepthAndLayout) {
  for (const auto layout : {JsonWriter::Layout::kPretty, JsonWriter::Layout::kCompact}) {
    EXPECT_EQ(Document(layout, true), Document(layout, false));
  }
}

}  // namespace
