// The text of a coordinate in an import report: six significant digits of
// the value the float's shortest text reads as, which is what the report's
// JSON readers see.
#pragma once

#include <cstddef>

// Writes the text at `text`, which has room for kNumberTextSize characters,
// and returns its length; a value without a JSON number (infinite, NaN)
// reads as 0.
std::size_t FormatCoordinate(char* text, float value);
