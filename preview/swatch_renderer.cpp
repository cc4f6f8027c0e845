// Per-pixel rendering of a swatch: geometry, then shading, then the blend
// over the background at the sphere's rim.
#include "preview/swatch_renderer.h"

#include <cmath>
#include <numbers>

#include "preview/shading.h"
#include "preview/sphere.h"

namespace {

// Wire frame: lines every 15 degrees of longitude and latitude.
constexpr float kWireStep = std::numbers::pi_v<float> / 12;

// How much of a pixel the nearest wire covers, `width` pixels wide.
float WireCoverage(const SphereHit& hit, float width, int size) {
  const float longitude = std::atan2(hit.normal.x, hit.normal.z);
  const float latitude = std::asin(std::clamp(hit.normal.y, -1.0f, 1.0f));
  auto distance = [](float angle) {
    const float t = angle / kWireStep;
    return std::fabs(t - std::round(t)) * kWireStep;
  };
  const float radius = kSphereRadiusFraction * static_cast<float>(size);
  // Angles to pixels: a latitude step is radius pixels per radian; a
  // longitude step shrinks with the circle of latitude.
  const float dLat = distance(latitude) * radius;
  const float dLon = distance(longitude) * radius * std::cos(latitude);
  const float d = std::min(dLat, dLon);
  const float half = std::clamp(width, 1.0f, 16.0f) * 0.5f;
  return Clamp01(half + 0.5f - d);
}

Color ShadePixel(const SwatchMaterial& material, const SphereHit& hit, Color background) {
  const SurfaceValues surface = SurfaceAt(material, hit);
  const Color lit = ShadeSurface(material, surface);
  return OverBackground(material, surface, lit, background);
}

}  // namespace

Color CheckerAt(int x, int y, int size) {
  const int square = std::max(1, size / kCheckerSquares);
  return Gray((x / square + y / square) % 2 == 0 ? kCheckerLight : kCheckerDark);
}

Image RenderSwatch(const SwatchMaterial& material, int size) {
  Image image(static_cast<uint32_t>(size), static_cast<uint32_t>(size));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const Color background = CheckerAt(x, y, size);
      const SphereHit hit = HitSphere(x, y, size);
      Color out = background;
      if (hit.coverage > 0) {
        float coverage = hit.coverage;
        if (material.wireFrame) coverage *= WireCoverage(hit, material.wireSize, size);
        if (coverage > 0) out = Lerp(background, ShadePixel(material, hit, background), coverage);
      }
      const Rgba rgba = ToRgba(out);
      uint8_t* p = image.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
      p[0] = rgba.r;
      p[1] = rgba.g;
      p[2] = rgba.b;
      p[3] = 255;
    }
  }
  return image;
}
