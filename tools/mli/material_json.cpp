// Writes MaterialRecord and MapRecord field by field.
#include "tools/mli/material_json.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "tools/mli/json_values.h"
#include "tools/mli/material_fields.h"

namespace {

const MapRecord& DefaultMap() {
  static const MapRecord map = [] {
    MapRecord record;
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

}  // namespace

bool IsDefaultMap(const MapRecord& map) {
  const MapRecord& d = DefaultMap();
  // The bytes after a name's NUL are whatever the record held before.
  return map.fileName[0] == '\0' && SameFloats(&map.amount, &d.amount, 1) &&
         map.tiling == d.tiling && map.ignoreAlpha == d.ignoreAlpha &&
         map.summedArea == d.summedArea && SameFloats(&map.blur, &d.blur, 1) &&
         map.mirror == d.mirror && map.negative == d.negative &&
         SameFloats(&map.uScale, &d.uScale, 1) && SameFloats(&map.vScale, &d.vScale, 1) &&
         SameFloats(&map.uOffset, &d.uOffset, 1) && SameFloats(&map.vOffset, &d.vOffset, 1) &&
         SameFloats(&map.rotation, &d.rotation, 1) && map.tintMode == d.tintMode &&
         SameFloats(map.tintColor1, d.tintColor1, 3) &&
         SameFloats(map.tintColor2, d.tintColor2, 3) && SameFloats(map.redTint, d.redTint, 3) &&
         SameFloats(map.greenTint, d.greenTint, 3) && SameFloats(map.blueTint, d.blueTint, 3) &&
         map.extraDataSize == 0 && map.extraData == nullptr;
}

// One line a map: sixteen maps of twenty-one fields would otherwise make up
// most of the lines of a material.
void WriteMapJson(JsonWriter& json, const MapRecord& map) {
  json.BeginInlineObject();
  json.Member("fileName", FieldText(map.fileName, sizeof map.fileName));
  json.Member("amount", map.amount);
  json.Member("tiling", map.tiling);
  json.Member("ignoreAlpha", map.ignoreAlpha);
  json.Member("summedArea", map.summedArea);
  json.Member("blur", map.blur);
  json.Member("mirror", map.mirror);
  json.Member("negative", map.negative);
  json.Member("uScale", map.uScale);
  json.Member("vScale", map.vScale);
  json.Member("uOffset", map.uOffset);
  json.Member("vOffset", map.vOffset);
  json.Member("rotation", map.rotation);
  json.Member("tintMode", map.tintMode);
  json.FloatArray("tintColor1", map.tintColor1, 3);
  json.FloatArray("tintColor2", map.tintColor2, 3);
  json.FloatArray("redTint", map.redTint, 3);
  json.FloatArray("greenTint", map.greenTint, 3);
  json.FloatArray("blueTint", map.blueTint, 3);
  json.Member("extraDataSize", map.extraDataSize);
  json.Key("extraData");
  json.Hex(map.extraData, map.extraDataSize);
  json.EndObject();
}

namespace {

void WriteMap(JsonWriter& json, const char* name, const MapRecord& map,
              MaterialJsonOptions options) {
  if (!options.allFields && IsDefaultMap(map)) return;
  json.Key(name);
  WriteMapJson(json, map);
}

void WriteScalars(JsonWriter& json, const MaterialRecord& m) {
  json.Member("name", FieldText(m.name, sizeof m.name));
  json.FloatArray("ambient", m.ambient, 3);
  json.FloatArray("diffuse", m.diffuse, 3);
  json.FloatArray("specular", m.specular, 3);
  json.Member("shininess", m.shininess);
  json.Member("shininessStrength", m.shininessStrength);
  json.Member("reflectionBlur", m.reflectionBlur);
  json.Member("transparency", m.transparency);
  json.Member("falloff", m.falloff);
  json.Member("selfIllumination", m.selfIllumination);
  json.Member("wireSize", m.wireSize);
  json.Member("shading", m.shading);
  json.Member("useReflectionBlur", m.useReflectionBlur);
  json.Member("useFalloff", m.useFalloff);
  json.Member("twoSided", m.twoSided);
  json.Member("selfIlluminated", m.selfIlluminated);
  json.Member("additive", m.additive);
  json.Member("wireFrame", m.wireFrame);
  json.Member("wireInUnits", m.wireInUnits);
  json.Member("faceMap", m.faceMap);
  json.Member("soften", m.soften);
}

}  // namespace

void WriteMaterialJson(JsonWriter& json, uint32_t index, const MaterialRecord& m,
                       MaterialJsonOptions options) {
  json.BeginObject();
  json.Member("index", index);
  WriteScalars(json, m);
  for (const NamedMap& entry : kMaterialMaps) {
    if (entry.map == &MaterialRecord::reflectionMask) break;
    WriteMap(json, entry.name, m.*entry.map, options);
  }
  json.Member("autoReflection", m.autoReflection);
  json.Member("autoReflectionFrameFlag", m.autoReflectionFrameFlag);
  json.Member("autoReflectionMirror", m.autoReflectionMirror);
  json.Member("autoReflectionSize", m.autoReflectionSize);
  json.Member("autoReflectionFrameStep", m.autoReflectionFrameStep);
  WriteMap(json, "reflectionMask", m.reflectionMask, options);
  json.EndObject();
}
