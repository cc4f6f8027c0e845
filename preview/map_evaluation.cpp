// Combining maps. Each combination rule is written once here; docs/preview.md
// lists them with the reasoning.
#include "preview/map_evaluation.h"

#include <cmath>
#include <numbers>

#include "preview/texture_sampling.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

const PreviewMap* SubMap(const PreviewMap& map, int32_t index) {
  const auto found = map.subMaps.find(index);
  return found == map.subMaps.end() ? nullptr : &found->second;
}

Color ColorOf(const PreviewMap& map, int32_t index, Color fallback) {
  const auto found = map.colors.find(index);
  return found == map.colors.end() ? fallback : found->second;
}

// A reflection bitmap is a latitude-longitude environment image: u around
// the vertical axis (0.5 straight behind the viewer), v from zenith to nadir.
void EnvironmentCoordinates(Vec3 r, float& u, float& v) {
  u = 0.5f + std::atan2(r.x, -r.z) / (2 * kPi);
  v = std::acos(std::clamp(r.y, -1.0f, 1.0f)) / kPi;
}

MapValue Bitmap(const PreviewMap& map, const MapPoint& point) {
  float u = point.u, v = point.v;
  if (map.reflectionFlag != 0) EnvironmentCoordinates(point.reflection, u, v);
  const TextureSample s = SampleBitmap(map, u, v);
  return {s.color, s.coverage, s.placeholder};
}

// Tint: the red, green and blue of the sub-map select colours 0, 1 and 2.
MapValue Tint(const PreviewMap& map, const MapPoint& point) {
  const PreviewMap* sub = SubMap(map, 0);
  if (sub == nullptr) return {Gray(0), 0};
  const MapValue in = EvaluateMap(*sub, point);
  const Color out = ColorOf(map, 0, {1, 0, 0}) * in.color.r +
                    ColorOf(map, 1, {0, 1, 0}) * in.color.g +
                    ColorOf(map, 2, {0, 0, 1}) * in.color.b;
  return {out, in.coverage, in.placeholder};
}

// Mix: colour 0 where the mixing map (sub-map 2) is black, colour 1 where white.
MapValue Mix(const PreviewMap& map, const MapPoint& point) {
  const PreviewMap* mixer = SubMap(map, 2);
  const MapValue m = mixer != nullptr ? EvaluateMap(*mixer, point) : MapValue{Gray(0.5f), 1, 0};
  const float t = Clamp01(Luminance(m.color));
  return {Lerp(ColorOf(map, 0, Gray(0)), ColorOf(map, 1, Gray(1)), t), 1, m.placeholder};
}

// Mask: the masked map (sub-map 0) is there as much as the mask (sub-map 1) is bright.
MapValue Mask(const PreviewMap& map, const MapPoint& point) {
  const PreviewMap* masked = SubMap(map, 0);
  if (masked == nullptr) return {Gray(0), 0};
  MapValue out = EvaluateMap(*masked, point);
  if (const PreviewMap* mask = SubMap(map, 1)) {
    const MapValue m = EvaluateMap(*mask, point);
    out.coverage *= Clamp01(Luminance(m.color));
    out.placeholder = std::max(out.placeholder, m.placeholder);
  }
  return out;
}

// Composite: each layer over the ones before it, by its coverage.
MapValue Composite(const PreviewMap& map, const MapPoint& point) {
  MapValue out{Gray(0), 0};
  for (const auto& [index, layer] : map.subMaps) {
    const MapValue v = EvaluateMap(layer, point);
    out.color = out.coverage > 0 ? Lerp(out.color, v.color, v.coverage) : v.color;
    out.coverage = 1 - (1 - out.coverage) * (1 - v.coverage);
    out.placeholder = std::max(out.placeholder, v.placeholder);
  }
  return out;
}

}  // namespace

Color EnvironmentColor(Vec3 d) {
  if (d.y >= 0) {
    // Sky: pale at the horizon, deep blue at the zenith.
    return Lerp({0.85f, 0.88f, 0.92f}, {0.2f, 0.4f, 0.8f}, std::sqrt(Clamp01(d.y)));
  }
  // Floor: tiles seen from one unit above, fading into the horizon haze.
  const float t = 1.0f / std::max(-d.y, 1e-3f);
  const float fx = d.x * t, fz = d.z * t;
  const bool light =
      (static_cast<int64_t>(std::floor(fx)) + static_cast<int64_t>(std::floor(fz))) % 2 == 0;
  const Color tile = light ? Color{0.55f, 0.5f, 0.45f} : Color{0.2f, 0.18f, 0.16f};
  return Lerp({0.85f, 0.88f, 0.92f}, tile, Clamp01(-d.y * 4));
}

MapValue EvaluateMap(const PreviewMap& map, const MapPoint& point) {
  switch (map.kind) {
    case PreviewMapKind::Bitmap:
      return Bitmap(map, point);
    case PreviewMapKind::Tint:
      return Tint(map, point);
    case PreviewMapKind::Mix:
      return Mix(map, point);
    case PreviewMapKind::Mask:
      return Mask(map, point);
    case PreviewMapKind::Composite:
      return Composite(map, point);
    case PreviewMapKind::Cubic:
    case PreviewMapKind::Mirror:
      return {EnvironmentColor(point.reflection), 1};
    case PreviewMapKind::Unknown:
      break;
  }
  return {Gray(0), 0};
}
