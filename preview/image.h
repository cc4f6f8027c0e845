// An 8-bit RGBA image in memory, rows top first, and the few operations the
// sheet needs: filling, copying one image into another, and conversion of
// renderer colours to bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "preview/vec.h"

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct Image {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4

  Image() = default;
  Image(uint32_t w, uint32_t h, Rgba fill = {});
  uint8_t* At(uint32_t x, uint32_t y) {
    return &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
  }
  const uint8_t* At(uint32_t x, uint32_t y) const {
    return &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
  }
};

// A colour in 0..1 as bytes; out-of-range and non-finite values are clamped
// (a non-finite channel becomes 0).
Rgba ToRgba(Color c);
Color ToColor(const uint8_t* pixel);

// Copies `source` into `target` with its top-left corner at (x, y), clipped.
void Blit(const Image& source, Image& target, uint32_t x, uint32_t y);

// Blends `color` over the pixel by `alpha` (0..1).
void BlendPixel(Image& image, uint32_t x, uint32_t y, Rgba color, float alpha);
