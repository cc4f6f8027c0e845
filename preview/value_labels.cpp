// Readable labels for the report's value paths. A map is named by its role
// in the standard material (the host's map number) and, for the diffuse
// texture, by its layer: the conversion puts two texture layers under a
// composite, and a map with a mask under a mask map whose second slot is
// the mask.
#include "preview/value_labels.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <string_view>

namespace {

// Turns the flattened values of a material into labelled rows for a reader. It takes two passes
// over the list: Labeller first collects the kind of each map path, because a label depends on the
// kinds of the maps above it, and ReadableValues then labels the keys one by one. Map amounts,
// values inside a map and the material's own values each take their own branch. The u and v halves
// of a scale or offset meet in one row.
constexpr double kPi = 3.14159265358979323846;

std::string_view RoleOf(int number) {
  switch (number) {
    case 1:
      return "texture";
    case 2:
      return "specular";
    case 3:
      return "shininess";
    case 5:
      return "self-illumination";
    case 6:
      return "opacity";
    case 8:
      return "bump";
    case 9:
      return "reflection";
    default:
      return "map";
  }
}

// "uScale" as "u scale", "fileName" as "file name".
std::string Words(std::string_view key) {
  std::string out;
  for (const char c : key) {
    if (c == '.') {
      out += ' ';
    } else if (c >= 'A' && c <= 'Z') {
      out += ' ';
      out += static_cast<char>(c - 'A' + 'a');
    } else {
      out += c;
    }
  }
  return out;
}

// Four significant digits: 3.14159 shows as 3.142.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", value);
  return text;
}

// The whole text has to be a number, so "2x" fails. Empty text needs its own test, since parsing
// it also stops at the end.
bool ParseNumber(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  return std::from_chars(text.data(), end, value).ptr == end && !text.empty();
}

// "3.5" becomes "350 %"; text that is no number passes through unchanged.
std::string Percent(const std::string& text) {
  double value = 0;
  return ParseNumber(text, value) ? Number(value * 100) + " %" : text;
}

// Splits "maps.N(.subMaps.K)*" off a key: the map's path and the rest.
bool SplitMapKey(std::string_view key, std::string_view& map, std::string_view& rest) {
  if (!key.starts_with("maps.")) return false;
  // The search starts after "maps.", so end lands on the dot behind the map number. In
  // "maps.1.subMaps.0.coords.uScale" that is position 6; the loop moves it to 16, giving the map
  // "maps.1.subMaps.0" and the rest "coords.uScale".
  std::size_t end = key.find('.', 5);
  while (end != std::string_view::npos && key.substr(end + 1).starts_with("subMaps.")) {
    // Nine characters are ".subMaps.", so the search begins at the slot number.
    const std::size_t next = key.find('.', end + 9);
    if (next == std::string_view::npos) break;
    end = next;
  }
  if (end == std::string_view::npos) return false;
  map = key.substr(0, end);
  rest = key.substr(end + 1);
  return true;
}

