// The readable form of a material: one block per material with its name,
// colours, percentages, what the shading and tint modes mean, the flags
// that are set, every map in use, and a note on each value `mli check`
// would report. Numbers have six significant digits. Each block begins
// with the blank line that sets it apart from what comes before.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "materials/material_record.h"
#include "tools/mli/map_text_memo.h"
#include "tools/mli/value_texts.h"
#include "writer/output_buffer.h"

// Prints the blocks of one listing. Materials of a library mostly share
// their map settings, so the lines of each map after its first are kept
// while the next material's map has the same values.
class MaterialTextPrinter {
 public:
  explicit MaterialTextPrinter(OutputBuffer& out) : out_(out), texts_(ListingValueTexts::Get()) {}
  void Print(uint32_t index, const MaterialRecord& material);

 private:
  void PrintMap(std::size_t slot, std::string_view name, const MapRecord& map);
  void PrintScalars(const MaterialRecord& material);

  OutputBuffer& out_;
  const ListingValueTexts& texts_;
  std::array<MapTextMemo, 16> maps_;
};
