// The entry writer: every record it is given reads back bit for bit, in
// the one layout it writes; and what no chunk can hold is named.
#include "materials/entry_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "material_fixture.h"
#include "materials/entry_reader.h"
#include "materials/material_tags.h"
#include "materials/record_equality.h"
#include "toolkit/tags.h"

namespace {

using namespace materialtest;

// Builds material records in memory and sends them through the entry writer in three ways. One
// test loads the written library and compares each record with its source, one compares the
// written bytes with a layout put together by hand, and one changes a single thing per record and
// expects that field to be reported as unwritable. The reading side finds records by index alone,
// so the order of writing must be the order of reading. EveryField serves two tests: it must
// survive the round trip and also count as fully writable.
struct RecordDeleter {
  // The pointer is a by-value parameter, so the address passed on is that of a local copy and not
  // of the pointer held by the unique_ptr.
  void operator()(MaterialRecord* r) const { FreeMaterialRecord(&r); }
};
using Record = std::unique_ptr<MaterialRecord, RecordDeleter>;

// The change runs on the raw pointer before ownership passes to the Record. An empty function is
// skipped and leaves the record as initialised.
Record NewRecord(const std::function<void(MaterialRecord&)>& change = {}) {
  MaterialRecord* r = nullptr;
  InitMaterialRecord(&r);
  if (change) change(*r);
  return Record(r);
}

// Only the pointer comes back, so the caller must set extraDataSize to the same number of bytes by
// hand.
uint8_t* Extra(std::initializer_list<uint8_t> bytes) {
  auto* data = static_cast<uint8_t*>(ToolkitAlloc(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), data);
  return data;
}

Bytes WriteLibrary(const std::vector<Record>& records) {
  const chunkwriter::TempFile scratch(Bytes{});
  // The mode allows reading as well as writing, because the same stream is read back below, and
  // binary mode keeps newline bytes untranslated.
  std::FILE* stream = std::fopen((scratch.dir() + "/out.mli").c_str(), "w+b");
  ChunkWriter w;
  InitChunkWriter(&w, stream);
  BeginChunk(&w, MATERIAL_LIBRARY_ROOT);
  for (const Record& r : records) WriteMaterialEntry(&w, r.get());
  EndChunk(&w);
  FinishChunkWriter(&w);
  ReleaseChunkWriter(&w);
  Bytes bytes;
  std::rewind(stream);
  // The variable is an int so that a data byte of 255 stays distinct from EOF and does not end the
  // loop early.
  for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream)) {
    bytes.push_back(static_cast<uint8_t>(c));
  }
  std::fclose(stream);
  return bytes;
}

// The assertions leave only this helper when they fail, which also requires it to return void.
void ExpectReadBack(const std::vector<Record>& records) {
  ClearErrorList();
  LoadedFile file(WriteLibrary(records));
  ASSERT_EQ(RecordedCodes(), std::vector<int32_t>{});
  ASSERT_EQ(CountMaterials(file.db()), records.size());
  for (uint32_t i = 0; i < records.size(); ++i) {
    OwnedRecord back;
    ReadMaterialByIndex(file.db(), i, &back.record);
    ASSERT_FALSE(ErrorPending) << "material " << i << " code " << RecordedError(0).code;
    EXPECT_TRUE(SameMaterialRecord(*records[i], *back.record)) << "material " << i;
  }
}

// Every field away from its default, the percentages in both forms, the
// floats at their awkward values.
void EveryField(MaterialRecord& r) {
  // Sixteen characters and the terminator take 17 bytes of the name field.
  std::strcpy(r.name, "SIXTEEN CHARS OK");
  // A colour must be a whole byte times 1/255 to come back with the same bits; a value such as 0.5
  // would fall between 127 and 128.
  r.ambient[0] = 128 * (1.0f / 255.0f);
  r.diffuse[1] = 1.0f;
  r.specular[2] = 3 * (1.0f / 255.0f);
  r.shininess = 0.6f;  // not 60 x 0.01: the float form
  r.shininessStrength = static_cast<float>(60) * 0.01f;
  // Negative zero compares equal to zero, and the NaN below is unequal even to itself, so these
  // two only mean something when bits are compared.
  r.reflectionBlur = -0.0f;
  r.transparency = static_cast<float>(-40) * 0.01f;
  r.falloff = std::numeric_limits<float>::quiet_NaN();
  r.selfIllumination = std::numeric_limits<float>::infinity();
  r.wireSize = 2.5f;
  r.shading = -2;
  for (const FlagTag& flag : kFlagTags) r.*flag.field = true;
  // Must be set for the settings below to be writable: an autoReflectionSize without it is
  // reported by FindUnwritableField.
  r.autoReflection = true;
  r.autoReflectionFrameFlag = true;
  r.autoReflectionMirror = true;
  r.autoReflectionSize = -1;
  r.autoReflectionFrameStep = 7;
  for (const MapTags& tags : kMapTags) {
    MapRecord& m = r.*tags.map;
    std::strcpy(m.fileName, "TWELVE_CH.XY");
    m.amount = 0.3f;
    m.blur = 0.25f;
    m.uScale = -1.0f;
    m.vScale = 0.0f;
    m.uOffset = 1e-30f;
    m.vOffset = -5.0f;
    m.rotation = 3.14159f;
    m.tintColor1[0] = 1.0f;
    m.tintColor2[1] = 0.0f;
    m.redTint[2] = 1.0f;
    m.greenTint[0] = 51 * (1.0f / 255.0f);
    m.blueTint[1] = 1.0f;
    // Extra data goes only to maps that have a procedural tag; on a map without one, such as the
    // reflection map, it is unwritable.
    if (tags.proceduralTag != kNoTag) {
      m.extraData = Extra({1, 2, 0, 255});
      m.extraDataSize = 4;
    }
  }
}

