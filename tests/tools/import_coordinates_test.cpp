// The coordinates of an import report are written by rounding the float's
// shortest text as a decimal; the reference is reading that text back and
// printing it to six digits, which every report did before.
#include "tools/mli/import_coordinates.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "plugin/wedge_geometry.h"
#include "writer/output_buffer.h"

namespace {

std::string Reference(float value) {
  double read = 0.0;
  if (std::isfinite(value)) {
    char shortest[kNumberTextSize];
    std::from_chars(shortest, FormatShortestFloat(shortest, value), read);
  }
  char text[kNumberTextSize];
  return std::string(text, FormatReadable(text, read));
}

std::string Formatted(float value) {
  char text[kNumberTextSize];
  return std::string(text, FormatCoordinate(text, value));
}

float FromBits(uint32_t bits) {
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

TEST(ImportCoordinates, ReadsAsBefore) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0.0f, "0"},
      {-0.0f, "0"},
      {2.0f, "2"},
      {0.1f, "0.1"},
      {-0.1f, "-0.1"},
      {0.000125664f, "0.000125664"},
      {1e-5f, "1e-05"},
      {123456.7f, "123457"},
      {999999.5f, "1e+06"},
      {1e6f, "1e+06"},
      {1234567.0f, "1.23457e+06"},
      {3.4e38f, "3.4e+38"},
      {std::numeric_limits<float>::infinity(), "0"},
      {std::numeric_limits<float>::quiet_NaN(), "0"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Formatted(c.value), c.text) << c.value;
    EXPECT_EQ(Formatted(c.value), Reference(c.value)) << c.value;
  }
}

// Halfway decimals ("1.0000005") go the long way and must still agree.
TEST(ImportCoordinates, HalfwayDecimalsAgree) {
  for (const float value : {1.0000005f, 2.0000005f, 0.12345650f, 1234565.0f, 9999995.0f}) {
    for (const float near : {std::nextafter(value, 0.0f), value, std::nextafter(value, 1e30f)}) {
      EXPECT_EQ(Formatted(near), Reference(near)) << near;
      EXPECT_EQ(Formatted(-near), Reference(-near)) << -near;
    }
  }
}

// Every sign, exponent and a spread of mantissas.
TEST(ImportCoordinates, SpreadOfFloatsAgrees) {
  constexpr uint32_t kStride = 20011;
  int disagreements = 0;
  for (uint64_t bits = 0; bits <= UINT32_MAX && disagreements < 5; bits += kStride) {
    const float value = FromBits(static_cast<uint32_t>(bits));
    if (Formatted(value) != Reference(value)) {
      ++disagreements;
      ADD_FAILURE() << std::hexfloat << value << ": " << Formatted(value) << " vs "
                    << Reference(value);
    }
  }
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
