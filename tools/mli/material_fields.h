// The sixteen map records of a material, named and in field order, for the
// commands that walk them.
#pragma once

#include <array>
#include <string_view>

#include "materials/material_record.h"

struct NamedMap {
  const char* name;
  MapRecord MaterialRecord::*map;
};

// The reflection map's automatic-reflection fields stand between it and its
// mask; writers that keep field order put them after "reflectionMap".
inline constexpr std::array<NamedMap, 16> kMaterialMaps = {{
    {"texture1", &MaterialRecord::texture1},
    {"texture1Mask", &MaterialRecord::texture1Mask},
    {"texture2", &MaterialRecord::texture2},
    {"texture2Mask", &MaterialRecord::texture2Mask},
    {"opacityMap", &MaterialRecord::opacityMap},
    {"opacityMask", &MaterialRecord::opacityMask},
    {"bumpMap", &MaterialRecord::bumpMap},
    {"bumpMask", &MaterialRecord::bumpMask},
    {"specularMap", &MaterialRecord::specularMap},
    {"specularMask", &MaterialRecord::specularMask},
    {"shininessMap", &MaterialRecord::shininessMap},
    {"shininessMask", &MaterialRecord::shininessMask},
    {"selfIllumMap", &MaterialRecord::selfIllumMap},
    {"selfIllumMask", &MaterialRecord::selfIllumMask},
    {"reflectionMap", &MaterialRecord::reflectionMap},
    {"reflectionMask", &MaterialRecord::reflectionMask},
}};

// The maps' field names with their lengths, made once.
inline constexpr std::array<std::string_view, kMaterialMaps.size()> kMapNames = [] {
  std::array<std::string_view, kMaterialMaps.size()> names;
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = kMaterialMaps[i].name;
  return names;
}();

// The material's own percentages, in the order the listing and the checks
// name them; a transparency may be negative (the sign flag makes it so).
struct PercentField {
  std::string_view name;
  float MaterialRecord::*value;
  bool signedAllowed;
};
inline constexpr std::array<PercentField, 6> kMaterialPercents = {{
    {"shininess", &MaterialRecord::shininess, false},
    {"shininessStrength", &MaterialRecord::shininessStrength, false},
    {"reflectionBlur", &MaterialRecord::reflectionBlur, false},
    {"transparency", &MaterialRecord::transparency, true},
    {"falloff", &MaterialRecord::falloff, false},
    {"selfIllumination", &MaterialRecord::selfIllumination, false},
}};
