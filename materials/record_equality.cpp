// Field by field, so that padding and the bytes behind a text's zero,
// which hold whatever was there before, play no part.
#include "materials/record_equality.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "materials/material_tags.h"

namespace {

// Compares two records through the tables of member pointers, then through the fields spelled out
// in each final return. SameMaterialRecord passes its maps to SameMapRecord, and both stop at the
// first difference. A field added to a record must join a table or a final return, or a change in
// it goes unnoticed.
bool Same(float a, float b) {
  return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

bool Same(const float (&a)[3], const float (&b)[3]) {
  return Same(a[0], b[0]) && Same(a[1], b[1]) && Same(a[2], b[2]);
}

// Stops at a shared zero or after `size` characters, so a text that fills its array without a zero
// is not read past its end.
bool SameText(const char* a, const char* b, std::size_t size) {
  return std::strncmp(a, b, size) == 0;
}

}  // namespace

bool SameMapRecord(const MapRecord& a, const MapRecord& b) {
  for (auto real : kMapReals) {
    if (!Same(a.*real, b.*real)) return false;
  }
  for (auto tint : kMapTints) {
    if (!Same(a.*tint, b.*tint)) return false;
  }
  // Must come before the memcmp, which reads a's size from both buffers. Two null pointers with
  // equal sizes pass as the same.
  if (a.extraDataSize != b.extraDataSize || (a.extraData == nullptr) != (b.extraData == nullptr)) {
    return false;
  }
  // Testing a alone is enough: b is null exactly when a is by now.
  if (a.extraData != nullptr && std::memcmp(a.extraData, b.extraData, a.extraDataSize) != 0) {
    return false;
  }
  return SameText(a.fileName, b.fileName, sizeof a.fileName) && Same(a.amount, b.amount) &&
         a.tiling == b.tiling && a.ignoreAlpha == b.ignoreAlpha && a.summedArea == b.summedArea &&
         a.mirror == b.mirror && a.negative == b.negative && a.tintMode == b.tintMode;
}

bool SameMaterialRecord(const MaterialRecord& a, const MaterialRecord& b) {
  for (const ColourTag& colour : kColourTags) {
    if (!Same(a.*colour.field, b.*colour.field)) return false;
  }
  for (const PercentTag& percent : kPercentTags) {
    if (!Same(a.*percent.field, b.*percent.field)) return false;
  }
  for (const FlagTag& flag : kFlagTags) {
    if (a.*flag.field != b.*flag.field) return false;
  }
  for (const MapTags& map : kMapTags) {
    // Here .* binds looser than the dot, so map.map is read first and then applied to the record.
    if (!SameMapRecord(a.*map.map, b.*map.map)) return false;
  }
  return SameText(a.name, b.name, sizeof a.name) && Same(a.wireSize, b.wireSize) &&
         a.shading == b.shading && a.wireFrame == b.wireFrame &&
         a.autoReflection == b.autoReflection &&
         a.autoReflectionFrameFlag == b.autoReflectionFrameFlag &&
         a.autoReflectionMirror == b.autoReflectionMirror &&
         a.autoReflectionSize == b.autoReflectionSize &&
         a.autoReflectionFrameStep == b.autoReflectionFrameStep;
}
