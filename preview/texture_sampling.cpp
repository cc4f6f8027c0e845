// Bitmap sampling: coordinate transform, repeat, bilinear filtering, a small
// blur kernel and the output's invert.
#include "preview/texture_sampling.h"

#include <cmath>

#include "textures/texture_image.h"

namespace {

// Squares of the missing-file placeholder per repeat of the map.
constexpr float kPlaceholderSquares = 4;
// Blur: the coordinate generator's blur of 1 means a sharp image; each unit
// above it widens the kernel by this much of the map.
constexpr float kBlurRadiusPerUnit = 0.05f;

float Repeat(float t) {
  return t - std::floor(t);
}

Color Texel(const TextureImage& image, int64_t x, int64_t y, float& alpha) {
  const int64_t w = image.width, h = image.height;
  x = ((x % w) + w) % w;
  y = ((y % h) + h) % h;
  const uint8_t* p = &image.rgba[static_cast<std::size_t>((y * w + x) * 4)];
  alpha = p[3] / 255.0f;
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

// Bilinear filtering of the repeating image; row 0 of the image is v = 0.
TextureSample Bilinear(const TextureImage& image, float mu, float mv) {
  const float fx = Repeat(mu) * static_cast<float>(image.width) - 0.5f;
  const float fy = Repeat(mv) * static_cast<float>(image.height) - 0.5f;
  const auto x0 = static_cast<int64_t>(std::floor(fx));
  const auto y0 = static_cast<int64_t>(std::floor(fy));
  const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
  float a00, a10, a01, a11;
  const Color c00 = Texel(image, x0, y0, a00), c10 = Texel(image, x0 + 1, y0, a10);
  const Color c01 = Texel(image, x0, y0 + 1, a01), c11 = Texel(image, x0 + 1, y0 + 1, a11);
  TextureSample s;
  s.color = Lerp(Lerp(c00, c10, tx), Lerp(c01, c11, tx), ty);
  s.coverage = Lerp(Lerp(a00, a10, tx), Lerp(a01, a11, tx), ty);
  return s;
}

TextureSample Placeholder(float mu, float mv) {
  const auto i = static_cast<int64_t>(std::floor(Repeat(mu) * kPlaceholderSquares));
  const auto j = static_cast<int64_t>(std::floor(Repeat(mv) * kPlaceholderSquares));
  const bool light = (i + j) % 2 == 0;
  return {light ? kPlaceholderLight : kPlaceholderDark, 1, light ? 1.0f : 0.0f};
}

TextureSample SampleAt(const PreviewMap& map, float mu, float mv) {
  if (map.image == nullptr) return Placeholder(mu, mv);
  TextureSample s = Bilinear(*map.image, mu, mv);
  // Alpha source 0 takes the image's alpha; the others ignore it.
  if (map.alphaSource != 0) s.coverage = 1;
  return s;
}

}  // namespace

void TransformCoordinates(const PreviewMap& map, float u, float v, float& mu, float& mv) {
  // Rotate about the map's centre, then scale (tiles per surface unit) and
  // shift by the offsets: the usual order of a UV coordinate generator.
  const float cu = u - 0.5f, cv = v - 0.5f;
  const float c = std::cos(map.angle), s = std::sin(map.angle);
  const float ru = c * cu - s * cv, rv = s * cu + c * cv;
  mu = ru * map.uScale + 0.5f + map.uOffset;
  mv = rv * map.vScale + 0.5f + map.vOffset;
}

TextureSample SampleBitmap(const PreviewMap& map, float u, float v) {
  float mu, mv;
  TransformCoordinates(map, u, v, mu, mv);
  if (!std::isfinite(mu) || !std::isfinite(mv)) mu = mv = 0;
  TextureSample s = SampleAt(map, mu, mv);
  const float radius = std::max(0.0f, map.blur - 1) * kBlurRadiusPerUnit + map.blurOffset;
  if (radius > 0 && std::isfinite(radius) && map.image != nullptr) {
    // A five-tap kernel: the centre and four diagonal neighbours.
    const float r = std::min(radius, 0.5f);
    const float du[] = {-r, r, -r, r}, dv[] = {-r, -r, r, r};
    for (int k = 0; k < 4; ++k) {
      const TextureSample tap = SampleAt(map, mu + du[k], mv + dv[k]);
      s.color = s.color + tap.color;
      s.coverage += tap.coverage;
    }
    s.color = s.color * 0.2f;
    s.coverage *= 0.2f;
  }
  if (map.invert) s.color = Gray(1) - Clamped(s.color);
  return s;
}
