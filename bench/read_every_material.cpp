// The toolkit's whole reading job on one file, as a plain program for
// bench/compare.sh: open, load, count, read every material by index
// (clearing the error state before each, as the import does), release.
// Prints the count; exits 1 when the file does not load. With --phases it
// also prints on stderr the processor time of each phase (load, index,
// read, free), which is what one tunes against.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "materials/material_index.h"
#include "toolkit/database.h"
#include "toolkit/errors.h"

namespace {

// Processor seconds since the last call.
double Lap() {
  static std::clock_t last = std::clock();
  const std::clock_t now = std::clock();
  const double seconds = static_cast<double>(now - last) / CLOCKS_PER_SEC;
  last = now;
  return seconds;
}

uint32_t ReadAll(ChunkDatabase* database, uint32_t count) {
  uint32_t read = 0;
  for (uint32_t i = 0; i < count; ++i) {
    ClearErrorList();
    MaterialRecord* record = nullptr;
    ReadMaterialByIndex(database, i, &record);
    if (record != nullptr && !ErrorPending) ++read;
    FreeMaterialRecord(&record);
  }
  return read;
}

}  // namespace

int main(int argc, char** argv) {
  const bool phases = argc == 3 && std::strcmp(argv[1], "--phases") == 0;
  if (argc != 2 && !phases) {
    std::fprintf(stderr, "usage: read_every_material [--phases] FILE\n");
    return 2;
  }
  const char* path = argv[argc - 1];
  double lap[4];
  Lap();
  ClearErrorList();
  ChunkFile* file = OpenChunkFile(path, "r");
  ChunkDatabase* database = nullptr;
  InitChunkDatabase(&database);
  LoadChunkDatabase(file, database);
  const bool loaded = !ErrorPending;
  lap[0] = Lap();
  const uint32_t count = CountMaterials(database);
  lap[1] = Lap();
  const uint32_t read = ReadAll(database, count);
  lap[2] = Lap();
  FreeChunkDatabase(&database);
  CloseChunkFile(file);
  lap[3] = Lap();
  std::printf("%u of %u materials read\n", read, count);
  if (phases) {
    std::fprintf(stderr, "load %.4f index %.4f read %.4f free %.4f s\n", lap[0], lap[1], lap[2],
                 lap[3]);
  }
  return loaded ? 0 : 1;
}
