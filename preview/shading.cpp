// Shading formulas. Each maps one host value to light, with its source.
#include "preview/shading.h"

#include <cmath>

#include "preview/texture_sampling.h"

namespace {

const AttachedMap* Attached(const SwatchMaterial& material, int32_t number) {
  const auto found = material.maps.find(number);
  return found == material.maps.end() ? nullptr : &found->second;
}

// How strongly a map replaces the value it drives: its amount where it is present.
float Weight(const AttachedMap& map, const MapValue& value) {
  return Clamp01(map.amount) * Clamp01(value.coverage);
}

// Specular exponent from shininess: 0 gives a broad 2, 1 a pin-point 1024,
// doubling every tenth (the logarithmic feel of a shininess slider).
float ExponentOf(float shininess) {
  return std::exp2(1.0f + 9.0f * Clamp01(shininess));
}

// Bump mapping (Blinn 1978): the normal tilts against the gradient of the
// map's brightness, taken by central differences in the sphere's (u, v).
Vec3 Bumped(const AttachedMap& bump, const SphereHit& hit, const MapPoint& point) {
  constexpr float kStep = 1.0f / 256;
  // Host bump amounts are ten times the library's percentage.
  constexpr float kBumpScale = 0.25f;
  auto height = [&](float du, float dv) {
    MapPoint p = point;
    p.u += du;
    p.v += dv;
    return Luminance(EvaluateMap(bump.map, p).color);
  };
  const float dhu = height(kStep, 0) - height(-kStep, 0);
  const float dhv = height(0, kStep) - height(0, -kStep);
  const float k = std::clamp(bump.amount, -100.0f, 100.0f) * kBumpScale;
  return Normalized(hit.normal - (hit.tangent * dhu + hit.bitangent * dhv) * k);
}

// A map's value at the point; a missing file's pattern is kept for the end,
// as maps other than the texture would not show it by their effect alone.
MapValue Evaluate(const AttachedMap& map, const MapPoint& point, SurfaceValues& s) {
  const MapValue v = EvaluateMap(map.map, point);
  s.placeholder = std::max(s.placeholder, v.placeholder);
  return v;
}

void ApplyColorMaps(const SwatchMaterial& material, const MapPoint& point, SurfaceValues& s) {
  if (const AttachedMap* m = Attached(material, kTextureMap)) {
    // The texture takes the place of the diffuse colour, and of the ambient
    // colour with it (they are locked in the material editor by default).
    const MapValue v = Evaluate(*m, point, s);
    s.diffuse = Lerp(s.diffuse, v.color, Weight(*m, v));
    s.ambient = Lerp(s.ambient, v.color, Weight(*m, v));
  }
  if (const AttachedMap* m = Attached(material, kSpecularMap)) {
    const MapValue v = Evaluate(*m, point, s);
    s.specular = Lerp(s.specular, v.color, Weight(*m, v));
  }
}

void ApplyAmountMaps(const SwatchMaterial& material, const MapPoint& point, SurfaceValues& s) {
  if (const AttachedMap* m = Attached(material, kShininessMap)) {
    // The shininess map scales the highlight's strength by its brightness.
    const MapValue v = Evaluate(*m, point, s);
    s.strength *= Lerp(1.0f, Luminance(v.color), Weight(*m, v));
  }
  if (const AttachedMap* m = Attached(material, kSelfIllumMap)) {
    const MapValue v = Evaluate(*m, point, s);
    s.selfIllumination = Lerp(s.selfIllumination, Luminance(v.color), Weight(*m, v));
  }
  if (const AttachedMap* m = Attached(material, kOpacityMap)) {
    // White is opaque, black transparent.
    const MapValue v = Evaluate(*m, point, s);
    s.opacity = Lerp(s.opacity, Luminance(v.color), Weight(*m, v));
  }
  if (const AttachedMap* m = Attached(material, kReflectionMap)) {
    const MapValue v = Evaluate(*m, point, s);
    s.reflection = v.color;
    s.reflectionAmount = Weight(*m, v);
  }
}

// Transparency falloff: "in" makes the middle of the sphere (facing the
// viewer) more transparent, "out" the rim.
float FalloffOpacity(const SwatchMaterial& material, float opacity, Vec3 normal) {
  const float facing = Clamp01(Dot(normal, kViewDirection));
  const float toward = material.falloffIn ? facing : 1 - facing;
  return opacity * (1 - Clamp01(material.falloffAmount) * toward);
}

// Blinn-Phong (Blinn 1977): diffuse by Lambert's cosine, the highlight by the
// half vector. Metal (Cook and Torrance 1982) colours the highlight with the
// surface colour instead of the specular colour.
Color LightFrom(const Light& light, const SwatchMaterial& material, const SurfaceValues& s) {
  const float nl = Dot(s.normal, light.direction);
  if (nl <= 0) return {};
  Color out = s.diffuse * light.color * nl;
  const Vec3 half = Normalized(light.direction + kViewDirection);
  const float nh = std::max(0.0f, Dot(s.normal, half));
  const Color highlight = material.shading == kShadingMetal ? s.diffuse : s.specular;
  return out + highlight * light.color * (s.strength * std::pow(nh, s.exponent));
}

}  // namespace

