// Writes host materials and maps as JSON from what their operations were
// given, streamed through the JSON writer. Sub-maps are written inside
// their owner; a map that turns up again inside itself is cut short, so a
// report always ends.
#include "host/report_json.h"
#include "host/repeated_json.h"
#include "host/written_json.h"

#include <algorithm>
#include <charconv>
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

// The maps a walk is inside of, and the coordinate texts it wrote lately:
// most bitmaps of a library share theirs.
struct MapWalk {
  std::vector<const Texmap*> path;
  RepeatedJson coords;
};

template <class T>
void Put(JsonWriter& out, std::string_view key, const std::optional<T>& value) {
  if (value) out.Member(key, *value);
}

void PutTimed(JsonWriter& out, std::string_view key, const std::optional<TimedFloat>& value) {
  if (value) out.Member(key, value->value);
}

void Color(JsonWriter& out, HostColor color) {
  out.BeginInlineArray();
  out.Float(color.r);
  out.Float(color.g);
  out.Float(color.b);
  out.EndArray();
}

void PutColor(JsonWriter& out, std::string_view key, const std::optional<HostColor>& value) {
  if (!value) return;
  out.Key(key);
  Color(out, *value);
}

// An object keyed by index as text. Text order puts "10" before "2", so
// indexes other than 0 to 9 are sorted as texts first.
template <class Entries, class WriteValue>
void PutIndexed(JsonWriter& out, std::string_view key, const Entries& entries,
                WriteValue writeValue) {
  if (entries.empty()) return;
  using Entry = typename Entries::value_type;
  std::vector<std::pair<std::string, const Entry*>> sorted;
  const bool digits = entries.begin()->first >= 0 && entries.rbegin()->first <= 9;
  if (!digits) {
    for (const Entry& entry : entries) sorted.emplace_back(std::to_string(entry.first), &entry);
    std::sort(sorted.begin(), sorted.end());
  }
  out.Key(key);
  out.BeginObject();
  if (digits) {
    for (const Entry& entry : entries) {
      const char text[] = {static_cast<char>('0' + entry.first)};
      out.Key(std::string_view(text, 1));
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

void PutSubMaps(JsonWriter& out, std::string_view key, const IndexMap<Texmap*>& maps,
                MapWalk& walk) {
  PutIndexed(out, key, maps, [&](const Texmap* map) { WriteMap(out, map, walk); });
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
  out.Key("coords");
  walk.coords.Put(out, std::string_view(source, sizeof source),
                  [&c](JsonWriter& value) { WriteCoords(value, c); });
}

void PutOutput(JsonWriter& out, const BitmapCalls* bitmap) {
  if (bitmap == nullptr || !bitmap->outputAsked) return;
  out.Key("output");
  out.BeginObject();
  Put(out, "invert", bitmap->invert);
  out.EndObject();
}

void PutKindAndName(JsonWriter& out, const HostMapInfo& info) {
  out.Member("kind", MapKindName(info.Kind()));
  if (info.Base().NameWasSet()) out.Member("name", info.Base().GetName().data());
}

// Every key of a map in name order, whichever part of the map holds it.
void WriteMapFields(JsonWriter& out, const HostMapInfo& info, MapWalk& walk) {
  const MapCalls& common = info.Common();
  const BitmapCalls* bitmap = info.Bitmap();
  const ReflectionCalls* reflection = info.Reflection();
  if (bitmap != nullptr) {
    Put(out, "alphaFlag", bitmap->alphaFlag);
    Put(out, "alphaSource", bitmap->alphaSource);
  }
  PutIndexed(out, "colors", common.colors,
             [&](const TimedColor& color) { Color(out, color.color); });
  PutCoords(out, bitmap, walk);
  if (bitmap != nullptr) {
    if (bitmap->fileName) out.Member("fileName", std::string_view(*bitmap->fileName));
    Put(out, "filtering", bitmap->filtering);
  }
  Put(out, "flag", common.flag);
  if (reflection != nullptr) {
    Put(out, "frameFlag", reflection->frameFlag);
    Put(out, "frameStep", reflection->frameStep);
  }
  PutKindAndName(out, info);
  PutOutput(out, bitmap);
  Put(out, "reflectionFlag", common.reflectionFlag);
  if (reflection != nullptr && reflection->size) out.Member("size", reflection->size->value);
  Put(out, "subMapCount", common.subMapCount);
  PutSubMaps(out, "subMaps", common.subMaps, walk);
  PutIndexed(out, "values", common.values, [&](float value) { out.Float(value); });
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
    PutKindAndName(out, *info);
  } else {
    walk.path.push_back(map);
    WriteMapFields(out, *info, walk);
    walk.path.pop_back();
  }
  out.EndObject();
}

void WriteStdMat(JsonWriter& out, const HostStdMat& material, MapWalk& walk) {
  const StdMatCalls& c = material.Calls();
  out.BeginObject();
  PutColor(out, "ambient", c.ambient);
  PutColor(out, "diffuse", c.diffuse);
  Put(out, "faceMap", c.faceMap);
  Put(out, "falloffAmount", c.falloffAmount);
  Put(out, "falloffFlag", c.falloffFlag);
  PutColor(out, "fourthColor", c.fourthColor);
  out.Member("kind", "standard");
  PutIndexed(out, "mapAmounts", c.mapAmounts,
             [&](const TimedFloat& amount) { out.Float(amount.value); });
  PutSubMaps(out, "maps", c.maps, walk);
  if (material.NameWasSet()) out.Member("name", material.GetName().data());
  Put(out, "opacity", c.opacity);
  Put(out, "selfIllumination", c.selfIllumination);
  Put(out, "shading", c.shading);
  Put(out, "shininess", c.shininess);
  Put(out, "shininessStrength", c.shininessStrength);
  Put(out, "soften", c.soften);
  PutColor(out, "specular", c.specular);
  Put(out, "transparencyType", c.transparencyType);
  Put(out, "twoSided", c.twoSided);
  Put(out, "wireFrame", c.wireFrame);
  Put(out, "wireSize", c.wireSize);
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
  return ToJson([value](JsonWriter& out) { out.Float(value); });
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
