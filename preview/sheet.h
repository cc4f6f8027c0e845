// A swatch sheet: the swatches of one or more libraries in a grid, each
// labelled with its index and name, under a heading per library. Swatches
// are rendered in parallel, each into its own cell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "preview/image.h"
#include "preview/swatch_material.h"

// Limits that keep a request within memory: a swatch side, and the whole
// sheet (256 MiB of pixels).
constexpr int kMinSwatchSize = 16;
constexpr int kMaxSwatchSize = 1024;
constexpr uint64_t kMaxSheetPixels = 64ull * 1024 * 1024;
constexpr uint32_t kMaxSheetSide = 65535;

struct SheetSection {
  std::string heading;  // e.g. the library's file name
  std::vector<SwatchMaterial> materials;
};

struct SheetOptions {
  int swatchSize = 128;
  int columns = 0;       // 0: chosen from the number of swatches
  unsigned threads = 0;  // 0: one per hardware thread
};

struct SheetLayout {
  int columns = 1;
  int cellWidth = 0, cellHeight = 0, headingHeight = 0, labelHeight = 0;
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> sectionTops;  // y of each heading
};

SheetLayout LayOutSheet(const std::vector<SheetSection>& sections, const SheetOptions& options);
// The same from the number of swatches in each section: known before any
// texture is decoded or swatch drawn.
SheetLayout LayOutSheet(const std::vector<std::size_t>& counts, const SheetOptions& options);

// Empty when the sheet fits the limits, else why not.
std::string SheetSizeError(const SheetLayout& layout);
// Empty when the sheet of these sections fits, else why not and what would
// do instead: the largest --size that fits, --select, a page.
std::string SheetRefusal(const std::vector<std::size_t>& counts, const SheetOptions& options);

Image RenderSheet(const std::vector<SheetSection>& sections, const SheetOptions& options);

// The swatches alone, in order.
std::vector<Image> RenderSwatches(const std::vector<SwatchMaterial>& materials, int size,
                                  unsigned threads);
