// The coordinates of an import report are the readable form of each
// float's shortest text; the reference is reading that text back and
// printing it to six digits, which every report did before.
#include <gtest/gtest.h>

#include <charconv>
#include <string>

#include "plugin/wedge_geometry.h"
#include "writer/number_text.h"

namespace {

std::string Reference(float value) {
  char shortest[kNumberTextSize];
  double read = 0.0;
  std::from_chars(shortest, FormatShortestFloat(shortest, value), read);
  char text[kNumberTextSize];
  return std::string(text, FormatReadable(text, read));
}

std::string Formatted(float value) {
  char text[kNumberTextSize];
  return std::string(text, FormatReadableOfShortest(text, value));
}

// The rim points of a scene's wedges, as the plug-in computes them.
TEST(ImportCoordinates, WedgeRimsAgree) {
  constexpr int kCount = 5000;
  for (int i = 0; i <= kCount; ++i) {
    const RimPoint rim = WedgeRimPoint(i, kCount);
    for (const float value : {rim.x, rim.y}) {
      ASSERT_EQ(Formatted(value), Reference(value)) << i;
    }
  }
}

}  // namespace
