// The readable form of a material: one block per material with its name,
// colours, percentages, what the shading and tint modes mean, the flags
// that are set, every map in use, and a note on each value `mli check`
// would report. Numbers have six significant digits. Each block begins
// with the blank line that sets it apart from what comes before.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "materials/material_record.h"
#include "writer/output_buffer.h"

// Prints the blocks of one listing.
class MaterialTextPrinter {
 public:
  explicit MaterialTextPrinter(OutputBuffer& out) : out_(out) {}
  void Print(uint32_t index, const MaterialRecord& material);

 private:
  void PrintMap(std::string_view name, const MapRecord& map);
  void PrintScalars(const MaterialRecord& material);

  OutputBuffer& out_;
};
