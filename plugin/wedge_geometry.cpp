// The wedge rim in single precision: 2 pi as the single 6.2831855, the step
// rounded to single before it is multiplied, the angle rounded to single.
// Each intermediate passes through a store, because x87 arithmetic keeps
// extra bits in registers that a float store drops; with SSE2 the stores
// change nothing. Cosine and sine are taken in double from the single angle
// and then rounded: that gives the correctly rounded single result, where
// the single-precision functions of the C libraries are a unit in the last
// place apart from it, and from each other, for about one angle in a hundred.
#include "plugin/wedge_geometry.h"

#include <cmath>

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kWedgeRadius = 2.0f;

float RoundedToSingle(float value) {
  volatile float stored = value;
  return stored;
}

// A double result, as the library returns it in an x87 register, is held
// as a double first, then rounded to single.
float RoundedToSingle(double value) {
  volatile double stored = value;
  return RoundedToSingle(static_cast<float>(stored));
}

}  // namespace

RimPoint WedgeRimPoint(int32_t corner, int32_t count) {
  const float step = RoundedToSingle(kTwoPi / static_cast<float>(count));
  const float angle = RoundedToSingle(static_cast<float>(corner) * step);
  const double exactAngle = angle;
  const float cosine = RoundedToSingle(std::cos(exactAngle));
  const float sine = RoundedToSingle(std::sin(exactAngle));
  // Doubling is exact: the radius adds no rounding of its own.
  return {RoundedToSingle(kWedgeRadius * cosine), RoundedToSingle(kWedgeRadius * sine)};
}
