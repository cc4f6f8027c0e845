// Writes MaterialRecord and MapRecord field by field.
#include "tools/mli/material_json.h"

#include "tools/mli/material_fields.h"

namespace {

Json Colour(const float (&rgb)[3]) {
  return Json::array({JsonFloat(rgb[0]), JsonFloat(rgb[1]), JsonFloat(rgb[2])});
}

}  // namespace

Json MapToJson(const MapRecord& map) {
  Json out = Json::object();
  out["fileName"] = TextToUtf8(FieldText(map.fileName, sizeof map.fileName));
  out["amount"] = JsonFloat(map.amount);
  out["tiling"] = map.tiling;
  out["ignoreAlpha"] = map.ignoreAlpha;
  out["summedArea"] = map.summedArea;
  out["blur"] = JsonFloat(map.blur);
  out["mirror"] = map.mirror;
  out["negative"] = map.negative;
  out["uScale"] = JsonFloat(map.uScale);
  out["vScale"] = JsonFloat(map.vScale);
  out["uOffset"] = JsonFloat(map.uOffset);
  out["vOffset"] = JsonFloat(map.vOffset);
  out["rotation"] = JsonFloat(map.rotation);
  out["tintMode"] = map.tintMode;
  out["tintColor1"] = Colour(map.tintColor1);
  out["tintColor2"] = Colour(map.tintColor2);
  out["redTint"] = Colour(map.redTint);
  out["greenTint"] = Colour(map.greenTint);
  out["blueTint"] = Colour(map.blueTint);
  out["extraDataSize"] = map.extraDataSize;
  out["extraData"] = HexString(map.extraData, map.extraDataSize);
  return out;
}

Json MaterialToJson(const MaterialRecord& m) {
  Json out = Json::object();
  out["name"] = TextToUtf8(FieldText(m.name, sizeof m.name));
  out["ambient"] = Colour(m.ambient);
  out["diffuse"] = Colour(m.diffuse);
  out["specular"] = Colour(m.specular);
  out["shininess"] = JsonFloat(m.shininess);
  out["shininessStrength"] = JsonFloat(m.shininessStrength);
  out["reflectionBlur"] = JsonFloat(m.reflectionBlur);
  out["transparency"] = JsonFloat(m.transparency);
  out["falloff"] = JsonFloat(m.falloff);
  out["selfIllumination"] = JsonFloat(m.selfIllumination);
  out["wireSize"] = JsonFloat(m.wireSize);
  out["shading"] = m.shading;
  out["useReflectionBlur"] = m.useReflectionBlur;
  out["useFalloff"] = m.useFalloff;
  out["twoSided"] = m.twoSided;
  out["selfIlluminated"] = m.selfIlluminated;
  out["additive"] = m.additive;
  out["wireFrame"] = m.wireFrame;
  out["wireInUnits"] = m.wireInUnits;
  out["faceMap"] = m.faceMap;
  out["soften"] = m.soften;
  for (const NamedMap& entry : kMaterialMaps) {
    if (entry.map == &MaterialRecord::reflectionMask) break;
    out[entry.name] = MapToJson(m.*entry.map);
  }
  out["autoReflection"] = m.autoReflection;
  out["autoReflectionFrameFlag"] = m.autoReflectionFrameFlag;
  out["autoReflectionMirror"] = m.autoReflectionMirror;
  out["autoReflectionSize"] = m.autoReflectionSize;
  out["autoReflectionFrameStep"] = m.autoReflectionFrameStep;
  out["reflectionMask"] = MapToJson(m.reflectionMask);
  return out;
}

Json LibraryErrorToJson(const LibraryError& error) {
  Json out = Json::object();
  out["code"] = error.code;
  out["message"] = error.message;
  out["material"] = error.material ? Json(*error.material) : Json(nullptr);
  return out;
}
