// Writes host materials and maps as JSON from what their operations were
// given, streamed through the JSON writer. Sub-maps are written inside
// their owner; a map that turns up again inside itself is cut short, so a
// report always ends.
#include "host/report_json.h"
#include "host/repeated_json.h"
#include "host/written_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "host/host.h"
#include "host/materials.h"

namespace {

using nlohmann::json;

// Maps the conversion builds nest three deep at most; anything far deeper
// is not worth writing out.
constexpr int kMaxMapDepth = 64;

// The keys of the objects a report writes for every material, by number.
enum MaterialKey : std::size_t {
  kAmbient,
  kDiffuse,
  kFaceMap,
  kFalloffAmount,
  kFalloffFlag,
  kFourthColor,
  kMaterialKind,
  kMapAmounts,
  kMaps,
  kMaterialName,
  kOpacity,
  kSelfIllumination,
  kShading,
  kShininess,
  kShininessStrength,
  kSoften,
  kSpecular,
  kTransparencyType,
  kTwoSided,
  kWireFrame,
  kWireSize,
};

enum MapKey : std::size_t {
  kAlphaFlag,
  kAlphaSource,
  kColors,
  kCoords,
  kFileName,
  kFiltering,
  kFlag,
  kFrameFlag,
  kFrameStep,
  kMapKind,
  kMapName,
  kOutput,
  kReflectionFlag,
  kSize,
  kSubMapCount,
  kSubMaps,
  kValues,
};

// The maps a walk is inside of, the coordinate texts it wrote lately (most
// bitmaps of a library share theirs) and the texts of its keys.
struct MapWalk {
  std::vector<const Texmap*> path;
  RepeatedJson coords;
  JsonKeys material{"ambient",       "diffuse",     "faceMap",
                    "falloffAmount", "falloffFlag", "fourthColor",
                    "kind",          "mapAmounts",  "maps",
                    "name",          "opacity",     "selfIllumination",
                    "shading",       "shininess",   "shininessStrength",
                    "soften",        "specular",    "transparencyType",
                    "twoSided",      "wireFrame",   "wireSize"};
  JsonKeys map{"alphaFlag",      "alphaSource", "colors",      "coords",  "fileName", "filtering",
               "flag",           "frameFlag",   "frameStep",   "kind",    "name",     "output",
               "reflectionFlag", "size",        "subMapCount", "subMaps", "values"};
  JsonKeys invert{"invert"};
  JsonKeys digits{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
};

// A key of a set, for the writers below.
struct SetKey {
  JsonKeys& keys;
  std::size_t key;
};

void PutKey(JsonWriter& out, SetKey key) {
  out.Key(key.keys, key.key);
}

template <class T>
void Put(JsonWriter& out, SetKey key, const std::optional<T>& value) {
  if (value) out.Member(key.keys, key.key, *value);
}

void PutTimed(JsonWriter& out, std::string_view key, const std::optional<TimedFloat>& value) {
  if (value) out.Member(key, value->value);
}

void Color(JsonWriter& out, HostColor color) {
  const float values[] = {color.r, color.g, color.b};
  out.FloatArray(values, 3);
}

void PutColor(JsonWriter& out, SetKey key, const std::optional<HostColor>& value) {
  if (!value) return;
  PutKey(out, key);
  Color(out, *value);
}

// An object keyed by index as text. Text order puts "10" before "2", so
// indexes other than 0 to 9 are sorted as texts first.
template <class Entries, class WriteValue>
void PutIndexed(JsonWriter& out, SetKey key, JsonKeys& digitKeys, const Entries& entries,
                WriteValue writeValue) {
  if (entries.empty()) return;
  using Entry = typename Entries::value_type;
  std::vector<std::pair<std::string, const Entry*>> sorted;
  const bool digits = entries.begin()->first >= 0 && entries.rbegin()->first <= 9;
  if (!digits) {
    for (const Entry& entry : entries) sorted.emplace_back(std::to_string(entry.first), &entry);
    std::sort(sorted.begin(), sorted.end());
  }
  PutKey(out, key);
  out.BeginObject();
  if (digits) {
    for (const Entry& entry : entries) {
      out.Key(digitKeys, static_cast<std::size_t>(entry.first));
      writeValue(entry.second);
    }
  } else {
    for (const auto& [text, entry] : sorted) {
      out.Key(text);
      writeValue(entry->second);
    }
  }
  out.EndObject();
}

void WriteMap(JsonWriter& out, const Texmap* map, MapWalk& walk);

void PutSubMaps(JsonWriter& out, SetKey key, const IndexMap<Texmap*>& maps, MapWalk& walk) {
  PutIndexed(out, key, walk.digits, maps, [&](const Texmap* map) { WriteMap(out, map, walk); });
}

void WriteCoords(JsonWriter& out, const CoordinateCalls& c) {
  out.BeginObject();
  PutTimed(out, "angle", c.angle);
  PutTimed(out, "blur", c.blur);
  PutTimed(out, "blurOffset", c.blurOffset);
  PutTimed(out, "uOffset", c.uOffset);
  PutTimed(out, "uScale", c.uScale);
  PutTimed(out, "vOffset", c.vOffset);
  PutTimed(out, "vScale", c.vScale);
  out.EndObject();
}

void PutCoords(JsonWriter& out, const BitmapCalls* bitmap, MapWalk& walk) {
  if (bitmap == nullptr || !bitmap->coordinatesAsked) return;
  const CoordinateCalls& c = bitmap->coords;
  // What the text is made of: whether each value was given, and its bits.
  char source[7 * (1 + sizeof(float))];
  char* at = source;
  for (const auto* value :
       {&c.angle, &c.blur, &c.blurOffset, &c.uOffset, &c.uScale, &c.vOffset, &c.vScale}) {
    *at++ = value->has_value() ? 1 : 0;
    const float given = value->has_value() ? (*value)->value : 0.0f;
    std::memcpy(at, &given, sizeof given);
    at += sizeof given;
  }
  PutKey(out, {walk.map, kCoords});
  walk.coords.Put(out, std::string_view(source, sizeof source),
                  [&c](JsonWriter& value) { WriteCoords(value, c); });
}

void PutOutput(JsonWriter& out, const BitmapCalls* bitmap, MapWalk& walk) {
  if (bitmap == nullptr || !bitmap->outputAsked) return;
  PutKey(out, {walk.map, kOutput});
  out.BeginObject();
  Put(out, {walk.invert, 0}, bitmap->invert);
  out.EndObject();
}

void PutKindAndName(JsonWriter& out, const HostMapInfo& info, MapWalk& walk) {
  out.Member(walk.map, kMapKind, MapKindName(info.Kind()));
  if (info.Base().NameWasSet()) out.Member(walk.map, kMapName, info.Base().GetName().data());
}

// Every key of a map in name order, whichever part of the map holds it.
void WriteMapFields(JsonWriter& out, const HostMapInfo& info, MapWalk& walk) {
  const MapCalls& common = info.Common();
  const BitmapCalls* bitmap = info.Bitmap();
  const ReflectionCalls* reflection = info.Reflection();
  const auto key = [&walk](MapKey k) { return SetKey{walk.map, k}; };
  if (bitmap != nullptr) {
    Put(out, key(kAlphaFlag), bitmap->alphaFlag);
    Put(out, key(kAlphaSource), bitmap->alphaSource);
  }
  PutIndexed(out, key(kColors), walk.digits, common.colors,
             [&](const TimedColor& color) { Color(out, color.color); });
  PutCoords(out, bitmap, walk);
  if (bitmap != nullptr) {
    if (bitmap->fileName) out.Member(walk.map, kFileName, *bitmap->fileName);
    Put(out, key(kFiltering), bitmap->filtering);
  }
  Put(out, key(kFlag), common.flag);
  if (reflection != nullptr) {
    Put(out, key(kFrameFlag), reflection->frameFlag);
    Put(out, key(kFrameStep), reflection->frameStep);
  }
  PutKindAndName(out, info, walk);
  PutOutput(out, bitmap, walk);
  Put(out, key(kReflectionFlag), common.reflectionFlag);
  if (reflection != nullptr && reflection->size) {
    out.Member(walk.map, kSize, reflection->size->value);
  }
  Put(out, key(kSubMapCount), common.subMapCount);
  PutSubMaps(out, key(kSubMaps), common.subMaps, walk);
  PutIndexed(out, key(kValues), walk.digits, common.values, [&](float value) { out.Float(value); });
}

void WriteMap(JsonWriter& out, const Texmap* map, MapWalk& walk) {
  if (map == nullptr) return out.Null();
  out.BeginObject();
  const HostMapInfo* info = FindMapInfo(map);
  if (info == nullptr) {
    out.Member("kind", "unknown");
  } else if (std::find(walk.path.begin(), walk.path.end(), map) != walk.path.end() ||
             walk.path.size() >= kMaxMapDepth) {
    out.Member("cycle", true);
    PutKindAndName(out, *info, walk);
  } else {
    walk.path.push_back(map);
    WriteMapFields(out, *info, walk);
    walk.path.pop_back();
  }
  out.EndObject();
}

void WriteStdMat(JsonWriter& out, const HostStdMat& material, MapWalk& walk) {
  const StdMatCalls& c = material.Calls();
  const auto key = [&walk](MaterialKey k) { return SetKey{walk.material, k}; };
  out.BeginObject();
  PutColor(out, key(kAmbient), c.ambient);
  PutColor(out, key(kDiffuse), c.diffuse);
  Put(out, key(kFaceMap), c.faceMap);
  Put(out, key(kFalloffAmount), c.falloffAmount);
  Put(out, key(kFalloffFlag), c.falloffFlag);
  PutColor(out, key(kFourthColor), c.fourthColor);
  out.Member(walk.material, kMaterialKind, "standard");
  PutIndexed(out, key(kMapAmounts), walk.digits, c.mapAmounts,
             [&](const TimedFloat& amount) { out.Float(amount.value); });
  PutSubMaps(out, key(kMaps), c.maps, walk);
  if (material.NameWasSet()) out.Member(walk.material, kMaterialName, material.GetName().data());
  Put(out, key(kOpacity), c.opacity);
  Put(out, key(kSelfIllumination), c.selfIllumination);
  Put(out, key(kShading), c.shading);
  Put(out, key(kShininess), c.shininess);
  Put(out, key(kShininessStrength), c.shininessStrength);
  Put(out, key(kSoften), c.soften);
  PutColor(out, key(kSpecular), c.specular);
  Put(out, key(kTransparencyType), c.transparencyType);
  Put(out, key(kTwoSided), c.twoSided);
  Put(out, key(kWireFrame), c.wireFrame);
  Put(out, key(kWireSize), c.wireSize);
  out.EndObject();
}

template <class Write>
json ToJson(Write write) {
  return WrittenAsJson<json>(write);
}

void WriteMaterial(JsonWriter& out, const HostStdMat* found, MapWalk& walk) {
  if (found != nullptr) return WriteStdMat(out, *found, walk);
  out.BeginObject();
  out.Member("kind", "unknown");
  out.EndObject();
}

}  // namespace

void WriteMaterialJson(JsonWriter& json, const Host& host, const Mtl& material) {
  MapWalk walk;
  WriteMaterial(json, host.FindMaterial(&material), walk);
}

void WriteMaterialsJson(JsonWriter& json, const Host& host, const std::vector<Mtl*>& materials) {
  MapWalk walk;
  json.BeginArray();
  for (std::size_t i = 0; i < materials.size(); ++i) {
    // Only the host's own standard materials are numbered.
    const int32_t index = host.MaterialIndex(materials[i], i);
    const auto* found =
        index < 0
            ? nullptr
            : static_cast<const HostStdMat*>(host.Materials()[static_cast<std::size_t>(index)]);
    WriteMaterial(json, found, walk);
  }
  json.EndArray();
}

void WriteMapJson(JsonWriter& json, const Texmap& map) {
  MapWalk walk;
  WriteMap(json, &map, walk);
}

json FloatToJson(float value) {
  if (!std::isfinite(value)) return nullptr;
  char text[kNumberTextSize];
  double read = 0;
  std::from_chars(text, FormatShortestFloat(text, value), read);
  return read;
}

json MaterialToJson(const Host& host, const Mtl& material) {
  return ToJson([&](JsonWriter& out) { WriteMaterialJson(out, host, material); });
}

json MaterialToJson(const Mtl& material) {
  return MaterialToJson(Host::Current(), material);
}

json MapToJson(const Texmap& map) {
  return ToJson([&](JsonWriter& out) { WriteMapJson(out, map); });
}
