// The value of a host map tree at a point of the sphere: bitmaps sampled,
// tint, mix, mask and composite maps combined from their sub-maps, and the
// reflection maps looked up in the environment.
#pragma once

#include "preview/swatch_material.h"

struct MapPoint {
  float u = 0, v = 0;  // the sphere's texture coordinates
  Vec3 reflection;     // the mirror direction of the view ray
};

struct MapValue {
  Color color;
  float coverage = 1;  // how much of the map is there (masks, image alpha)
  // Where a missing file's placeholder shows through this map (0 to 1).
  float placeholder = 0;
};

MapValue EvaluateMap(const PreviewMap& map, const MapPoint& point);

// The environment a reflection sees in a direction: sky above, a floor of
// tiles below. Also the lookup of cubic and mirror maps.
Color EnvironmentColor(Vec3 direction);
