// The one walk over what a host material's and its maps' operations were
// given, in the report's order: keys in name order, whichever part of the
// material or map holds them.
#include "host/material_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/materials.h"
#include "writer/number_text.h"

namespace {

// Maps the conversion builds nest three deep at most; anything far deeper
// is not worth walking.
constexpr std::size_t kMaxMapDepth = 64;

struct Walk {
  HostValueVisitor& visit;
  std::vector<const Texmap*> path;  // the maps the walk is inside of
};

template <class T>
void Put(HostValueVisitor& visit, std::string_view key, const std::optional<T>& value) {
  if (!value) return;
  if constexpr (std::is_same_v<T, bool>) {
    visit.Bool(key, *value);
  } else if constexpr (std::is_floating_point_v<T>) {
    visit.Float(key, *value);
  } else {
    visit.Int(key, *value);
  }
}

void PutTimed(HostValueVisitor& visit, std::string_view key,
              const std::optional<TimedFloat>& value) {
  if (value) visit.Float(key, value->value);
}

void PutColor(HostValueVisitor& visit, std::string_view key,
              const std::optional<HostColor>& value) {
  if (value) visit.Color(key, *value);
}

// A group keyed by index as text. Text order puts "10" before "2", so
// indexes other than 0 to 9 are sorted as texts first.
template <class Entries, class VisitEntry>
void PutIndexed(HostValueVisitor& visit, std::string_view key, const Entries& entries,
                VisitEntry visitEntry) {
  if (entries.empty()) return;
  using Entry = typename Entries::value_type;
  visit.Begin(key);
  if (entries.begin()->first >= 0 && entries.rbegin()->first <= 9) {
    static constexpr std::string_view kDigits = "0123456789";
    for (const Entry& entry : entries) {
      visitEntry(kDigits.substr(static_cast<std::size_t>(entry.first), 1), entry.second);
    }
  } else {
    std::vector<std::pair<std::string, const Entry*>> sorted;
    for (const Entry& entry : entries) sorted.emplace_back(std::to_string(entry.first), &entry);
    std::sort(sorted.begin(), sorted.end());
    for (const auto& [text, entry] : sorted) visitEntry(text, entry->second);
  }
  visit.End();
}

void VisitMap(Walk& walk, std::string_view key, const Texmap* map);

void PutSubMaps(Walk& walk, std::string_view key, const std::map<int32_t, Texmap*>& maps) {
  PutIndexed(walk.visit, key, maps,
             [&walk](std::string_view index, const Texmap* map) { VisitMap(walk, index, map); });
}

void PutCoords(HostValueVisitor& visit, const BitmapCalls* bitmap) {
  if (bitmap == nullptr || !bitmap->coordinatesAsked) return;
  const CoordinateCalls& c = bitmap->coords;
  visit.Begin("coords");
  PutTimed(visit, "angle", c.angle);
  PutTimed(visit, "blur", c.blur);
  PutTimed(visit, "blurOffset", c.blurOffset);
  PutTimed(visit, "uOffset", c.uOffset);
  PutTimed(visit, "uScale", c.uScale);
  PutTimed(visit, "vOffset", c.vOffset);
  PutTimed(visit, "vScale", c.vScale);
  visit.End();
}

void PutOutput(HostValueVisitor& visit, const BitmapCalls* bitmap) {
  if (bitmap == nullptr || !bitmap->outputAsked) return;
  visit.Begin("output");
  Put(visit, "invert", bitmap->invert);
  visit.End();
}

void PutKindAndName(HostValueVisitor& visit, const HostMapInfo& info) {
  visit.Text("kind", MapKindName(info.Kind()));
  if (info.Base().NameWasSet()) visit.Text("name", info.Base().GetName().data());
}

void PutMapFields(Walk& walk, const HostMapInfo& info) {
  HostValueVisitor& visit = walk.visit;
  const MapCalls& common = info.Common();
  const BitmapCalls* bitmap = info.Bitmap();
  const ReflectionCalls* reflection = info.Reflection();
  if (bitmap != nullptr) {
    Put(visit, "alphaFlag", bitmap->alphaFlag);
    Put(visit, "alphaSource", bitmap->alphaSource);
  }
  PutIndexed(visit, "colors", common.colors, [&visit](std::string_view index, const TimedColor& c) {
    visit.Color(index, c.color);
  });
  PutCoords(visit, bitmap);
  if (bitmap != nullptr) {
    if (bitmap->fileName) visit.Text("fileName", *bitmap->fileName);
    Put(visit, "filtering", bitmap->filtering);
  }
  Put(visit, "flag", common.flag);
  if (reflection != nullptr) {
    Put(visit, "frameFlag", reflection->frameFlag);
    Put(visit, "frameStep", reflection->frameStep);
  }
  PutKindAndName(visit, info);
  PutOutput(visit, bitmap);
  Put(visit, "reflectionFlag", common.reflectionFlag);
  if (reflection != nullptr && reflection->size) visit.Int("size", reflection->size->value);
  Put(visit, "subMapCount", common.subMapCount);
  PutSubMaps(walk, "subMaps", common.subMaps);
  PutIndexed(visit, "values", common.values,
             [&visit](std::string_view index, float value) { visit.Float(index, value); });
}

void VisitMap(Walk& walk, std::string_view key, const Texmap* map) {
  if (map == nullptr) return walk.visit.Null(key);
  walk.visit.Begin(key);
  const HostMapInfo* info = FindMapInfo(map);
  if (info == nullptr) {
    walk.visit.Text("kind", "unknown");
  } else if (std::find(walk.path.begin(), walk.path.end(), map) != walk.path.end() ||
             walk.path.size() >= kMaxMapDepth) {
    walk.visit.Bool("cycle", true);
    PutKindAndName(walk.visit, *info);
  } else {
    walk.path.push_back(map);
    PutMapFields(walk, *info);
    walk.path.pop_back();
  }
  walk.visit.End();
}

}  // namespace

