// Shared pieces of the material tests: byte builders for the material
// vocabulary, a loaded file with its database, a record that frees itself,
// checks of the default record and an allocator that fails on request.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "materials/material_index.h"
#include "materials/material_record.h"
#include "tests/support/chunk_writer.h"
#include "tests/support/recorded_codes.h"
#include "tests/support/test_allocator.h"
#include "toolkit/database.h"
#include "toolkit/errors.h"
#include "toolkit/file_table.h"
#include "toolkit/memory.h"

namespace materialtest {

using chunkwriter::Bytes;
using chunkwriter::ChunkBytes;

// Chunk files are built in memory as nested byte vectors, loaded through a temporary file and
// compared with expected record values. The leaf builders encode a payload, Tag joins its parts
// and wraps them in a chunk, and Entry and Library nest such chunks. LoadedFile takes the finished
// bytes and owns the open file and its database, while OwnedRecord holds a record that an init or
// read call fills. The Expect functions use non-fatal checks, so one run reports each field that
// differs.
inline Bytes Join(const std::vector<Bytes>& parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}
// The parts are joined into one payload first, so plain fields and complete child chunks may be
// mixed freely. Without parts the chunk has an empty payload.
inline Bytes Tag(uint16_t tag, const std::vector<Bytes>& parts = {}) {
  return ChunkBytes(tag, {Join(parts)});
}
inline Bytes Library(const std::vector<Bytes>& entries) {
  return Tag(0x3DAA, entries);
}
inline Bytes Entry(const std::vector<Bytes>& children) {
  return Tag(0xAFFF, children);
}
inline Bytes Name(const std::string& text) {
  return Tag(0xA000, {chunkwriter::Str(text)});
}
inline Bytes Rgb(uint16_t tag, uint8_t r, uint8_t g, uint8_t b) {
  return Tag(tag, {chunkwriter::U8(r), chunkwriter::U8(g), chunkwriter::U8(b)});
}
inline Bytes IntPercent(int16_t value) {
  return Tag(0x0030, {chunkwriter::I16(value)});
}
inline Bytes FloatPercent(float value) {
  return Tag(0x0031, {chunkwriter::F32(value)});
}
inline Bytes Word(uint16_t tag, uint16_t value) {
  return Tag(tag, {chunkwriter::U16(value)});
}
inline Bytes Float(uint16_t tag, float value) {
  return Tag(tag, {chunkwriter::F32(value)});
}
inline Bytes MapName(const std::string& text) {
  return Tag(0xA300, {chunkwriter::Str(text)});
}

// A written, opened and loaded file; everything is released with the object.
class LoadedFile {
 public:
  // Member order matters: temp_ is built first, so its path exists when the file is opened. No
  // result is checked here; a test that needs a clean load asserts on ErrorPending itself.
  explicit LoadedFile(const Bytes& bytes) : temp_(bytes) {
    file_ = OpenChunkFile(temp_.path().c_str(), "r");
    InitChunkDatabase(&db_);
    LoadChunkDatabase(file_, db_);
  }
  // The database goes before its file is closed, and temp_ is destroyed only after this body, so
  // the file is closed by then.
  ~LoadedFile() {
    FreeChunkDatabase(&db_);
    CloseChunkFile(file_);
  }
  // A copy would free the same database and close the same file a second time.
  LoadedFile(const LoadedFile&) = delete;
  LoadedFile& operator=(const LoadedFile&) = delete;

  ChunkDatabase* db() const { return db_; }
  ChunkFile* file() const { return file_; }

