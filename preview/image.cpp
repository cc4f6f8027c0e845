// Pixel storage and byte conversion.
#include "preview/image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Colours pass between floats in 0..1 and bytes here, and pixels are written into images whose
// rows lie packed, four bytes a pixel. Blit and BlendPixel drop what falls beyond the target's
// right and bottom edges, so callers need not clip there first.
uint8_t ToByte(float v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f));
}

}  // namespace

Image::Image(uint32_t w, uint32_t h, Rgba fill)
    : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4) {
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = fill.r;
    pixels[i + 1] = fill.g;
    pixels[i + 2] = fill.b;
    pixels[i + 3] = fill.a;
  }
}

Rgba ToRgba(Color c) {
  return {ToByte(c.r), ToByte(c.g), ToByte(c.b), 255};
}

Color ToColor(const uint8_t* pixel) {
  return {pixel[0] / 255.0f, pixel[1] / 255.0f, pixel[2] / 255.0f};
}

void Blit(const Image& source, Image& target, uint32_t x, uint32_t y) {
  // Besides skipping a copy that lies outside, this keeps the unsigned target.width - x below from
  // wrapping round.
  if (x >= target.width || y >= target.height) return;
  const uint32_t w = std::min(source.width, target.width - x);
  const uint32_t h = std::min(source.height, target.height - y);
  for (uint32_t row = 0; row < h; ++row) {
    std::memcpy(target.At(x, y + row), source.At(0, row), static_cast<std::size_t>(w) * 4);
  }
}

void BlendPixel(Image& image, uint32_t x, uint32_t y, Rgba color, float alpha) {
  // Written as !(alpha > 0) so that a NaN alpha is rejected too.
  if (x >= image.width || y >= image.height || !(alpha > 0)) return;
  uint8_t* p = image.At(x, y);
  const float a = Clamp01(alpha);
  const uint8_t in[] = {color.r, color.g, color.b};
  for (int i = 0; i < 3; ++i) {
    // Byte 100 blended towards 200 by 0.25 gives 125; the pixel's own alpha byte stays as it was.
    p[i] = static_cast<uint8_t>(std::lround(p[i] + (in[i] - p[i]) * a));
  }
}
