// A program of another project that reads a library through the installed
// toolkit: prints the number of materials, then each name.
#include <cstdio>

#include "materials/material_index.h"
#include "materials/material_record.h"
#include "toolkit/database.h"
#include "toolkit/errors.h"
#include "toolkit/file_table.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  ClearErrorList();
  ChunkFile* file = OpenChunkFile(argv[1], "r");
  if (file == nullptr || ErrorPending) return 1;
  ChunkDatabase* db = nullptr;
  InitChunkDatabase(&db);
  LoadChunkDatabase(file, db);
  const uint32_t count = ErrorPending ? 0 : CountMaterials(db);
  std::printf("%u materials\n", count);
  for (uint32_t i = 0; i < count; ++i) {
    MaterialRecord* record = nullptr;
    ReadMaterialByIndex(db, i, &record);
    if (record != nullptr) std::printf("%s\n", record->name);
    FreeMaterialRecord(&record);
  }
  FreeChunkDatabase(&db);
  CloseChunkFile(file);
  return 0;
}
