// Sheet layout and composition. Cells are rendered in parallel straight into
// the sheet (each thread writes only its own cell); labels and headings are
// drawn afterwards on one thread.
#include "preview/sheet.h"

#include <algorithm>
#include <cmath>

#include "preview/label_font.h"
#include "preview/parallel.h"
#include "preview/swatch_renderer.h"

namespace {

// Free pixels on each side of a swatch inside its cell. LayOutSheet counts them twice per axis and
// RenderSheet shifts by them once, so the two must stay in step.
constexpr int kPadding = 4;
constexpr float kHeadingPixels = 16;
constexpr Rgba kSheetBackground{246, 246, 246, 255};

// A tenth of the swatch side, held between 10 and 16 pixels: 128 gives 12.8, sides up to 100 give
// 10, and sides from 160 give 16.
float LabelPixels(int swatchSize) {
  return std::clamp(static_cast<float>(swatchSize) / 10.0f, 10.0f, 16.0f);
}

// The square root rounded up makes the grid about as many columns wide as it has rows, with at
// least 4: 10 swatches give 4 columns, 17 give 5.
int DefaultColumns(std::size_t count) {
  const auto root = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
  return std::max(4, root);
}

// Appended piece by piece: GCC 12 at -O3 misreports `" " + std::string`.
std::string LabelOf(const SwatchMaterial& material) {
  std::string label = "#";
  label += std::to_string(material.index);
  label += ' ';
  label += material.name;
  return label;
}

// One swatch's place: the top left corner of its cell in sheet pixels, padding included. The
// material is only pointed to, so the sections must outlive the cells.
struct Cell {
  const SwatchMaterial* material;
  uint32_t x, y;
};

// Fills each section's grid row by row: with 4 columns, material 5 lands in column 1 of row 1. The
// layout must have been made from these same sections, because sectionTops is read by section
// index.
std::vector<Cell> CellsOf(const std::vector<SheetSection>& sections, const SheetLayout& layout) {
  std::vector<Cell> cells;
  for (std::size_t s = 0; s < sections.size(); ++s) {
    const uint32_t top = layout.sectionTops[s] + static_cast<uint32_t>(layout.headingHeight);
    for (std::size_t i = 0; i < sections[s].materials.size(); ++i) {
      const auto col = static_cast<uint32_t>(i % static_cast<std::size_t>(layout.columns));
      const auto row = static_cast<uint32_t>(i / static_cast<std::size_t>(layout.columns));
      cells.push_back({&sections[s].materials[i], col * static_cast<uint32_t>(layout.cellWidth),
                       top + row * static_cast<uint32_t>(layout.cellHeight)});
    }
  }
  return cells;
}

}  // namespace

// Reduces the sections to their counts, so a sheet that is drawn gets the same layout as one
// measured beforehand from counts alone.
SheetLayout LayOutSheet(const std::vector<SheetSection>& sections, const SheetOptions& options) {
  std::vector<std::size_t> counts;
  for (const SheetSection& section : sections) counts.push_back(section.materials.size());
  return LayOutSheet(counts, options);
}

SheetLayout LayOutSheet(const std::vector<std::size_t>& counts, const SheetOptions& options) {
  SheetLayout layout;
  // Starting at 1 keeps the column count above zero when there are no swatches at all; the row
  // count below divides by it.
  std::size_t widest = 1;
  for (const std::size_t count : counts) widest = std::max(widest, count);
  const int wanted = options.columns > 0 ? options.columns : DefaultColumns(widest);
  // Columns that even the fullest section could not fill are dropped: 3 swatches would get 4
  // columns by default but end up with 3.
  layout.columns =
      static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(wanted), widest));
  // The line is 1.3 times the text size, rounded up. A 128 pixel swatch has a label height of 17
  // (12.8 * 1.3 = 16.64), so its cell is 136 wide and 128 + 17 + 8 = 153 high.
  layout.labelHeight = static_cast<int>(std::ceil(LabelPixels(options.swatchSize) * 1.3f));
  layout.cellWidth = options.swatchSize + 2 * kPadding;
  layout.cellHeight = options.swatchSize + layout.labelHeight + 2 * kPadding;
  layout.headingHeight = static_cast<int>(kHeadingPixels * 1.6f) + kPadding;
  // Wide enough for a heading even with one narrow column.
  const uint64_t width = std::max<uint64_t>(
      240, static_cast<uint64_t>(layout.columns) * static_cast<uint64_t>(layout.cellWidth));
  // Summed in 64 bits and capped when stored, so a huge sheet cannot wrap round to a small height
  // that would pass SheetSizeError.
  uint64_t height = 0;
  for (const std::size_t count : counts) {
    layout.sectionTops.push_back(static_cast<uint32_t>(std::min<uint64_t>(height, UINT32_MAX)));
    // Rounds up, so 5 swatches in 4 columns take 2 rows. An empty section still takes one row.
    const std::size_t rows =
        std::max<std::size_t>(1, (count + layout.columns - 1) / layout.columns);
    height += static_cast<uint64_t>(layout.headingHeight) +
              rows * static_cast<uint64_t>(layout.cellHeight);
  }
  layout.width = static_cast<uint32_t>(std::min<uint64_t>(width, UINT32_MAX));
  layout.height = static_cast<uint32_t>(std::min<uint64_t>(height, UINT32_MAX));
  return layout;
}

