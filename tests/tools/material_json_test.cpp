// The material JSON makes its member keys once for each depth it writes
// at: a record written by a writer that has served others must read
// exactly as one written afresh, in either layout, at any depth, with and
// without extra data.
#include "tools/mli/material_json.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<MaterialRecord> Records() {
  MaterialRecord* model = nullptr;
  EXPECT_EQ(InitMaterialRecord(&model), 0);
  MaterialRecord a = *model;
  FreeMaterialRecord(&model);
  std::snprintf(a.name, sizeof a.name, "A");
  std::snprintf(a.texture1.fileName, sizeof a.texture1.fileName, "A.GIF");
  a.texture1.amount = 0.5f;
  a.texture1.tintMode = 2;
  a.texture1.redTint[0] = 0.25f;
  static uint8_t extra[] = {0x01, 0xab};
  a.bumpMap.extraData = extra;
  a.bumpMap.extraDataSize = sizeof extra;
  MaterialRecord b = a;
  std::snprintf(b.name, sizeof b.name, "B");
  b.specular[1] = 0.125f;
  b.wireSize = 3.0f;
  b.texture1.uScale = 2.0f;
  b.bumpMap.extraDataSize = 1;
  return {a, b, a, a, b};
}

// The records in an array, by one writer for all or a new one for each.
std::string Listing(JsonWriter::Layout layout, int margin, bool oneWriter) {
  const std::vector<MaterialRecord> records = Records();
  std::string text;
  {
    OutputBuffer out(&text);
    JsonWriter json(out, layout, margin);
    MaterialJsonWriter shared(json, {});
    json.BeginArray();
    for (std::size_t i = 0; i < records.size(); ++i) {
      const auto index = static_cast<uint32_t>(i);
      if (oneWriter) {
        shared.Write(index, records[i]);
      } else {
        MaterialJsonWriter(json, {}).Write(index, records[i]);
      }
    }
    json.EndDocument();
  }
  return text;
}

TEST(MaterialJson, KeptTextsReadAsTextsMadeAfresh) {
  for (const auto layout : {JsonWriter::Layout::kPretty, JsonWriter::Layout::kCompact}) {
    for (const int margin : {0, 5, 200}) {
      const std::string kept = Listing(layout, margin, true);
      EXPECT_EQ(kept, Listing(layout, margin, false)) << margin;
      EXPECT_NE(kept.find("\"01ab\""), std::string::npos);
    }
  }
}

}  // namespace
