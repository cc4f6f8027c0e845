// The lighting of a swatch: how each value of the host material (and each
// of its maps) turns into light at a point of the sphere. Every formula is
// written once, in shading.cpp, and listed in docs/preview.md.
#pragma once

#include "preview/map_evaluation.h"
#include "preview/sphere.h"
#include "preview/swatch_material.h"

struct Light {
  Vec3 direction;  // unit, from the surface towards the light
  Color color;
};

// A key light from the upper left in front, and a weaker fill from the right.
Light KeyLight();
Light FillLight();
constexpr float kAmbientLight = 0.25f;
constexpr Vec3 kViewDirection{0, 0, 1};

// The host's shading modes (what the conversion passes).
constexpr int32_t kShadingFlat = 0;
constexpr int32_t kShadingPhong = 1;
constexpr int32_t kShadingMetal = 2;

// The material's values at one point after its maps have been applied.
struct SurfaceValues {
  Color ambient, diffuse, specular;
  float strength = 0, exponent = 1, selfIllumination = 0, opacity = 1;
  Vec3 normal;
  Color reflection;
  float reflectionAmount = 0;
  float placeholder = 0;  // a missing map file's pattern, drawn over the result
};

SurfaceValues SurfaceAt(const SwatchMaterial& material, const SphereHit& hit);

// The light leaving the surface towards the viewer, before transparency.
Color ShadeSurface(const SwatchMaterial& material, const SurfaceValues& surface);

// The surface over what lies behind it, by the transparency type.
Color OverBackground(const SwatchMaterial& material, const SurfaceValues& surface, Color lit,
                     Color background);
