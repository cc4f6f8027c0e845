// One swatch: the material on a lit sphere over a checkerboard, so that
// transparency shows. Pure function of the material and the size: the same
// values always give the same bytes.
#pragma once

#include "preview/image.h"
#include "preview/swatch_material.h"

// Squares of the background checkerboard along a swatch side.
constexpr int kCheckerSquares = 8;
constexpr float kCheckerLight = 0.8f;
constexpr float kCheckerDark = 0.4f;

Color CheckerAt(int x, int y, int size);

Image RenderSwatch(const SwatchMaterial& material, int size);
