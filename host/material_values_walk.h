// The walk behind VisitMaterialValues, for any visitor type: the host's
// own report instantiates it with its writer, so that each value costs a
// direct call; everyone else reaches it through HostValueVisitor. Keys in
// name order, whichever part of the material or map holds them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/material_values.h"
#include "host/materials.h"

// An optional that holds no value is skipped, so a visitor sees just what was set. The fixed names
// go out in the order the calls are written here; nothing sorts them afterwards.
template <class Visitor>
class HostValueWalk {
 public:
  explicit HostValueWalk(Visitor& visit) : visit_(visit) {}

  void Material(const HostStdMat& material) {
    const StdMatCalls& c = material.Calls();
    visit_.Begin("");
    PutColor("ambient", c.ambient);
    PutColor("diffuse", c.diffuse);
    Put("faceMap", c.faceMap);
    Put("falloffAmount", c.falloffAmount);
    Put("falloffFlag", c.falloffFlag);
    PutColor("fourthColor", c.fourthColor);
    visit_.Text("kind", "standard");
    // Only the amount is visited; the time stored with it is left out.
    PutIndexed("mapAmounts", c.mapAmounts, [this](ValueKey index, const TimedFloat& amount) {
      visit_.Float(index, amount.value);
    });
    PutSubMaps("maps", c.maps);
    if (material.NameWasSet()) visit_.Text("name", material.GetName().data());
    Put("opacity", c.opacity);
    Put("selfIllumination", c.selfIllumination);
    Put("shading", c.shading);
    Put("shininess", c.shininess);
    Put("shininessStrength", c.shininessStrength);
    Put("soften", c.soften);
    PutColor("specular", c.specular);
    Put("transparencyType", c.transparencyType);
    Put("twoSided", c.twoSided);
    Put("wireFrame", c.wireFrame);
    Put("wireSize", c.wireSize);
    visit_.End();
  }

  // Visits a map as one group under key, recursing through PutSubMaps. path_ holds just the maps
  // that enclose the current one, so a map used in two sibling slots is visited in full both
  // times, while A inside B inside A gets the short cycle form at its second appearance.
  void Map(ValueKey key, const Texmap* map) {
    if (map == nullptr) return visit_.Null(key);
    visit_.Begin(key);
    const HostMapInfo* info = FindMapInfo(map);
    if (info == nullptr) {
      visit_.Text("kind", "unknown");
    } else if (std::find(path_.begin(), path_.end(), map) != path_.end() ||
               path_.size() >= kMaxMapDepth) {
      // The same form serves both stops: with 64 maps already on the path, the next one is cut off
      // here even if it never occurred before.
      visit_.Bool("cycle", true);
      PutKindAndName(*info);
    } else {
      // Pushed before the fields and popped after them, so the sub-maps visited in between can
      // find this map as an ancestor.
      path_.push_back(map);
      PutMapFields(*info);
      path_.pop_back();
    }
    visit_.End();
  }

 private:
  // Maps the conversion builds nest three deep at most; anything far
  // deeper is not worth walking.
  static constexpr std::size_t kMaxMapDepth = 64;

  template <class T>
  void Put(ValueKey key, const std::optional<T>& value) {
    if (!value) return;
    // bool is tested first, as it would otherwise fall through to Int and lose its type for the
    // visitor.
    if constexpr (std::is_same_v<T, bool>) {
      visit_.Bool(key, *value);
    } else if constexpr (std::is_floating_point_v<T>) {
      visit_.Float(key, *value);
    } else {
      visit_.Int(key, *value);
    }
  }

  void PutTimed(ValueKey key, const std::optional<TimedFloat>& value) {
    if (value) visit_.Float(key, value->value);
  }

  void PutColor(ValueKey key, const std::optional<HostColor>& value) {
    if (value) visit_.Color(key, *value);
  }