// Both sides and the total have to fit: 65535 x 65535 passes the side limit but is far beyond the
// pixel limit. The product is taken in 64 bits, which holds even two sides capped at UINT32_MAX.
std::string SheetSizeError(const SheetLayout& layout) {
  const uint64_t pixels = static_cast<uint64_t>(layout.width) * layout.height;
  if (layout.width <= kMaxSheetSide && layout.height <= kMaxSheetSide &&
      pixels <= kMaxSheetPixels) {
    return "";
  }
  return "a sheet of " + std::to_string(layout.width) + " x " + std::to_string(layout.height) +
         " pixels is larger than allowed (" + std::to_string(kMaxSheetSide) + " a side, " +
         std::to_string(kMaxSheetPixels / (1024 * 1024)) + " Mpixels in all)";
}

// Works from layouts alone, without drawing anything. The advice after the reason depends on what
// could help: a size is named only if one fits, and fewer files only if there are several
// sections.
std::string SheetRefusal(const std::vector<std::size_t>& counts, const SheetOptions& options) {
  std::string refusal = SheetSizeError(LayOutSheet(counts, options));
  if (refusal.empty()) return refusal;
  // The sheet grows with the size: the largest that fits is found by halving.
  SheetOptions smaller = options;
  // Stays 0 when even kMinSwatchSize is too large, or when the requested size is already the
  // minimum and the loop never runs.
  int fits = 0;
  // The requested size has just failed, so the search ends one below it. Halving works because the
  // column count does not depend on the swatch size: a larger swatch never makes a smaller sheet.
  for (int low = kMinSwatchSize, high = options.swatchSize - 1; low <= high;) {
    smaller.swatchSize = low + (high - low) / 2;
    if (SheetSizeError(LayOutSheet(counts, smaller)).empty()) {
      fits = smaller.swatchSize;
      low = smaller.swatchSize + 1;
    } else {
      high = smaller.swatchSize - 1;
    }
  }
  refusal += "; ";
  if (fits > 0) refusal += "--size " + std::to_string(fits) + " fits, or ";
  if (counts.size() > 1) refusal += "give fewer files per sheet, ";
  return refusal + "draw fewer with --select, or write a page of any size with --html";
}

// Allocates whatever size the layout gives; the limits are checked separately, by SheetSizeError.
Image RenderSheet(const std::vector<SheetSection>& sections, const SheetOptions& options) {
  const SheetLayout layout = LayOutSheet(sections, options);
  Image sheet(layout.width, layout.height, kSheetBackground);
  const std::vector<Cell> cells = CellsOf(sections, layout);
  ParallelFor(cells.size(), options.threads, [&](std::size_t i) {
    const Image swatch = RenderSwatch(*cells[i].material, options.swatchSize);
    Blit(swatch, sheet, cells[i].x + kPadding, cells[i].y + kPadding);
  });
  const TextStyle label{LabelPixels(options.swatchSize), {30, 30, 30, 255}};
  for (const Cell& cell : cells) {
    // The text starts 2 pixels below the swatch, inside the label height the layout reserved.
    DrawText(sheet, static_cast<int>(cell.x) + kPadding,
             static_cast<int>(cell.y) + kPadding + options.swatchSize + 2, options.swatchSize,
             LabelOf(*cell.material), label);
  }
  const TextStyle heading{kHeadingPixels, {0, 0, 0, 255}};
  for (std::size_t s = 0; s < sections.size(); ++s) {
    std::string text = sections[s].heading;
    if (sections[s].materials.empty()) text += " (no materials)";
    DrawText(sheet, kPadding, static_cast<int>(layout.sectionTops[s]) + kPadding,
             static_cast<int>(layout.width) - 2 * kPadding, text, heading);
  }
  return sheet;
}

// The vector has its full length before the threads start, so each one assigns its own element and
// the order matches the materials whichever finishes first.
std::vector<Image> RenderSwatches(const std::vector<SwatchMaterial>& materials, int size,
                                  unsigned threads) {
  std::vector<Image> out(materials.size());
  ParallelFor(materials.size(), threads,
              [&](std::size_t i) { out[i] = RenderSwatch(materials[i], size); });
  return out;
}
