// The wedge rim of libraries of 1 to 1,000 materials, against values derived
// here in double arithmetic: a float quotient or product rounded once from
// its double value is the correctly rounded single one, and so is a cosine
// or sine taken in double from the single angle (but for the rare value
// next to a midpoint, which no angle here is).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "plugin/wedge_geometry.h"

#if defined(MLI_X87_WEDGE)
// The same source compiled for x87 arithmetic, which keeps extra precision.
RimPoint WedgeRimPointOnX87(int32_t corner, int32_t count);
#endif

namespace {

constexpr int32_t kMostMaterials = 1000;

struct Rim {
  uint32_t x;
  uint32_t y;
};

Rim ExpectedRim(int32_t corner, int32_t count) {
  const double twoPi = 6.2831855f;
  const float step = static_cast<float>(twoPi / count);
  const float angle = static_cast<float>(static_cast<double>(corner) * step);
  const auto doubled = [](double value) { return static_cast<float>(2.0 * value); };
  return {std::bit_cast<uint32_t>(doubled(static_cast<float>(std::cos(double{angle})))),
          std::bit_cast<uint32_t>(doubled(static_cast<float>(std::sin(double{angle}))))};
}

Rim BitsOf(const RimPoint& point) {
  return {std::bit_cast<uint32_t>(point.x), std::bit_cast<uint32_t>(point.y)};
}

template <typename RimFunction>
void ExpectEveryRimCorrectlyRounded(RimFunction rimPoint) {
  int failures = 0;
  for (int32_t count = 1; count <= kMostMaterials && failures < 5; ++count) {
    for (int32_t corner = 0; corner <= count; ++corner) {
      const RimPoint point = rimPoint(corner, count);
      const Rim expected = ExpectedRim(corner, count);
      const Rim actual = BitsOf(point);
      if (actual.x != expected.x || actual.y != expected.y) {
        ++failures;
        ADD_FAILURE() << "rim point " << corner << " of " << count << ": " << point.x << ", "
                      << point.y;
      }
    }
  }
}

TEST(WedgeRim, RimPointsOfOneToAThousandMaterialsAreRoundedAsSingles) {
  ExpectEveryRimCorrectlyRounded(WedgeRimPoint);
}

#if defined(MLI_X87_WEDGE)
TEST(WedgeRim, X87ArithmeticGivesTheSameBits) {
  ExpectEveryRimCorrectlyRounded(WedgeRimPointOnX87);
}
#endif

}  // namespace
