// Fuzz target: a material library from the input bytes, loaded and every
// material read by index, as the importer reads it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/input_file.h"
#include "fuzz/read_everything.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string& path = hostile::WriteInputFile(data, size);
  if (path.empty()) return 0;
  hostile::ReadPlan plan;
  plan.chunks = false;
  const hostile::ReadReport report = hostile::ReadFileCompletely(path, plan);
  if (!hostile::RunEndedCleanly(report)) {
    std::fprintf(stderr, "reading ended unsoundly (opened %d, unsound records %u)\n", report.opened,
                 report.unsoundRecords);
    std::abort();
  }
  return 0;
}
