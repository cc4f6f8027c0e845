// Writes host materials and maps as JSON from what their operations were
// given. Sub-maps are written inside their owner; a map that turns up again
// inside itself is cut short, so a report always ends.
#include "host/report_json.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "writer/text_utf8.h"

#include "host/host.h"
#include "host/materials.h"

namespace {

using nlohmann::json;

// Maps the conversion builds nest three deep at most; anything far deeper
// is not worth writing out.
constexpr int kMaxMapDepth = 64;

template <class T>
void Put(json& out, const char* key, const std::optional<T>& value) {
  if (value) out[key] = *value;
}

void PutFloat(json& out, const char* key, const std::optional<float>& value) {
  if (value) out[key] = FloatToJson(*value);
}

void PutTimed(json& out, const char* key, const std::optional<TimedFloat>& value) {
  if (value) out[key] = FloatToJson(value->value);
}

void PutColor(json& out, const char* key, const std::optional<HostColor>& value) {
  if (value) out[key] = ColorToJson(*value);
}

json MapOrNull(const Texmap* map, std::vector<const Texmap*>& path);

json SubMaps(const std::map<int32_t, Texmap*>& maps, std::vector<const Texmap*>& path) {
  json out = json::object();
  for (const auto& [index, map] : maps) out[std::to_string(index)] = MapOrNull(map, path);
  return out;
}

void PutCommon(json& out, const MapCalls& calls, std::vector<const Texmap*>& path) {
  if (!calls.subMaps.empty()) out["subMaps"] = SubMaps(calls.subMaps, path);
  Put(out, "flag", calls.flag);
  Put(out, "reflectionFlag", calls.reflectionFlag);
  if (!calls.values.empty()) {
    json values = json::object();
    for (const auto& [index, value] : calls.values)
      values[std::to_string(index)] = FloatToJson(value);
    out["values"] = values;
  }
  Put(out, "subMapCount", calls.subMapCount);
  if (!calls.colors.empty()) {
    json colors = json::object();
    for (const auto& [index, color] : calls.colors) {
      colors[std::to_string(index)] = ColorToJson(color.color);
    }
    out["colors"] = colors;
  }
}

void PutBitmap(json& out, const BitmapCalls& bitmap) {
  if (bitmap.fileName) out["fileName"] = TextToUtf8(*bitmap.fileName);
  Put(out, "alphaSource", bitmap.alphaSource);
  Put(out, "alphaFlag", bitmap.alphaFlag);
  Put(out, "filtering", bitmap.filtering);
  if (bitmap.coordinatesAsked) {
    json coords = json::object();
    const CoordinateCalls& c = bitmap.coords;
    PutTimed(coords, "uOffset", c.uOffset);
    PutTimed(coords, "vOffset", c.vOffset);
    PutTimed(coords, "uScale", c.uScale);
    PutTimed(coords, "vScale", c.vScale);
    PutTimed(coords, "angle", c.angle);
    PutTimed(coords, "blur", c.blur);
    PutTimed(coords, "blurOffset", c.blurOffset);
    out["coords"] = coords;
  }
  if (bitmap.outputAsked) {
    json output = json::object();
    Put(output, "invert", bitmap.invert);
    out["output"] = output;
  }
}

void PutReflection(json& out, const ReflectionCalls& reflection) {
  if (reflection.size) out["size"] = reflection.size->value;
  Put(out, "frameFlag", reflection.frameFlag);
  Put(out, "frameStep", reflection.frameStep);
}

json MapObject(const Texmap& map, std::vector<const Texmap*>& path) {
  const HostMapInfo* info = FindMapInfo(&map);
  if (info == nullptr) return json{{"kind", "unknown"}};
  json out{{"kind", MapKindName(info->Kind())}};
  if (info->Base().NameWasSet()) out["name"] = TextToUtf8(info->Base().GetName().data());
  bool repeated = false;
  for (const Texmap* outer : path) repeated = repeated || outer == &map;
  if (repeated || path.size() >= kMaxMapDepth) {
    out["cycle"] = true;
    return out;
  }
  path.push_back(&map);
  PutCommon(out, info->Common(), path);
  path.pop_back();
  if (const BitmapCalls* bitmap = info->Bitmap()) PutBitmap(out, *bitmap);
  if (const ReflectionCalls* reflection = info->Reflection()) PutReflection(out, *reflection);
  return out;
}

json MapOrNull(const Texmap* map, std::vector<const Texmap*>& path) {
  return map ? MapObject(*map, path) : json(nullptr);
}

json StdMatObject(const HostStdMat& material) {
  json out{{"kind", "standard"}};
  if (material.NameWasSet()) out["name"] = TextToUtf8(material.GetName().data());
  const StdMatCalls& c = material.Calls();
  Put(out, "shading", c.shading);
  PutColor(out, "ambient", c.ambient);
  PutColor(out, "diffuse", c.diffuse);
  PutColor(out, "specular", c.specular);
  PutColor(out, "fourthColor", c.fourthColor);
  PutFloat(out, "shininess", c.shininess);
  PutFloat(out, "shininessStrength", c.shininessStrength);
  PutFloat(out, "selfIllumination", c.selfIllumination);
  PutFloat(out, "opacity", c.opacity);
  PutFloat(out, "falloffAmount", c.falloffAmount);
  Put(out, "falloffFlag", c.falloffFlag);
  PutFloat(out, "wireSize", c.wireSize);
  Put(out, "soften", c.soften);
  Put(out, "faceMap", c.faceMap);
  Put(out, "twoSided", c.twoSided);
  Put(out, "wireFrame", c.wireFrame);
  Put(out, "transparencyType", c.transparencyType);
  if (!c.maps.empty()) {
    std::vector<const Texmap*> path;
    out["maps"] = SubMaps(c.maps, path);
  }
  if (!c.mapAmounts.empty()) {
    json amounts = json::object();
    for (const auto& [number, amount] : c.mapAmounts) {
      amounts[std::to_string(number)] = FloatToJson(amount.value);
    }
    out["mapAmounts"] = amounts;
  }
  return out;
}

}  // namespace

json FloatToJson(float value) {
  // NaN and infinities have no JSON form.
  if (!std::isfinite(value)) return nullptr;
  char text[64];
  auto written = std::to_chars(text, text + sizeof text, value);
  double widened = value;
  std::from_chars(text, written.ptr, widened);
  return widened;
}

json ColorToJson(HostColor color) {
  return json::array({FloatToJson(color.r), FloatToJson(color.g), FloatToJson(color.b)});
}

json MaterialToJson(const Host& host, const Mtl& material) {
  const HostStdMat* found = host.FindMaterial(&material);
  if (found == nullptr) return json{{"kind", "unknown"}};
  return StdMatObject(*found);
}

json MaterialToJson(const Mtl& material) {
  return MaterialToJson(Host::Current(), material);
}

json MapToJson(const Texmap& map) {
  std::vector<const Texmap*> path;
  return MapObject(map, path);
}
