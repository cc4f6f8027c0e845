// The readable form of a material: one block per material with its name,
// colours, percentages, what the shading and tint modes mean, the flags
// that are set, every map in use, and a note on each value `mli check`
// would report. Numbers have six significant digits.
#pragma once

#include <cstdint>

#include "materials/material_record.h"
#include "writer/output_buffer.h"

void PrintMaterialText(OutputBuffer& out, uint32_t index, const MaterialRecord& material);
