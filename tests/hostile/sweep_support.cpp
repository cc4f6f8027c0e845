// One run of a variation, and the log of faulty runs.
#include "tests/hostile/sweep_support.h"

#include "tests/hostile/conversion_plan.h"
#include "tests/support/test_allocator.h"

namespace hostile {

namespace {

constexpr std::size_t kFaultsShown = 10;

// The first check that fails names the run, so a file that did not open hides any leak behind it.
// An empty string means no fault.
std::string FaultOf(const SweepRun& run) {
  if (!run.report.opened) return "the file did not open";
  if (run.report.unsoundRecords != 0) return "a material record broke its invariants";
  if (!NoFilesOpen()) return "a file was left open";
  if (run.leakedBlocks != 0) return std::to_string(run.leakedBlocks) + " blocks leaked";
  return {};
}

}  // namespace

SweepRun RunVariation(const chunkwriter::TempFile& file, const chunkwriter::Bytes& bytes) {
  PrepareFileTable();
  file.Write(bytes);
  SweepRun run;
  {
    ConversionScope conversion;
    TestAllocator allocator;
    run.report = ReadFileCompletely(file.path(), conversion.Plan());
    // Counted after the read has returned and while the allocator is still in place, so a block
    // alive here was left behind by the read.
    run.leakedBlocks = allocator.liveBlocks();
    run.requests = allocator.requests();
  }
  run.fault = FaultOf(run);
  return run;
}

void FaultLog::Note(const std::string& what, const std::string& fault) {
  if (fault.empty()) return;
  // The texts stop at ten while the count goes on: 25 faults give "25 faulty runs" and ten lines.
  if (first_.size() < kFaultsShown) first_.push_back(what + ": " + fault);
  ++count_;
}

std::string FaultLog::Summary() const {
  std::string text = std::to_string(count_) + " faulty runs";
  for (const std::string& line : first_) text += "\n  " + line;
  return text;
}

}  // namespace hostile