  // A group keyed by index as text. Text order puts "10" before "2", so
  // indexes other than 0 to 9 are sorted as texts first.
  template <class Entries, class VisitEntry>
  void PutIndexed(ValueKey key, const Entries& entries, VisitEntry visitEntry) {
    // An empty table leaves no group at all, not an empty one.
    if (entries.empty()) return;
    using Entry = typename Entries::value_type;
    visit_.Begin(key);
    // The entries come in index order, so the first and last bound all the others: 0, 3 and 9 take
    // the quick branch, while 2 and 10 are sorted as texts and come out as "10", "2".
    if (entries.begin()->first >= 0 && entries.rbegin()->first <= 9) {
      for (const Entry& entry : entries) {
        visitEntry(ValueKey::Index(static_cast<std::size_t>(entry.first)), entry.second);
      }
    } else {
      // Holds the index texts and points at the entries, which are not copied. The keys passed
      // below view these strings, so a visitor must not keep a key's text after the walk has left
      // this group.
      std::vector<std::pair<std::string, const Entry*>> sorted;
      for (const Entry& entry : entries) sorted.emplace_back(std::to_string(entry.first), &entry);
      std::sort(sorted.begin(), sorted.end());
      for (const auto& [text, entry] : sorted)
        visitEntry(ValueKey::OtherIndex(text), entry->second);
    }
    visit_.End();
  }

  template <std::size_t kInline>
  void PutSubMaps(ValueKey key, const IndexMap<Texmap*, kInline>& maps) {
    PutIndexed(key, maps, [this](ValueKey index, const Texmap* map) { Map(index, map); });
  }

  void PutCoords(const BitmapCalls* bitmap) {
    // Being asked for is enough: a generator that was fetched but given no value still appears, as
    // an empty group.
    if (bitmap == nullptr || !bitmap->coordinatesAsked) return;
    const CoordinateCalls& c = bitmap->coords;
    visit_.Begin("coords");
    PutTimed("angle", c.angle);
    PutTimed("blur", c.blur);
    PutTimed("blurOffset", c.blurOffset);
    PutTimed("uOffset", c.uOffset);
    PutTimed("uScale", c.uScale);
    PutTimed("vOffset", c.vOffset);
    PutTimed("vScale", c.vScale);
    visit_.End();
  }

  void PutOutput(const BitmapCalls* bitmap) {
    if (bitmap == nullptr || !bitmap->outputAsked) return;
    visit_.Begin("output");
    Put("invert", bitmap->invert);
    visit_.End();
  }

  void PutKindAndName(const HostMapInfo& info) {
    visit_.Text("kind", MapKindName(info.Kind()));
    if (info.Base().NameWasSet()) visit_.Text("name", info.Base().GetName().data());
  }

  // Bitmap, reflection and common fields are interleaved because the keys go out in name order:
  // colors, a common field, falls between alphaSource and fileName. A new field belongs at its
  // name's place, not beside the others of its struct.
  void PutMapFields(const HostMapInfo& info) {
    const MapCalls& common = info.Common();
    const BitmapCalls* bitmap = info.Bitmap();
    const ReflectionCalls* reflection = info.Reflection();
    if (bitmap != nullptr) {
      Put("alphaFlag", bitmap->alphaFlag);
      Put("alphaSource", bitmap->alphaSource);
    }
    PutIndexed("colors", common.colors,
               [this](ValueKey index, const TimedColor& c) { visit_.Color(index, c.color); });
    PutCoords(bitmap);
    if (bitmap != nullptr) {
      if (bitmap->fileName) visit_.Text("fileName", *bitmap->fileName);
      Put("filtering", bitmap->filtering);
    }
    Put("flag", common.flag);
    if (reflection != nullptr) {
      Put("frameFlag", reflection->frameFlag);
      Put("frameStep", reflection->frameStep);
    }
    PutKindAndName(info);
    PutOutput(bitmap);
    Put("reflectionFlag", common.reflectionFlag);
    // The size is stored with a time; just its value is visited.
    if (reflection != nullptr && reflection->size) visit_.Int("size", reflection->size->value);
    Put("subMapCount", common.subMapCount);
    PutSubMaps("subMaps", common.subMaps);
    PutIndexed("values", common.values,
               [this](ValueKey index, float value) { visit_.Float(index, value); });
  }

  Visitor& visit_;
  std::vector<const Texmap*> path_;  // the maps the walk is inside of
};
