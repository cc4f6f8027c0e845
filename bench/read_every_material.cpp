// The toolkit's whole reading job on one file, as a plain program for
// bench/compare.sh: open, load, count, read every material by index
// (clearing the error state before each, as the import does), release.
// Prints the count; exits 1 when the file does not load. With --phases it
// also prints on stderr the processor time of each phase (load, index,
// read, free) and its user share, which is what one tunes against.
#include <cstdio>
#include <cstring>

#include <sys/resource.h>

#include "materials/material_index.h"
#include "toolkit/database.h"
#include "toolkit/errors.h"

namespace {

struct Times {
  double user;
  double system;
};

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

// User and system seconds since the last call: the system's share is mostly
// the kernel clearing fresh pages, which the code does not control.
Times Lap() {
  static Times last{};
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const Times now{Seconds(usage.ru_utime), Seconds(usage.ru_stime)};
  const Times lap{now.user - last.user, now.system - last.system};
  last = now;
  return lap;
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
  Times lap[4];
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
    const char* names[] = {"load", "index", "read", "free"};
    for (int i = 0; i < 4; ++i) {
      std::fprintf(stderr, "%s %.4f (user %.4f) ", names[i], lap[i].user + lap[i].system,
                   lap[i].user);
    }
    std::fprintf(stderr, "s\n");
  }
  return loaded ? 0 : 1;
}
