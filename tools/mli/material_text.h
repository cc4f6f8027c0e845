// The readable form of a material: one block per material with its name,
// colours, percentages, the flags that are set and every map in use.
#pragma once

#include <cstdint>
#include <ostream>

#include "materials/material_record.h"

void PrintMaterialText(std::ostream& out, uint32_t index, const MaterialRecord& material);
