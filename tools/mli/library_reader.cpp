// Drives the toolkit over a library: open, load, count, read each entry,
// release. The error list is cleared before each stage and read after it, so
// a failure in one entry costs that entry alone and is reported against it.
#include "tools/mli/library_reader.h"

#include "materials/material_index.h"
#include "toolkit/database.h"
#include "toolkit/errors.h"
#include "toolkit/file_table.h"
#include "tools/mli/error_report.h"

namespace {

void CollectErrors(std::optional<uint32_t> material, std::vector<LibraryError>& out) {
  for (const ReportedError& error : TakeRecordedErrors()) {
    out.push_back({error.code, error.message, material});
  }
}

// A file with no entries may be an empty library or something else
// altogether; the entry lookup tells the two apart by checking the root.
void ProbeEmptyDatabase(ChunkDatabase* db) {
  FindMaterialEntry(db, 0);
}

void ReadEachMaterial(ChunkDatabase* db, LibraryReadResult& result, const LibraryVisitor& visitor) {
  for (uint32_t i = 0; i < result.count; ++i) {
    ClearErrorList();
    MaterialRecord* record = nullptr;
    ReadMaterialByIndex(db, i, &record);
    CollectErrors(i, result.errors);
    if (visitor.onMaterial) visitor.onMaterial(i, record);
    FreeMaterialRecord(&record);
  }
}

void ReadDatabase(ChunkFile* file, ChunkDatabase* db, LibraryReadResult& result,
                  const LibraryVisitor& visitor) {
  LoadChunkDatabase(file, db);
  const bool loaded = !ErrorPending;
  // A failed load keeps the tree read so far; its materials are still shown.
  CollectErrors(std::nullopt, result.errors);
  ClearErrorList();
  result.count = CountMaterials(db);
  if (loaded && result.count == 0 && !ErrorPending) ProbeEmptyDatabase(db);
  CollectErrors(std::nullopt, result.errors);
  if (visitor.onCount) visitor.onCount(result.count);
  ReadEachMaterial(db, result, visitor);
}

}  // namespace

LibraryReadResult ReadLibrary(const std::string& path, const LibraryVisitor& visitor) {
  LibraryReadResult result;
  ClearErrorList();
  ChunkFile* file = OpenChunkFile(path.c_str(), "r");
  if (file == nullptr || ErrorPending) {
    CollectErrors(std::nullopt, result.errors);
    CloseChunkFile(file);
    return result;
  }
  result.opened = true;

  ChunkDatabase* db = nullptr;
  InitChunkDatabase(&db);
  if (db == nullptr || ErrorPending) {
    CollectErrors(std::nullopt, result.errors);
    if (visitor.onCount) visitor.onCount(0);
  } else {
    ReadDatabase(file, db, result, visitor);
  }

  ClearErrorList();
  FreeChunkDatabase(&db);
  CloseChunkFile(file);
  CollectErrors(std::nullopt, result.errors);
  return result;
}

std::vector<LibraryError> CheckLibrary(const std::string& path) {
  return ReadLibrary(path, LibraryVisitor{}).errors;
}
