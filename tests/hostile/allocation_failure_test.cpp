// The whole reading path with the k-th toolkit allocation failing, for every
// k a clean run reaches, once and from then on: each run ends cleanly,
// records ERR_NO_MEM where the toolkit allocates, and leaks nothing. With
// the host in the build, every record read also goes through the conversion.
#include <gtest/gtest.h>

#include <string>

#include "fuzz/read_everything.h"
#include "tests/hostile/conversion_plan.h"
#include "tests/hostile/sample_files.h"
#include "tests/hostile/sweep_support.h"
#include "tests/support/test_allocator.h"
#include "toolkit/errors.h"

namespace hostile {
namespace {

using chunkwriter::Bytes;
using chunkwriter::TempFile;

struct FailingRun {
  ReadReport report;
  std::size_t leakedBlocks = 0;
  bool faultInjected = false;
  std::size_t failedSize = 0;
};

FailingRun ReadFailing(const std::string& path, std::size_t k, bool fromThenOn) {
  PrepareFileTable();
  FailingRun run;
  ConversionScope conversion;
  TestAllocator allocator;
  allocator.FailAt(k, fromThenOn);
  run.report = ReadFileCompletely(path, conversion.Plan());
  run.leakedBlocks = allocator.liveBlocks();
  run.faultInjected = allocator.faultInjected();
  run.failedSize = allocator.firstFailedSize();
  return run;
}

bool SameOutcome(const ReadReport& a, const ReadReport& b) {
  return a.errors == b.errors && a.digest == b.digest && a.materialCount == b.materialCount &&
         a.recordsReturned == b.recordsReturned && a.chunksVisited == b.chunksVisited;
}

std::string FaultOf(const FailingRun& run, const ReadReport& clean) {
  if (run.report.unsoundRecords != 0) return "a material record broke its invariants";
  if (!NoFilesOpen()) return "a file was left open";
  if (run.leakedBlocks != 0) return std::to_string(run.leakedBlocks) + " blocks leaked";
  // A failure may go unreported only where it costs nothing the caller can
  // see (a stream falling back on the standard buffer, a lookup table
  // falling back on a walk); anything lost must come with ERR_NO_MEM.
  if (run.faultInjected && !run.report.Recorded(ERR_NO_MEM) && !SameOutcome(run.report, clean)) {
    return "allocation of " + std::to_string(run.failedSize) + " bytes failed unreported";
  }
  return {};
}

void SweepAllocations(const Bytes& bytes, const std::string& name) {
  TempFile file(bytes);
  const SweepRun clean = RunVariation(file, bytes);
  ASSERT_EQ(clean.fault, "") << name;
  ASSERT_GT(clean.requests, 0u) << name;
  // The sweep means most on a file that reads cleanly when memory suffices.
  EXPECT_TRUE(clean.report.errors.empty()) << name << ": first code " << clean.report.errors[0];
  FaultLog log;
  for (std::size_t k = 1; k <= clean.requests; ++k) {
    for (bool fromThenOn : {false, true}) {
      const FailingRun run = ReadFailing(file.path(), k, fromThenOn);
      log.Note("allocation " + std::to_string(k) + (fromThenOn ? " and later" : " alone"),
               FaultOf(run, clean.report));
    }
  }
  EXPECT_EQ(log.count(), 0u) << name << " (" << clean.requests
                             << " allocations): " << log.Summary();
}

class AllocationFailure : public ::testing::Test {
 protected:
  void SetUp() override { ClearErrorList(); }
};

TEST_F(AllocationFailure, EverySampleSurvivesEachFailedAllocation) {
  const auto samples = SampleFiles();
  ASSERT_FALSE(samples.empty()) << "no sample files under $MLI_SOURCE_DIR/examples";
  for (const auto& sample : samples) SweepAllocations(ReadBytes(sample), sample.string());
}

TEST_F(AllocationFailure, EveryRecordKindSurvivesEachFailedAllocation) {
  using namespace chunkwriter;
  // One chunk of each owning record kind, so that every copy and release
  // path meets a failure: strings, blobs, lists, named lists, key tracks,
  // raw buffers and an in-memory parent reference.
  const Bytes scene = ChunkBytes(
      0x4D4D,
      {ChunkBytes(
           0x3D3D,
           {ChunkBytes(0xAFFF, {ChunkBytes(0xA000, {Str("MAT")}),
                                ChunkBytes(0xA200, {ChunkBytes(0xA300, {Str("A.GIF")}),
                                                    ChunkBytes(0xA324, {Filled(5, 7)})})}),
            ChunkBytes(
                0x4000,
                {Str("BOX"),
                 ChunkBytes(0x4100,
                            {ChunkBytes(0x4110, {U16(1), Filled(12)}),
                             ChunkBytes(0x4120, {U16(1), Filled(8),
                                                 ChunkBytes(0x4130, {Str("MAT"), U16(1), U16(0)})}),
                             ChunkBytes(0x4150, {U32(1)})})}),
            ChunkBytes(0x7777, {Filled(3, 1)})}),
       ChunkBytes(
           0xB000,
           {ChunkBytes(0xB002, {ChunkBytes(0xB030, {U16(0)}),
                                ChunkBytes(0xB010, {Str("PARENT"), U16(0), U16(0), I16(-1)})}),
            ChunkBytes(0xB002, {ChunkBytes(0xB030, {U16(1)}),
                                ChunkBytes(0xB010, {Str("CHILD"), U16(0), U16(0), I16(0)}),
                                ChunkBytes(0xB011, {Str("ONE")}),
                                ChunkBytes(0xB020, {I16(0), U32(0), U32(0), U32(1), U32(0), I16(0),
                                                    Filled(12)})})})});
  SweepAllocations(scene, "one chunk of each record kind");
}

}  // namespace
}  // namespace hostile
