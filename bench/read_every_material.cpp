// The toolkit's whole reading job on one file, as a plain program for
// bench/compare.sh: open, load, count, read every material by index
// (clearing the error state before each, as the import does), release.
// Prints the count; exits 1 when the file does not load.
#include <cstdio>

#include "materials/material_index.h"
#include "toolkit/database.h"
#include "toolkit/errors.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: read_every_material FILE\n");
    return 2;
  }
  ClearErrorList();
  ChunkFile* file = OpenChunkFile(argv[1], "r");
  ChunkDatabase* database = nullptr;
  InitChunkDatabase(&database);
  LoadChunkDatabase(file, database);
  const bool loaded = !ErrorPending;
  const uint32_t count = CountMaterials(database);
  uint32_t read = 0;
  for (uint32_t i = 0; i < count; ++i) {
    ClearErrorList();
    MaterialRecord* record = nullptr;
    ReadMaterialByIndex(database, i, &record);
    if (record != nullptr && !ErrorPending) ++read;
    FreeMaterialRecord(&record);
  }
  FreeChunkDatabase(&database);
  CloseChunkFile(file);
  std::printf("%u of %u materials read\n", read, count);
  return loaded ? 0 : 1;
}
