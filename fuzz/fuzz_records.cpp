// Fuzz target: a chunk file from the input bytes, loaded, and every chunk of
// the tree decoded, duplicated, released, copied and freed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/input_file.h"
#include "fuzz/read_everything.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string& path = hostile::WriteInputFile(data, size);
  if (path.empty()) return 0;
  hostile::ReadPlan plan;
  plan.materials = false;
  const hostile::ReadReport report = hostile::ReadFileCompletely(path, plan);
  if (!hostile::RunEndedCleanly(report)) {
    std::fprintf(stderr, "reading ended unsoundly (opened %d)\n", report.opened);
    std::abort();
  }
  return 0;
}