TEST(EntryWriter, RecordsReadBackBitForBit) {
  std::vector<Record> records;
  records.push_back(NewRecord());
  records.push_back(NewRecord(EveryField));
  records.push_back(NewRecord([](MaterialRecord& r) {
    std::strcpy(r.name, "ONLY DATA");
    r.shading = 0;
    r.bumpMask.extraData = Extra({9});
    r.bumpMask.extraDataSize = 1;
    r.autoReflection = true;  // with its default settings
  }));
  // Every option word the reader decodes: tiling x tint mode x four flags
  // x summed area, spread over the maps of a few records.
  int next = 0;
  for (int tiling = 1; tiling <= 3; ++tiling) {
    for (int tint = 0; tint <= 4; ++tint) {
      for (int flags = 0; flags < 32; ++flags) {
        // Starts a new record once all 16 maps of the last one are used, before back() is taken.
        // The 3 x 5 x 32 = 480 passes therefore fill 30 records.
        if (next % 16 == 0) records.push_back(NewRecord());
        MapRecord& m = *records.back().*kMapTags[next++ % 16].map;
        m.tiling = tiling;
        m.tintMode = tint;
        m.ignoreAlpha = (flags & 1) != 0;
        m.mirror = (flags & 2) != 0;
        m.negative = (flags & 4) != 0;
        m.summedArea = (flags & 8) != 0 ? 1 : 0;
        m.amount = static_cast<float>(flags) * 0.01f;
      }
    }
  }
  ExpectReadBack(records);
}

TEST(EntryWriter, WritesTheOneLayout) {
  const Record r = NewRecord([](MaterialRecord& m) {
    std::strcpy(m.name, "RED");
    m.diffuse[0] = 1.0f;
    m.shininess = 0.5f;
    m.twoSided = true;
    std::strcpy(m.texture1.fileName, "A.GIF");
    m.texture1.amount = 1.0f;
    m.texture1.uScale = 2.0f;
    m.texture1.tiling = 3;
  });
  std::vector<Record> one;
  one.push_back(NewRecord([&](MaterialRecord& m) {
    m = *r;  // no extra data to share
  }));
  const auto pct = [](uint16_t tag, int16_t v) { return Tag(tag, {IntPercent(v)}); };
  // The chunk order is part of the check. The shininess of 0.5 becomes percent 50 and tiling 3
  // becomes option word 1. The wire size is written although it was never set, while a map's
  // untouched vScale gets no chunk.
  const Bytes expected = Library({Entry({
      Name("RED"),
      Tag(0xA010, {Rgb(0x0011, 0, 0, 0)}),
      Tag(0xA020, {Rgb(0x0011, 255, 0, 0)}),
      Tag(0xA030, {Rgb(0x0011, 0, 0, 0)}),
      pct(0xA040, 50),
      pct(0xA041, 0),
      pct(0xA050, 0),
      pct(0xA052, 0),
      pct(0xA053, 0),
      pct(0xA084, 0),
      Word(0xA100, 3),
      Float(0xA087, 1.0f),
      Tag(0xA081),
      Tag(0xA200, {MapName("A.GIF"), IntPercent(100), Word(0xA351, 0x0001), Float(0xA354, 2.0f)}),
  })});
  EXPECT_EQ(WriteLibrary(one), expected);
}

TEST(EntryWriter, NamesWhatNoChunkHolds) {
  // The map is an index in the numbering that FindUnwritableField reports, or -1 when the field
  // belongs to the record itself.
  struct Case {
    const char* what;
    std::function<void(MaterialRecord&)> change;
    int map;
    const char* field;
  };
  const Case cases[] = {
      {"colour between bytes", [](MaterialRecord& r) { r.diffuse[1] = 0.5f; }, -1, "diffuse"},
      {"shading beyond 16 bits", [](MaterialRecord& r) { r.shading = 40000; }, -1, "shading"},
      {"wire frame flag", [](MaterialRecord& r) { r.wireFrame = true; }, -1, "wireFrame"},
      {"reflection size without reflection", [](MaterialRecord& r) { r.autoReflectionSize = 50; },
       -1, "autoReflectionSize"},
      {"map name beyond 12 characters",
       [](MaterialRecord& r) { std::strcpy(r.selfIllumMask.fileName, "THIRTEEN_C.XY"); }, 13,
       "fileName"},
      {"tiling 0", [](MaterialRecord& r) { r.texture2.tiling = 0; }, 2, "tiling"},
      {"tint mode 5", [](MaterialRecord& r) { r.bumpMap.tintMode = 5; }, 6, "tintMode"},
      {"summed area 2", [](MaterialRecord& r) { r.opacityMap.summedArea = 2; }, 4, "summedArea"},
      {"tint between bytes", [](MaterialRecord& r) { r.texture1.redTint[0] = 0.9f; }, 0, "redTint"},
      {"procedural data on the reflection map",
       [](MaterialRecord& r) {
         r.reflectionMap.extraData = Extra({1});
         r.reflectionMap.extraDataSize = 1;
       },
       14, "extraData"},
  };
  UnwritableField found{};
  EXPECT_FALSE(FindUnwritableField(*NewRecord(EveryField), &found)) << found.field;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Stops at a miss, since found would still hold the values of the case before.
    ASSERT_TRUE(FindUnwritableField(*NewRecord(c.change), &found));
    EXPECT_EQ(found.map, c.map);
    EXPECT_STREQ(found.field, c.field);
  }
}

}  // namespace
