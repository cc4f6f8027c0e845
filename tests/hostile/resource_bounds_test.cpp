// Hostile fixtures read completely under the counting allocator: peak live
// bytes, the largest single allocation and the bytes read from the file stay
// within the bounds of docs/resource-bounds.md, and each fixture records the
// error that names what is wrong with it.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>

#include "fuzz/read_everything.h"
#include "tests/hostile/hostile_fixtures.h"
#include "tests/hostile/io_counter.h"
#include "tests/support/test_allocator.h"
#include "toolkit/errors.h"

namespace hostile {
namespace {

using chunkwriter::TempFile;

// The bounds, per byte of input plus a constant (see docs/resource-bounds.md).
constexpr std::size_t kPeakPerByte = 32;
constexpr std::size_t kPeakConstant = 64 * 1024;
constexpr std::size_t kLargestPerByte = 8;
constexpr std::size_t kLargestConstant = 16 * 1024;
constexpr uint64_t kReadPerByte = 8;
constexpr uint64_t kReadConstant = 256 * 1024;

// Large enough that a quadratic walk or a per-chunk buffer would show.
constexpr uint32_t kScale = 20000;

struct Measured {
  ReadReport report;
  std::size_t peak = 0;
  std::size_t largest = 0;
  std::size_t leaked = 0;
  std::optional<uint64_t> bytesRead;
};

Measured ReadMeasured(const TempFile& file) {
  PrepareFileTable();
  Measured m;
  const std::optional<uint64_t> before = BytesReadSoFar();
  {
    TestAllocator allocator;
    m.report = ReadFileCompletely(file.path());
    m.peak = allocator.peakBytes();
    m.largest = allocator.largest();
    m.leaked = allocator.liveBlocks();
  }
  const std::optional<uint64_t> after = BytesReadSoFar();
  if (before && after) m.bytesRead = *after - *before;
  return m;
}

}  // namespace

// Names the fixture in test output instead of dumping its bytes.
void PrintTo(const HostileCase& hostile, std::ostream* out) {
  *out << hostile.name;
}

namespace {

class ResourceBounds : public ::testing::TestWithParam<HostileCase> {
 protected:
  void SetUp() override { ClearErrorList(); }
};

TEST_P(ResourceBounds, HostileInputStaysWithinBounds) {
  const HostileCase& hostile = GetParam();
  const std::size_t n = hostile.bytes.size();
  TempFile file(hostile.bytes);
  const Measured m = ReadMeasured(file);

  // Kept in the test report, to show how close each fixture comes to a bound.
  RecordProperty("inputBytes", std::to_string(n));
  RecordProperty("peakBytes", std::to_string(m.peak));
  RecordProperty("largestAllocation", std::to_string(m.largest));
  if (m.bytesRead) RecordProperty("bytesRead", std::to_string(*m.bytesRead));

  EXPECT_TRUE(RunEndedCleanly(m.report));
  EXPECT_EQ(m.leaked, 0u);
  if (hostile.expected != 0) {
    EXPECT_TRUE(m.report.Recorded(hostile.expected)) << "expected code " << hostile.expected;
  }
  EXPECT_LE(m.peak, kPeakPerByte * n + kPeakConstant) << "input of " << n << " bytes";
  EXPECT_LE(m.largest, kLargestPerByte * n + kLargestConstant) << "input of " << n << " bytes";
  if (m.bytesRead) {
    EXPECT_LE(*m.bytesRead, kReadPerByte * n + kReadConstant) << "input of " << n << " bytes";
  }
}

// "face count past the end" becomes FaceCountPastTheEnd.
std::string CaseName(const ::testing::TestParamInfo<HostileCase>& param) {
  std::string name;
  bool wordStart = true;
  for (char c : param.param.name) {
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u)) {
      wordStart = true;
      continue;
    }
    name += wordStart ? static_cast<char>(std::toupper(u)) : c;
    wordStart = false;
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ResourceBounds, ::testing::ValuesIn(HostileCases(kScale)),
                         CaseName);

}  // namespace
}  // namespace hostile
