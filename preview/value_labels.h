// The values of a host material as a person reads them on the library page:
// "texture 1: file", "texture 1: scale" (4 x 4), "bump: amount" (350 %),
// "shininess strength", instead of the report's paths such as
// "maps.1.subMaps.0.subMaps.0.coords.uScale".
#pragma once

#include <string>
#include <utility>
#include <vector>

using ValueList = std::vector<std::pair<std::string, std::string>>;

// `hostValues`: the flattened report of one material (SwatchMaterial's).
// Rows keep the order of their first value; a pair of u and v values is
// one row.
ValueList ReadableValues(const ValueList& hostValues);