// Parsing stops at the first character that is not a digit, so "1.subMaps.0" gives 1. Text without
// a leading number leaves -1.
int LeadingNumber(std::string_view text) {
  int value = -1;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// Must be built from the full list before any label is asked for: a parent's kind may stand after
// its sub-maps' values.
class Labeller {
 public:
  explicit Labeller(const ValueList& values) {
    for (const auto& [key, value] : values) {
      std::string_view map, rest;
      if (SplitMapKey(key, map, rest) && rest == "kind") kinds_[std::string(map)] = value;
    }
  }

  // "texture 2 mask" for maps.1.subMaps.1.subMaps.1 under a composite and
  // a mask.
  std::string MapLabel(std::string_view path) const {
    const int number = LeadingNumber(path.substr(5));
    std::size_t at = path.find('.', 5);
    std::string current(path.substr(0, at));
    int layer = 0;
    bool mask = false;
    // At the top of each turn, at is the dot before the next "subMaps." and current is the path
    // above it, so the slot is judged by its parent's kind. With a composite at maps.1 and a mask
    // in its slot 1, maps.1.subMaps.1.subMaps.1 first sets layer 2, then mask.
    while (at != std::string_view::npos) {
      const int slot = LeadingNumber(path.substr(at + 9));
      const std::string& parent = KindOf(current);
      if (parent == "composite") layer = slot + 1;
      if (parent == "mask" && slot == 1) mask = true;
      const std::size_t next = path.find('.', at + 9);
      current = std::string(path.substr(0, next));
      at = next;
    }
    std::string label(RoleOf(number));
    // Maps without a role would all read "map"; the host's number keeps them apart, as in "map 4".
    if (number != 1 && RoleOf(number) == "map") label += ' ' + std::to_string(number);
    // A diffuse texture outside any composite counts as layer 1 and reads "texture 1". The
    // composite itself stays plain "texture", as it holds the layers.
    if (number == 1 && layer == 0 && KindOf(current) != "composite") layer = 1;
    if (layer > 0) label += ' ' + std::to_string(layer);
    if (mask) label += " mask";
    return label;
  }

 private:
  const std::string& KindOf(const std::string& path) const {
    // Static, because a reference to it is returned; an unknown path then matches no kind.
    static const std::string none;
    const auto found = kinds_.find(path);
    return found == kinds_.end() ? none : found->second;
  }

  std::map<std::string, std::string> kinds_;
};

// A map's own value: its words, and its value made readable.
std::pair<std::string, std::string> MapValue(std::string_view rest, const std::string& value) {
  double number = 0;
  if (rest == "fileName") return {"file", value};
  // An angle of 1.5708 shows as "1.571 rad (90°)". One that does not parse falls through to the
  // general case below and is shown as it came.
  if (rest == "coords.angle" && ParseNumber(value, number))
    return {"angle", Number(number) + " rad (" + Number(number * 180 / kPi) + "\u00b0)"};
  if (rest == "output.invert") return {"inverted", value == "0" ? "no" : "yes"};
  // Slots count from 0 in the key and from 1 in the label: "colors.0" is "colour 1".
  if (rest.starts_with("colors."))
    return {"colour " + std::to_string(LeadingNumber(rest.substr(7)) + 1), value};
  if (rest.starts_with("values."))
    return {"value " + std::to_string(LeadingNumber(rest.substr(7)) + 1), value};
  if (rest.starts_with("coords.")) rest.remove_prefix(7);
  return {Words(rest), value};
}

// The second of a u and v pair, which joins the first's row.
struct Pair {
  std::string_view first, second, label, separator;
};
constexpr Pair kPairs[] = {
    {"coords.uScale", "coords.vScale", "scale", " \u00d7 "},
    {"coords.uOffset", "coords.vOffset", "offset", ", "},
};

// Keys outside the table are split into words, so "shininessStrength" reads "shininess strength".
std::string TopLabel(const std::string& key) {
  static const std::map<std::string, std::string, std::less<>> kLabels = {
      {"ambient", "ambient colour"},      {"diffuse", "diffuse colour"},
      {"specular", "specular colour"},    {"fourthColor", "fourth colour"},
      {"falloffFlag", "falloff inwards"}, {"selfIllumination", "self-illumination"},
  };
  const auto found = kLabels.find(key);
  return found != kLabels.end() ? found->second : Words(key);
}

// Values under these keys are shown as percentages, 0.25 as "25 %".
bool IsFraction(std::string_view key) {
  return key == "shininess" || key == "shininessStrength" || key == "selfIllumination" ||
         key == "opacity" || key == "falloffAmount";
}

}  // namespace

ValueList ReadableValues(const ValueList& hostValues) {
  const Labeller labeller(hostValues);
  ValueList out;
  std::map<std::string, std::size_t> pairRows;  // "maps.1|scale" -> row
  for (const auto& [key, value] : hostValues) {
    std::string_view map, rest;
    if (key.starts_with("mapAmounts.")) {
      // "mapAmounts.1" is rebuilt as "maps.1", so an amount carries the same label as its map.
      out.emplace_back(labeller.MapLabel("maps." + key.substr(11)) + ": amount", Percent(value));
    } else if (SplitMapKey(key, map, rest)) {
      const std::string prefix = labeller.MapLabel(map) + ": ";
      const Pair* pair = nullptr;
      for (const Pair& p : kPairs) {
        if (rest == p.first || rest == p.second) pair = &p;
      }
      if (pair == nullptr) {
        auto [words, shown] = MapValue(rest, value);
        out.emplace_back(prefix + words, std::move(shown));
        continue;
      }
      // Keyed by path, not by label, so two maps that happen to share a label keep separate rows.
      const std::string row = std::string(map) + '|' + std::string(pair->label);
      // Remembers an index, not a pointer, because out may reallocate as it grows. For a new row
      // that index is the one the emplace_back below fills.
      const auto [place, added] = pairRows.try_emplace(row, out.size());
      if (added) {
        out.emplace_back(prefix + std::string(pair->label), value);
      } else {
        // u first, whichever came first.
        std::string& shown = out[place->second].second;
        // uScale 4 and vScale 2 give "4 × 2" in either order. If only one half is present, its row
        // keeps the single value.
        shown = rest == pair->first ? value + std::string(pair->separator) + shown
                                    : shown + std::string(pair->separator) + value;
      }
    } else {
      out.emplace_back(TopLabel(key), IsFraction(key) ? Percent(value) : value);
    }
  }
  return out;
}
