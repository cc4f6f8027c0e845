/* Creating, defaulting and releasing material records. A record owns only
 * the procedural-map buffers of its sixteen map records; names are inline. */
#include "materials/material_record.h"

#include <cstddef>
#include <cstring>
#include <iterator>
#include <utility>

#include "toolkit/errors.h"
#include "toolkit/memory.h"
#include "toolkit/record_place.h"

namespace {

constexpr void SetColour(float (&colour)[3], float red, float green, float blue) {
  colour[0] = red;
  colour[1] = green;
  colour[2] = blue;
}

// Every map record of a material.
constexpr MapRecord MaterialRecord::*kMaps[] = {
    &MaterialRecord::texture1,      &MaterialRecord::texture1Mask,   &MaterialRecord::texture2,
    &MaterialRecord::texture2Mask,  &MaterialRecord::opacityMap,     &MaterialRecord::opacityMask,
    &MaterialRecord::reflectionMap, &MaterialRecord::reflectionMask, &MaterialRecord::bumpMap,
    &MaterialRecord::bumpMask,      &MaterialRecord::specularMap,    &MaterialRecord::specularMask,
    &MaterialRecord::shininessMap,  &MaterialRecord::shininessMask,  &MaterialRecord::selfIllumMap,
    &MaterialRecord::selfIllumMask};

// The defaults are built once, so that defaulting a record is one copy.
// Fields not set here start as zero, false, empty or null.
constexpr MapRecord MakeDefaultMap() {
  MapRecord map{};
  map.tiling = 1;
  map.uScale = 1.0f;
  map.vScale = 1.0f;
  SetColour(map.tintColor2, 1.0f, 1.0f, 1.0f);
  SetColour(map.redTint, 1.0f, 0.0f, 0.0f);
  SetColour(map.greenTint, 0.0f, 1.0f, 0.0f);
  SetColour(map.blueTint, 0.0f, 0.0f, 1.0f);
  return map;
}

constexpr MapRecord kDefaultMap = MakeDefaultMap();

constexpr MaterialRecord MakeDefaultMaterial() {
  MaterialRecord r{};
  r.wireSize = 1.0f;
  r.shading = 3;
  r.autoReflectionSize = 100;
  r.autoReflectionFrameStep = 1;
  for (MapRecord MaterialRecord::*map : kMaps) r.*map = kDefaultMap;
  return r;
}

// Static storage, so that defaulting copies from memory.
constinit const MaterialRecord kDefaultMaterial = MakeDefaultMaterial();

// The size is taken at run time so that the copy goes to the library's
// memcpy, which picks the widest moves the processor has: for a constant
// size of this order the compiler emits a string move that takes about half
// as long again, once for every material read.
void CopyDefaults(MaterialRecord* record) {
  volatile std::size_t size = sizeof(MaterialRecord);
  std::memcpy(record, &kDefaultMaterial, size);
}

// The bytes outside the map records: before the first, between the fifteen
// that follow one another and reflectionMask, and after that one.
struct ByteRange {
  std::size_t start;
  std::size_t end;
};
constexpr std::size_t kMapRunStart = offsetof(MaterialRecord, texture1);
constexpr std::size_t kMapRunEnd = offsetof(MaterialRecord, reflectionMap) + sizeof(MapRecord);
static_assert(kMapRunEnd - kMapRunStart == 15 * sizeof(MapRecord));
constexpr ByteRange kOutsideMaps[] = {
    {0, kMapRunStart},
    {kMapRunEnd, offsetof(MaterialRecord, reflectionMask)},
    {offsetof(MaterialRecord, reflectionMask) + sizeof(MapRecord), sizeof(MaterialRecord)},
};

// Sizes known here, so that these short copies are a few wide moves in line
// rather than calls.
template <std::size_t kStart, std::size_t kSize>
void CopyDefaultRange(MaterialRecord* record) {
  if constexpr (kSize != 0) {
    std::memcpy(reinterpret_cast<unsigned char*>(record) + kStart,
                reinterpret_cast<const unsigned char*>(&kDefaultMaterial) + kStart, kSize);
  }
}

template <std::size_t... kRange>
void CopyOutsideMaps(MaterialRecord* record, std::index_sequence<kRange...>) {
  (CopyDefaultRange<kOutsideMaps[kRange].start,
                    kOutsideMaps[kRange].end - kOutsideMaps[kRange].start>(record),
   ...);
}

}  // namespace

void DefaultRecordAgain(MaterialRecord* record, const MapRecord* const* maps, int mapCount) {
  CopyOutsideMaps(record, std::make_index_sequence<std::size(kOutsideMaps)>{});
  const auto* base = reinterpret_cast<const unsigned char*>(record);
  for (int i = 0; i < mapCount; ++i) {
    const auto start =
        static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(maps[i]) - base);
    std::memcpy(reinterpret_cast<unsigned char*>(record) + start,
                reinterpret_cast<const unsigned char*>(&kDefaultMaterial) + start,
                sizeof(MapRecord));
  }
}

void InitMapRecord(MapRecord* map) {
  if (map == nullptr) {
    PushError(ERR_INVALID_ARG);
    return;
  }
  *map = kDefaultMap;
}

int16_t InitMaterialRecord(MaterialRecord** record) {
  if (!HaveRecordAt(record)) return 0;
  // One copy of the prepared defaults, rather than a store per field.
  CopyDefaults(*record);
  return 0;
}

void ReleaseMapBuffers(MaterialRecord* record) {
  if (record == nullptr) return;
  for (MapRecord MaterialRecord::*map : kMaps) {
    MapRecord& m = record->*map;
    if (m.extraData == nullptr) continue;
    ToolkitFree(m.extraData);
    m.extraData = nullptr;
    m.extraDataSize = 0;
  }
}

void FreeMaterialRecord(MaterialRecord** record) {
  if (record == nullptr) return;
  ReleaseMapBuffers(*record);
  ToolkitFree(*record);
  *record = nullptr;
}
