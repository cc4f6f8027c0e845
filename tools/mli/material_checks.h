// The value checks on a material record that `mli check` reports and the
// materials listing flags: percentages outside 0 to 100 (a transparency may
// be negative, the sign flag makes it so) and a map with an amount but no
// file name.
#pragma once

#include <string>
#include <vector>

#include "materials/material_record.h"

struct MaterialProblem {
  std::string field;    // "transparency", "bumpMap.amount"
  std::string message;  // "150 % is outside 0 to 100 %"
};

std::vector<MaterialProblem> FindMaterialProblems(const MaterialRecord& material);
