// Writes MaterialRecord and MapRecord field by field through the streaming
// writer.
#include "tools/mli/material_json.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "tools/mli/json_values.h"
#include "tools/mli/material_fields.h"

namespace {

// Built on the first call and returned by reference from then on, so the comparison in
// IsDefaultMap costs no initialisation per map.
const MapRecord& DefaultMap() {
  static const MapRecord map = [] {
    MapRecord record;
    // Zeroed before InitMapRecord, so that a field which that call leaves alone compares as zero
    // and not as whatever the memory held.
    std::memset(&record, 0, sizeof record);
    InitMapRecord(&record);
    return record;
  }();
  return map;
}

// Bit for bit, so that -0 and NaNs count as changed; by value, not by a
// library call, as this runs on every map of every material.
bool SameFloats(const float* a, const float* b, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (std::bit_cast<uint32_t>(a[i]) != std::bit_cast<uint32_t>(b[i])) return false;
  }
  return true;
}

// Member numbers of the material object, in field order.
enum MaterialMember : std::size_t {
  kIndexMember,
  kNameMember,
  kAmbientMember,
  kSpecularMember = kAmbientMember + 2,
  kTransparencyMember = kSpecularMember + 4,
  kFalloffMember,
  kWireSizeMember = kFalloffMember + 2,
  kFirstFlagMember = kWireSizeMember + 2,
  kFirstMapMember = 22,
  kAutoReflectionMember = kFirstMapMember + 15,
  kReflectionMaskMember = kAutoReflectionMember + 5,
};

JsonKeys MaterialKeys() {
  return JsonKeys({"index",
                   "name",
                   "ambient",
                   "diffuse",
                   "specular",
                   "shininess",
                   "shininessStrength",
                   "reflectionBlur",
                   "transparency",
                   "falloff",
                   "selfIllumination",
                   "wireSize",
                   "shading",
                   "useReflectionBlur",
                   "useFalloff",
                   "twoSided",
                   "selfIlluminated",
                   "additive",
                   "wireFrame",
                   "wireInUnits",
                   "faceMap",
                   "soften",
                   "texture1",
                   "texture1Mask",
                   "texture2",
                   "texture2Mask",
                   "opacityMap",
                   "opacityMask",
                   "bumpMap",
                   "bumpMask",
                   "specularMap",
                   "specularMask",
                   "shininessMap",
                   "shininessMask",
                   "selfIllumMap",
                   "selfIllumMask",
                   "reflectionMap",
                   "autoReflection",
                   "autoReflectionFrameFlag",
                   "autoReflectionMirror",
                   "autoReflectionSize",
                   "autoReflectionFrameStep",
                   "reflectionMask"});
}

// Member numbers of the map object, in field order.
enum MapMember : std::size_t {
  kFileNameMember,
  kAmountMember,
  kExtraDataMember = 20,
};

JsonKeys MapKeys() {
  return JsonKeys({"fileName",   "amount",  "tiling",    "ignoreAlpha", "summedArea",
                   "blur",       "mirror",  "negative",  "uScale",      "vScale",
                   "uOffset",    "vOffset", "rotation",  "tintMode",    "tintColor1",
                   "tintColor2", "redTint", "greenTint", "blueTint",    "extraDataSize",
                   "extraData"});
}

}  // namespace

// From uScale to extraDataSize every field is four bytes and they follow
// one another without padding, so that run compares as bytes: bit for bit,
// as SameFloats does, and inline, eight at a time.
constexpr std::size_t kRunStart = offsetof(MapRecord, uScale);
// The 4 adds extraDataSize itself, as offsetof gives only where it starts.
constexpr std::size_t kRunSize = offsetof(MapRecord, extraDataSize) + 4 - kRunStart;
// Five floats from uScale to rotation, tintMode, five colours of three floats and extraDataSize
// make 5 + 1 + 15 + 1 = 22 words. A field added in between, or padding, stops the build here. The
// 88 bytes are also a multiple of 8, as SameWords demands.
static_assert(kRunSize == 22 * 4);

// The name is tested first, so a map with a file name is settled by one byte. Extra data is tested
// against null and not against the default record, so a map that has any is written out whatever
// its other values are.
bool IsDefaultMap(const MapRecord& map) {
  const MapRecord& d = DefaultMap();
  const auto* run = reinterpret_cast<const unsigned char*>(&map) + kRunStart;
  const auto* defaultRun = reinterpret_cast<const unsigned char*>(&d) + kRunStart;
  // The bytes after a name's NUL are whatever the record held before.
  return map.fileName[0] == '\0' && SameFloats(&map.amount, &d.amount, 1) &&
         map.tiling == d.tiling && map.ignoreAlpha == d.ignoreAlpha &&
         map.summedArea == d.summedArea && SameFloats(&map.blur, &d.blur, 1) &&
         map.mirror == d.mirror && map.negative == d.negative &&
         SameWords<kRunSize>(run, defaultRun) && map.extraData == nullptr;
}

