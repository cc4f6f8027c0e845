// Drives the toolkit over a library: open, load, count, read each entry,
// release. The error list is cleared before each stage and read after it, so
// a failure in one entry costs that entry alone and is reported against it.
#include "tools/mli/library_reader.h"

#include <optional>

#include "materials/entry_reader.h"
#include "materials/material_index.h"
#include "toolkit/database.h"
#include "toolkit/errors.h"
#include "toolkit/file_table.h"
#include "tools/mli/fields_read.h"
#include "tools/mli/loaded_tree.h"

namespace {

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

// The entry as ReadMaterialByIndex finds it; null when it finds none.
Chunk* EntryToRead(ChunkDatabase* db, uint32_t index) {
  Chunk* entry = FindMaterialEntry(db, index);
  return ErrorPending ? nullptr : entry;
}

// Where loading broke: the first error placed at an offset.
std::optional<uint32_t> BreakOffset(const std::vector<Diagnostic>& errors) {
  for (const Diagnostic& error : errors) {
    if (error.offset) return error.offset;
  }
  return std::nullopt;
}

bool HoldsOffset(const Chunk& chunk, uint32_t offset) {
  return offset >= chunk.position && offset - chunk.position < chunk.length;
}

// One record serves every entry: making, defaulting and freeing a record
// of this size for each entry costs more than reading most entries.
void ReadEachMaterial(ChunkDatabase* db, LibraryReadResult& result, const LibraryVisitor& visitor) {
  KeptMaterialRecord kept;
  const std::optional<uint32_t> broke =
      result.recovered ? BreakOffset(result.errors) : std::nullopt;
  for (uint32_t i = 0; i < result.count; ++i) {
    ClearErrorList();
    MaterialRecord* record = nullptr;
    if (Chunk* entry = EntryToRead(db, i)) {
      if (broke && visitor.onNotRead && HoldsOffset(*entry, *broke)) {
        visitor.onNotRead(i, FieldsNotRead(*entry));
      }
      ReadMaterialEntryKept(entry, kept);
      record = kept.record;
    }
    const std::size_t first = result.errors.size();
    CollectToolkitErrors(result.errors);
    const bool wanted = !visitor.onMaterial || visitor.onMaterial(i, record);
    if (wanted) {
      PlaceMaterialErrors(db, i, result.errors, first);
    } else {
      result.errors.resize(first);
    }
  }
  ReleaseKeptMaterialRecord(kept);
}

void ReadDatabase(LoadedTree& tree, LibraryReadResult& result, const LibraryVisitor& visitor,
                  LibraryReadOptions options) {
  result.opened = tree.Opened();
  result.loaded = tree.Loaded();
  if (tree.Database() == nullptr || (!result.loaded && !options.recover)) {
    if (result.opened && visitor.onCount) visitor.onCount(result);
    return;
  }
  ChunkDatabase* db = tree.Database();
  result.recovered = !result.loaded;
  ClearErrorList();
  result.count = CountMaterials(db);
  if (result.loaded && result.count == 0 && !ErrorPending) ProbeEmptyDatabase(db);
  CollectToolkitErrors(result.errors);
  if (visitor.onCount) visitor.onCount(result);
  ReadEachMaterial(db, result, visitor);
}

}  // namespace

LibraryReadResult ReadLibrary(const std::string& path, uint64_t size, const LibraryVisitor& visitor,
                              LibraryReadOptions options) {
  LibraryReadResult result;
  LoadedTree tree;
  tree.Load(path, size);
  result.errors = std::move(tree.Errors());
  ReadDatabase(tree, result, visitor, options);
  tree.Errors().clear();
  tree.Close();
  result.errors.insert(result.errors.end(), tree.Errors().begin(), tree.Errors().end());
  result.warnings = std::move(tree.Warnings());
  return result;
}
