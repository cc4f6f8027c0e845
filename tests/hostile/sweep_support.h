// Runs one hostile variation of a file through the whole reading path under
// the counting allocator and says what, if anything, went wrong.
#pragma once

#include <string>
#include <vector>

#include "fuzz/read_everything.h"
#include "tests/support/chunk_writer.h"

namespace hostile {

struct SweepRun {
  ReadReport report;
  std::size_t leakedBlocks = 0;
  std::size_t requests = 0;
  std::string fault;  // empty when the run ended as it must
};

// Writes the bytes to `file` and reads them completely.
SweepRun RunVariation(const chunkwriter::TempFile& file, const chunkwriter::Bytes& bytes);

// Collects the faults of many runs; the test fails once with the first few.
class FaultLog {
 public:
  void Note(const std::string& what, const std::string& fault);
  std::size_t count() const { return count_; }
  std::string Summary() const;

 private:
  std::vector<std::string> first_;
  std::size_t count_ = 0;
};

}  // namespace hostile
