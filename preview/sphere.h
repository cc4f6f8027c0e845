// Geometry of a swatch: an orthographic view down the -z axis onto a sphere
// centred in the swatch. For a pixel it gives whether and how much of it the
// sphere covers, the surface normal, the sphere's texture coordinates and
// the tangent frame that bump mapping perturbs.
#pragma once

#include "preview/vec.h"

constexpr float kSphereRadiusFraction = 0.45f;  // of the swatch side
// Facets of the flat-shaded sphere: longitude and latitude steps.
constexpr int kFlatLongitudes = 24;
constexpr int kFlatLatitudes = 12;

struct SphereHit {
  float coverage = 0;  // 0 outside, 1 inside, in between on the rim
  Vec3 normal;         // unit, pointing at the viewer for the centre
  Vec3 tangent;        // direction of growing u
  Vec3 bitangent;      // direction of growing v (downwards on the swatch)
  float u = 0, v = 0;  // spherical coordinates, each 0 to 1
};

// Pixel (x, y) of a square swatch of `size` pixels, rows from the top.
SphereHit HitSphere(int x, int y, int size);

// The normal of the facet that holds a smooth normal, for flat shading.
Vec3 FacetNormal(Vec3 normal);

// The point of the swatch (in pixels, rows from the top) where the sphere's
// normal equals `normal`; for a normal facing away it lies on the rim.
void PixelOfNormal(Vec3 normal, int size, float& x, float& y);