MaterialJsonWriter::MaterialJsonWriter(JsonWriter& json, MaterialJsonOptions options)
    : json_(json),
      out_(json.Output()),
      options_(options),
      materialKeys_(MaterialKeys()),
      mapKeys_(MapKeys()) {}

// Everything after the file name up to the extra data.
void MaterialJsonWriter::WriteMapTail(const MapRecord& map) {
  JsonWriter& json = json_;
  std::size_t i = kAmountMember;
  const auto member = [&](const auto& value) { json.Member(mapKeys_, i++, value); };
  const auto colour = [&](const float(&rgb)[3]) {
    json.Key(mapKeys_, i++);
    json.FloatArray(rgb, 3);
  };
  member(map.amount);
  member(map.tiling);
  member(map.ignoreAlpha);
  member(map.summedArea);
  member(map.blur);
  member(map.mirror);
  member(map.negative);
  member(map.uScale);
  member(map.vScale);
  member(map.uOffset);
  member(map.vOffset);
  member(map.rotation);
  member(map.tintMode);
  colour(map.tintColor1);
  colour(map.tintColor2);
  colour(map.redTint);
  colour(map.greenTint);
  colour(map.blueTint);
  member(map.extraDataSize);
}

void MaterialJsonWriter::WriteMap(std::size_t member, std::size_t slot, const MapRecord& map) {
  if (!options_.allFields && IsDefaultMap(map)) return;
  json_.Key(materialKeys_, member);
  json_.BeginInlineObject();
  json_.Member(mapKeys_, kFileNameMember, FieldText(map.fileName, sizeof map.fileName));
  if (map.extraData != nullptr) {
    WriteMapTail(map);
    json_.Key(mapKeys_, kExtraDataMember);
    json_.Hex(map.extraData, map.extraDataSize);
    return json_.EndObject();
  }
  MapTextMemo& kept = maps_[slot];
  if (kept.Holds(map)) {
    out_.Write(kept.Text());
  } else {
    // On one line the tail is a few hundred bytes at any depth: it stays
    // in one piece of the buffer reserved whole.
    const char* start = out_.Reserve(OutputBuffer::kMaxReserve);
    WriteMapTail(map);
    json_.Member(mapKeys_, kExtraDataMember, "");
    kept.Keep(map, std::string_view(start, static_cast<std::size_t>(out_.Reserve(0) - start)));
  }
  json_.EndObject();
}

void MaterialJsonWriter::WriteScalars(const MaterialRecord& m) {
  JsonWriter& json = json_;
  const auto colour = [&](std::size_t i, const float(&rgb)[3]) {
    json.Key(materialKeys_, i);
    json.FloatArray(rgb, 3);
  };
  colour(kAmbientMember, m.ambient);
  colour(kAmbientMember + 1, m.diffuse);
  colour(kSpecularMember, m.specular);
  json.Member(materialKeys_, kSpecularMember + 1, m.shininess);
  json.Member(materialKeys_, kSpecularMember + 2, m.shininessStrength);
  json.Member(materialKeys_, kSpecularMember + 3, m.reflectionBlur);
  json.Member(materialKeys_, kTransparencyMember, m.transparency);
  json.Member(materialKeys_, kFalloffMember, m.falloff);
  json.Member(materialKeys_, kFalloffMember + 1, m.selfIllumination);
  json.Member(materialKeys_, kWireSizeMember, m.wireSize);
  json.Member(materialKeys_, kWireSizeMember + 1, m.shading);
  const bool flags[] = {m.useReflectionBlur, m.useFalloff, m.twoSided,
                        m.selfIlluminated,   m.additive,   m.wireFrame,
                        m.wireInUnits,       m.faceMap,    m.soften};
  std::size_t i = kFirstFlagMember;
  for (const bool flag : flags) json.Member(materialKeys_, i++, flag);
}

void MaterialJsonWriter::WriteAutoReflection(const MaterialRecord& m) {
  std::size_t i = kAutoReflectionMember;
  const auto member = [&](const auto& value) { json_.Member(materialKeys_, i++, value); };
  member(m.autoReflection);
  member(m.autoReflectionFrameFlag);
  member(m.autoReflectionMirror);
  member(m.autoReflectionSize);
  member(m.autoReflectionFrameStep);
}

void MaterialJsonWriter::Write(uint32_t index, const MaterialRecord& m) {
  json_.BeginObject();
  json_.Member(materialKeys_, kIndexMember, index);
  json_.Member(materialKeys_, kNameMember, FieldText(m.name, sizeof m.name));
  WriteScalars(m);
  for (std::size_t slot = 0; slot < 15; ++slot) {
    WriteMap(kFirstMapMember + slot, slot, m.*kMaterialMaps[slot].map);
  }
  WriteAutoReflection(m);
  WriteMap(kReflectionMaskMember, 15, m.reflectionMask);
  json_.EndObject();
}
