// Reading a bitmap map at a texture coordinate as the host's coordinate
// generator and output settings describe it: offsets, scales, angle, blur,
// invert, with the texture repeating. A map whose file is missing is drawn
// as a placeholder pattern instead.
#pragma once

#include "preview/swatch_material.h"

struct TextureSample {
  Color color;
  float coverage = 1;     // the image's alpha where the map takes alpha from it
  float placeholder = 0;  // 1 on the light squares of a missing file's pattern
};

// The map's own coordinate from the surface's (u, v): the transform the
// coordinate generator was given, before repeating.
void TransformCoordinates(const PreviewMap& map, float u, float v, float& mu, float& mv);

// The colour of the map at surface coordinate (u, v).
TextureSample SampleBitmap(const PreviewMap& map, float u, float v);

// Colours of the placeholder drawn for a missing map file.
constexpr Color kPlaceholderLight{1.0f, 0.0f, 1.0f};
constexpr Color kPlaceholderDark{0.15f, 0.0f, 0.15f};