void VisitMaterialValues(const HostStdMat& material, HostValueVisitor& visit) {
  const StdMatCalls& c = material.Calls();
  Walk walk{visit, {}};
  visit.Begin({});
  PutColor(visit, "ambient", c.ambient);
  PutColor(visit, "diffuse", c.diffuse);
  Put(visit, "faceMap", c.faceMap);
  Put(visit, "falloffAmount", c.falloffAmount);
  Put(visit, "falloffFlag", c.falloffFlag);
  PutColor(visit, "fourthColor", c.fourthColor);
  visit.Text("kind", "standard");
  PutIndexed(visit, "mapAmounts", c.mapAmounts,
             [&visit](std::string_view index, const TimedFloat& amount) {
               visit.Float(index, amount.value);
             });
  PutSubMaps(walk, "maps", c.maps);
  if (material.NameWasSet()) visit.Text("name", material.GetName().data());
  Put(visit, "opacity", c.opacity);
  Put(visit, "selfIllumination", c.selfIllumination);
  Put(visit, "shading", c.shading);
  Put(visit, "shininess", c.shininess);
  Put(visit, "shininessStrength", c.shininessStrength);
  Put(visit, "soften", c.soften);
  PutColor(visit, "specular", c.specular);
  Put(visit, "transparencyType", c.transparencyType);
  Put(visit, "twoSided", c.twoSided);
  Put(visit, "wireFrame", c.wireFrame);
  Put(visit, "wireSize", c.wireSize);
  visit.End();
}

void VisitMapValues(const Texmap& map, HostValueVisitor& visit) {
  Walk walk{visit, {}};
  VisitMap(walk, {}, &map);
}

std::optional<double> ReportedDouble(float value) {
  if (!std::isfinite(value)) return std::nullopt;
  char text[kNumberTextSize];
  const char* end = FormatShortestFloat(text, value);
  double read = 0;
  std::from_chars(text, end, read);
  return read;
}
