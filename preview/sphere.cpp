// Ray-sphere geometry for an orthographic camera: the view ray through a
// pixel centre is parallel to z, so the hit point follows from the distance
// to the swatch centre alone.
#include "preview/sphere.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Spherical coordinates: u goes once around the vertical axis starting
// behind the sphere (u = 0.5 faces the viewer), v runs from the top pole (0)
// to the bottom pole (1).
void SphericalCoordinates(Vec3 n, float& u, float& v) {
  u = 0.5f + std::atan2(n.x, n.z) / (2 * kPi);
  v = 0.5f - std::asin(std::clamp(n.y, -1.0f, 1.0f)) / kPi;
}

}  // namespace

SphereHit HitSphere(int x, int y, int size) {
  SphereHit hit;
  const float radius = kSphereRadiusFraction * static_cast<float>(size);
  const float centre = 0.5f * static_cast<float>(size);
  const float dx = (static_cast<float>(x) + 0.5f - centre) / radius;
  const float dy = (centre - static_cast<float>(y) - 0.5f) / radius;
  const float distance = std::sqrt(dx * dx + dy * dy);
  // Edge antialiasing: the part of the pixel inside the rim, taken as the
  // signed distance to the circle in pixels.
  hit.coverage = Clamp01(0.5f + (1.0f - distance) * radius);
  if (hit.coverage <= 0) return hit;
  // Rim pixels are shaded at the nearest point inside the disc.
  const float scale = distance > 0.999f ? 0.999f / distance : 1.0f;
  const float px = dx * scale, py = dy * scale;
  hit.normal = Normalized({px, py, std::sqrt(std::max(0.0f, 1 - px * px - py * py))});
  SphericalCoordinates(hit.normal, hit.u, hit.v);
  hit.tangent = Normalized({hit.normal.z, 0, -hit.normal.x});
  // tangent x normal points down the sphere, the way v grows.
  const Vec3 t = hit.tangent, n = hit.normal;
  hit.bitangent = {t.y * n.z - t.z * n.y, t.z * n.x - t.x * n.z, t.x * n.y - t.y * n.x};
  return hit;
}

Vec3 FacetNormal(Vec3 normal) {
  const float longitudeStep = 2 * kPi / kFlatLongitudes;
  const float latitudeStep = kPi / kFlatLatitudes;
  const float longitude = std::atan2(normal.x, normal.z);
  const float latitude = std::asin(std::clamp(normal.y, -1.0f, 1.0f));
  const float lq = (std::floor(longitude / longitudeStep) + 0.5f) * longitudeStep;
  const float bq = (std::floor(latitude / latitudeStep) + 0.5f) * latitudeStep;
  return {std::cos(bq) * std::sin(lq), std::sin(bq), std::cos(bq) * std::cos(lq)};
}

void PixelOfNormal(Vec3 normal, int size, float& x, float& y) {
  const float radius = kSphereRadiusFraction * static_cast<float>(size);
  const float centre = 0.5f * static_cast<float>(size);
  x = centre + normal.x * radius;
  y = centre - normal.y * radius;
}
