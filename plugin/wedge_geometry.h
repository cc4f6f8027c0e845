// The rim of the wedges that stand for the materials in the scene: the
// disc of radius 2 cut into n equal wedges, computed in single precision
// step by step, so that every build gives the same bits.
#pragma once

#include <cstdint>

struct RimPoint {
  float x;
  float y;
};

// The rim point at angle corner x step (step = 2 pi / count) in the plane
// z = 0; wedge i of n spans the rim points i and i + 1.
RimPoint WedgeRimPoint(int32_t corner, int32_t count);
