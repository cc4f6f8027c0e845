// The value checks on a material record that `mli check` reports and the
// materials listing flags: percentages outside 0 to 100 (a transparency may
// be negative, the sign flag makes it so) and a map with an amount but no
// file name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "materials/material_record.h"

struct MaterialProblem {
  std::string field;    // "transparency", "bumpMap.amount"
  std::string message;  // "150 % is outside 0 to 100 %"
};

std::vector<MaterialProblem> FindMaterialProblems(const MaterialRecord& material);

// What the commands ask of every map of every material, found in one pass
// over the record: nearly every material passes and uses two or three of
// its sixteen maps, so the rest is then done for those alone. Bit i stands
// for kMaterialMaps[i].
struct MaterialScan {
  uint32_t named = 0;  // maps with a file name
  uint32_t inUse = 0;  // maps with a file name, extra data or an amount
  bool passes = true;  // FindMaterialProblems would find nothing
};
MaterialScan ScanMaterial(const MaterialRecord& material);
