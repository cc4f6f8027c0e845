// Drives the toolkit over a library: open, load, count, read each entry,
// release. The error list is cleared before each stage and read after it, so
// a failure in one entry costs that entry alone and is reported against it.
#include "tools/mli/library_reader.h"

#include "materials/material_index.h"
#include "toolkit/database.h"
#include "toolkit/errors.h"
#include "toolkit/file_table.h"
#include "toolkit/tags.h"
#include "tools/mli/error_report.h"

namespace {

// The innermost chunk whose bytes hold `offset`: the one being read there.
const Chunk* ChunkAt(const Chunk* chunk, uint32_t offset) {
  const Chunk* found = nullptr;
  while (chunk != nullptr) {
    const uint64_t end = uint64_t{chunk->position} + chunk->length;
    if (chunk->readSlot != NO_FILE_SLOT && chunk->position <= offset && offset < end) {
      found = chunk;
      chunk = chunk->firstChild;
    } else {
      chunk = chunk->next;
    }
  }
  return found;
}

void CollectLoadErrors(const ChunkDatabase* db, std::vector<Diagnostic>& out) {
  const std::size_t first = out.size();
  CollectToolkitErrors(out);
  const int32_t offset = TellCurrentFile();
  if (offset < 0) return;
  const Chunk* chunk = ChunkAt(db != nullptr ? db->root : nullptr, static_cast<uint32_t>(offset));
  for (std::size_t i = first; i < out.size(); ++i) {
    out[i].offset = static_cast<uint32_t>(offset);
    if (chunk != nullptr) out[i].tag = chunk->tag;
  }
}

// A file with no entries may be an empty library or something else
// altogether; the entry lookup tells the two apart by checking the root.
void ProbeEmptyDatabase(ChunkDatabase* db) {
  FindMaterialEntry(db, 0);
}

void PlaceMaterialErrors(ChunkDatabase* db, uint32_t index, std::vector<Diagnostic>& errors,
                         std::size_t first) {
  if (first == errors.size()) return;
  ClearErrorList();
  const Chunk* entry = FindMaterialEntry(db, index);
  ClearErrorList();
  for (std::size_t i = first; i < errors.size(); ++i) {
    errors[i].material = index;
    if (entry != nullptr) {
      errors[i].offset = entry->position;
      errors[i].tag = entry->tag;
    }
  }
}

void ReadEachMaterial(ChunkDatabase* db, LibraryReadResult& result, const LibraryVisitor& visitor) {
  for (uint32_t i = 0; i < result.count; ++i) {
    ClearErrorList();
    MaterialRecord* record = nullptr;
    ReadMaterialByIndex(db, i, &record);
    const std::size_t first = result.errors.size();
    CollectToolkitErrors(result.errors);
    const bool wanted = !visitor.onMaterial || visitor.onMaterial(i, record);
    FreeMaterialRecord(&record);
    if (wanted) {
      PlaceMaterialErrors(db, i, result.errors, first);
    } else {
      result.errors.resize(first);
    }
  }
}

void NoteDataAfterRoot(const ChunkDatabase* db, uint64_t size, LibraryReadResult& result) {
  if (db->root == nullptr) return;
  const uint64_t end = uint64_t{db->root->position} + db->root->length;
  if (end >= size) return;
  Warning warning;
  warning.code = "DATA_AFTER_ROOT";
  warning.offset = static_cast<uint32_t>(end);
  warning.size = static_cast<uint32_t>(size - end);
  warning.message = std::to_string(size - end) + " bytes after the root chunk, at offset " +
                    std::to_string(end) + ", are not read";
  result.warnings.push_back(std::move(warning));
}

void ReadDatabase(ChunkFile* file, ChunkDatabase* db, uint64_t size, LibraryReadResult& result,
                  const LibraryVisitor& visitor, LibraryReadOptions options) {
  LoadChunkDatabase(file, db);
  result.loaded = !ErrorPending;
  CollectLoadErrors(db, result.errors);
  if (result.loaded) NoteDataAfterRoot(db, size, result);
  if (!result.loaded && !options.recover) {
    if (visitor.onCount) visitor.onCount(result);
    return;
  }
  result.recovered = !result.loaded;
  ClearErrorList();
  result.count = CountMaterials(db);
  if (result.loaded && result.count == 0 && !ErrorPending) ProbeEmptyDatabase(db);
  CollectToolkitErrors(result.errors);
  if (visitor.onCount) visitor.onCount(result);
  ReadEachMaterial(db, result, visitor);
}

}  // namespace

void CollectToolkitErrors(std::vector<Diagnostic>& out) {
  for (const ReportedError& error : TakeRecordedErrors()) {
    Diagnostic diagnostic;
    diagnostic.code = error.code;
    diagnostic.message = error.message;
    out.push_back(std::move(diagnostic));
  }
}

LibraryReadResult ReadLibrary(const std::string& path, uint64_t size, const LibraryVisitor& visitor,
                              LibraryReadOptions options) {
  LibraryReadResult result;
  ClearErrorList();
  ChunkFile* file = OpenChunkFile(path.c_str(), "r");
  if (file == nullptr || ErrorPending) {
    CollectToolkitErrors(result.errors);
    CloseChunkFile(file);
    return result;
  }
  result.opened = true;

  ChunkDatabase* db = nullptr;
  InitChunkDatabase(&db);
  if (db == nullptr || ErrorPending) {
    CollectToolkitErrors(result.errors);
    if (visitor.onCount) visitor.onCount(result);
  } else {
    ReadDatabase(file, db, size, result, visitor, options);
  }

  ClearErrorList();
  FreeChunkDatabase(&db);
  CloseChunkFile(file);
  CollectToolkitErrors(result.errors);
  return result;
}