 private:
  chunkwriter::TempFile temp_;
  ChunkFile* file_ = nullptr;
  ChunkDatabase* db_ = nullptr;
};

// Pass the address of the member to an init or read call. The destructor also runs when that call
// left it null, which FreeMaterialRecord accepts.
struct OwnedRecord {
  MaterialRecord* record = nullptr;
  OwnedRecord() = default;
  OwnedRecord(const OwnedRecord&) = delete;
  OwnedRecord& operator=(const OwnedRecord&) = delete;
  ~OwnedRecord() { FreeMaterialRecord(&record); }
  MaterialRecord* operator->() const { return record; }
};

inline void ExpectColour(const float (&colour)[3], float r, float g, float b) {
  EXPECT_FLOAT_EQ(colour[0], r);
  EXPECT_FLOAT_EQ(colour[1], g);
  EXPECT_FLOAT_EQ(colour[2], b);
}

// Many defaults are not zero: tiling and both scales are 1, tintColor2 is white and each channel
// tint is its own pure colour. A record that was merely zeroed therefore fails.
inline void ExpectDefaultMap(const MapRecord& m) {
  EXPECT_STREQ(m.fileName, "");
  EXPECT_EQ(m.amount, 0.0f);
  EXPECT_EQ(m.tiling, 1);
  EXPECT_FALSE(m.ignoreAlpha);
  EXPECT_EQ(m.summedArea, 0);
  EXPECT_EQ(m.blur, 0.0f);
  EXPECT_FALSE(m.mirror);
  EXPECT_FALSE(m.negative);
  EXPECT_EQ(m.uScale, 1.0f);
  EXPECT_EQ(m.vScale, 1.0f);
  EXPECT_EQ(m.uOffset, 0.0f);
  EXPECT_EQ(m.vOffset, 0.0f);
  EXPECT_EQ(m.rotation, 0.0f);
  EXPECT_EQ(m.tintMode, 0);
  ExpectColour(m.tintColor1, 0, 0, 0);
  ExpectColour(m.tintColor2, 1, 1, 1);
  ExpectColour(m.redTint, 1, 0, 0);
  ExpectColour(m.greenTint, 0, 1, 0);
  ExpectColour(m.blueTint, 0, 0, 1);
  EXPECT_EQ(m.extraDataSize, 0u);
  EXPECT_EQ(m.extraData, nullptr);
}

// Pointers to members let one loop reach all sixteen maps. The list is kept by hand: a map added
// to MaterialRecord but not here would go unchecked.
constexpr MapRecord MaterialRecord::*kAllMaps[] = {
    &MaterialRecord::texture1,      &MaterialRecord::texture1Mask,  &MaterialRecord::texture2,
    &MaterialRecord::texture2Mask,  &MaterialRecord::opacityMap,    &MaterialRecord::opacityMask,
    &MaterialRecord::bumpMap,       &MaterialRecord::bumpMask,      &MaterialRecord::specularMap,
    &MaterialRecord::specularMask,  &MaterialRecord::shininessMap,  &MaterialRecord::shininessMask,
    &MaterialRecord::selfIllumMap,  &MaterialRecord::selfIllumMask, &MaterialRecord::reflectionMap,
    &MaterialRecord::reflectionMask};

inline void ExpectDefaultMaterial(const MaterialRecord& r) {
  EXPECT_STREQ(r.name, "");
  ExpectColour(r.ambient, 0, 0, 0);
  ExpectColour(r.diffuse, 0, 0, 0);
  ExpectColour(r.specular, 0, 0, 0);
  // A failure in this loop or the flag loop names the loop variable, not the field.
  for (float f : {r.shininess, r.shininessStrength, r.reflectionBlur, r.transparency, r.falloff,
                  r.selfIllumination}) {
    EXPECT_EQ(f, 0.0f);
  }
  EXPECT_EQ(r.wireSize, 1.0f);
  EXPECT_EQ(r.shading, 3);
  for (bool flag : {r.useReflectionBlur, r.useFalloff, r.twoSided, r.selfIlluminated, r.additive,
                    r.wireFrame, r.wireInUnits, r.faceMap, r.soften, r.autoReflection,
                    r.autoReflectionFrameFlag, r.autoReflectionMirror}) {
    EXPECT_FALSE(flag);
  }
  EXPECT_EQ(r.autoReflectionSize, 100);
  EXPECT_EQ(r.autoReflectionFrameStep, 1);
  for (auto map : kAllMaps) ExpectDefaultMap(r.*map);
}

}  // namespace materialtest