Light KeyLight() {
  return {Normalized({-0.5f, 0.55f, 0.67f}), Gray(1.0f)};
}

Light FillLight() {
  return {Normalized({0.8f, -0.1f, 0.6f}), Gray(0.35f)};
}

SurfaceValues SurfaceAt(const SwatchMaterial& material, const SphereHit& hit) {
  SurfaceValues s;
  s.ambient = material.ambient;
  s.diffuse = material.diffuse;
  s.specular = material.specular;
  s.strength = std::max(0.0f, material.shininessStrength);
  s.exponent = ExponentOf(material.shininess);
  // Soften: a broader, dimmer highlight.
  if (material.soften) {
    s.exponent *= 0.5f;
    s.strength *= 0.6f;
  }
  s.selfIllumination = Clamp01(material.selfIllumination);
  s.opacity = material.opacity;
  s.normal = material.shading == kShadingFlat ? FacetNormal(hit.normal) : hit.normal;
  MapPoint point{hit.u, hit.v, Reflected(kViewDirection * -1.0f, s.normal)};
  if (const AttachedMap* bump = Attached(material, kBumpMap)) {
    s.normal = Bumped(*bump, hit, point);
    s.placeholder = std::max(s.placeholder, EvaluateMap(bump->map, point).placeholder);
    point.reflection = Reflected(kViewDirection * -1.0f, s.normal);
  }
  ApplyColorMaps(material, point, s);
  ApplyAmountMaps(material, point, s);
  // Opacities above 1 come from a negative transparency; they show as opaque.
  s.opacity = FalloffOpacity(material, Clamp01(s.opacity), s.normal);
  s.selfIllumination = Clamp01(s.selfIllumination);
  return s;
}

Color ShadeSurface(const SwatchMaterial& material, const SurfaceValues& s) {
  Color lit = s.ambient * kAmbientLight;
  lit = lit + LightFrom(KeyLight(), material, s) + LightFrom(FillLight(), material, s);
  // Self-illumination: the surface shows its own diffuse colour, lit or not.
  lit = Lerp(lit, s.diffuse, s.selfIllumination);
  // Reflection: a mirror image of the environment over the surface.
  lit = Lerp(lit, s.reflection, s.reflectionAmount);
  // A missing map file: its placeholder's light squares over everything.
  return Lerp(lit, kPlaceholderLight, 0.6f * s.placeholder);
}

Color OverBackground(const SwatchMaterial& material, const SurfaceValues& s, Color lit,
                     Color background) {
  const float o = s.opacity;
  // Additive (type 1): the surface's light adds to the background that shows
  // through; filtering (2, and any other): the background is seen through
  // the surface's diffuse colour.
  if (material.transparencyType == 1) return lit + background * (1 - o);
  return lit * o + background * s.diffuse * (1 - o);
}
