// The value checks of a material at the ends of their ranges: the quick
// test of a clean material must agree with the reported percentages.
#include "tools/mli/material_checks.h"

#include "tools/mli/material_fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Holds the two ways of judging a material against each other: FindMaterialProblems, which lists
// each problem by field, and ScanMaterial, which gives a pass verdict and bit masks of the maps.
// Each case starts from an all-zero record, which has no problems, and changes only the values
// under test, so whatever is reported comes from those values.
MaterialRecord CleanMaterial() {
  MaterialRecord m;
  std::memset(&m, 0, sizeof m);
  return m;
}

TEST(MaterialChecks, PercentagesAreReportedExactlyBeyondTheirEnds) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float tiny = std::numeric_limits<float>::denorm_min();
  struct Case {
    float fraction;
    bool reportedUnsigned;  // as a shininess
    bool reportedSigned;    // as a transparency
  };
  // The same fraction goes into both fields, whose ranges differ: shininess takes 0 to 1,
  // transparency -1 to 1. So -1 is reported once, as a shininess, while the next float below it is
  // reported twice. Negative zero equals zero and passes; NaN lies in no range and fails both.
  for (const Case& c :
       {Case{0.0f, false, false}, Case{-0.0f, false, false}, Case{1.0f, false, false},
        Case{std::nextafter(1.0f, 2.0f), true, true}, Case{-tiny, true, false},
        Case{-1.0f, true, false}, Case{std::nextafter(-1.0f, -2.0f), true, true},
        Case{nan, true, true}, Case{std::numeric_limits<float>::infinity(), true, true}}) {
    MaterialRecord m = CleanMaterial();
    m.shininess = c.fraction;
    m.transparency = c.fraction;
    const std::vector<MaterialProblem> problems = FindMaterialProblems(m);
    const std::size_t expected = (c.reportedUnsigned ? 1 : 0) + (c.reportedSigned ? 1 : 0);
    ASSERT_EQ(problems.size(), expected) << c.fraction;
    if (c.reportedUnsigned) {
      EXPECT_EQ(problems[0].field, "shininess");
    }
    if (c.reportedSigned) {
      EXPECT_EQ(problems.back().field, "transparency");
    }
  }
}

TEST(MaterialChecks, AMapAmountBeyondItsEndOrWithoutAFileIsReported) {
  MaterialRecord m = CleanMaterial();
  EXPECT_TRUE(FindMaterialProblems(m).empty());
  // The bump map is set first but reported second, since problems come in record order. Its 0.3 is
  // within range and lacks only a file name; texture1 has a name and is just one float step above
  // 1.
  m.bumpMap.amount = 0.3f;
  m.texture1.amount = std::nextafter(1.0f, 2.0f);
  std::strcpy(m.texture1.fileName, "WOOD.GIF");
  const std::vector<MaterialProblem> problems = FindMaterialProblems(m);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].field, "texture1.amount");
  EXPECT_EQ(problems[1].field, "bumpMap");
  EXPECT_EQ(problems[1].message, "has an amount of 30 % but no file name");
}

// The quick test reads a map's amount as bits: it must agree with the
// float comparisons at every end, with a file name and without one, on
// every map (the maps are scanned in groups).
TEST(MaterialChecks, TheQuickScanAgreesOnMapAmountsAndNamesTheMapsInUse) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float tiny = std::numeric_limits<float>::denorm_min();
  struct Case {
    float amount;
    bool inRange;
  };
  for (std::size_t slot = 0; slot < kMaterialMaps.size(); ++slot) {
    const uint32_t bit = 1u << slot;
    for (const Case& c :
         {Case{0.0f, true}, Case{-0.0f, true}, Case{tiny, true}, Case{0.5f, true}, Case{1.0f, true},
          Case{std::nextafter(1.0f, 2.0f), false}, Case{-tiny, false}, Case{-1.0f, false},
          Case{nan, false}, Case{std::numeric_limits<float>::infinity(), false}}) {
      for (const bool named : {false, true}) {
        MaterialRecord m = CleanMaterial();
        MapRecord& map = m.*kMaterialMaps[slot].map;
        map.amount = c.amount;
        if (named) std::strcpy(map.fileName, "SKY.GIF");
        // Negative zero compares equal to zero and counts as no amount, while NaN differs from
        // zero and counts as one. An amount out of range therefore still marks its map as in use.
        const bool hasAmount = c.amount != 0.0f;
        const MaterialScan scan = ScanMaterial(m);
        EXPECT_EQ(scan.passes, c.inRange && (named || !hasAmount))
            << slot << " " << c.amount << " " << named;
        EXPECT_EQ(scan.passes, FindMaterialProblems(m).empty());
        EXPECT_EQ(scan.named, named ? bit : 0) << slot;
        EXPECT_EQ(scan.inUse, named || hasAmount ? bit : 0) << slot << " " << c.amount;
      }
    }
    // Extra data alone, with neither name nor amount, puts a map in use and is no problem.
    MaterialRecord m = CleanMaterial();
    uint8_t extra = 0;
    (m.*kMaterialMaps[slot].map).extraData = &extra;
    EXPECT_EQ(ScanMaterial(m).inUse, bit);
    EXPECT_TRUE(ScanMaterial(m).passes);
  }
}

}  // namespace
