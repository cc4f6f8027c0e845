// The procedural map's file name: it ends in ".sxp", in any letter case.
#include "materials/procedural_map.h"

#include <algorithm>

bool IsProceduralMapName(std::string_view fileName) {
  static constexpr std::string_view kProcedural = ".sxp";
  if (fileName.size() < kProcedural.size()) return false;
  const std::string_view tail = fileName.substr(fileName.size() - kProcedural.size());
  return std::equal(tail.begin(), tail.end(), kProcedural.begin(), [](char c, char lower) {
    return (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == lower;
  });
}
