// Text for the labels and headings of a sheet, drawn with a TrueType font
// that is compiled into the program. Texts are the host's bytes: UTF-8 when
// valid, else Latin-1, as in every report.
#pragma once

#include <string_view>

#include "preview/image.h"

struct TextStyle {
  float pixelHeight = 12;
  Rgba color{20, 20, 20, 255};
};

// Width in pixels of the text at that height.
int TextWidth(std::string_view text, float pixelHeight);

// Draws the text with its top at `top`, clipped to `maxWidth` pixels; a text
// that does not fit is cut and ends with an ellipsis.
void DrawText(Image& image, int left, int top, int maxWidth, std::string_view text,
              const TextStyle& style);
