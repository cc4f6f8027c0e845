/* Numbered access to the material entries of a loaded database: an index of
 * (name, entry) pairs built once, on first use, and kept in the database. */
#include "materials/material_index.h"

#include <algorithm>
#include <cstring>

#include "materials/entry_reader.h"
#include "toolkit/codec/codec.h"
#include "toolkit/codec/records.h"
#include "toolkit/errors.h"
#include "toolkit/file_table.h"
#include "toolkit/memory.h"
#include "toolkit/prefetch.h"
#include "toolkit/tags.h"

namespace {

Chunk* FindIn(Chunk* start, uint32_t tag) {
  Chunk* found = nullptr;
  FindChunk(start, tag, &found);
  return found;
}

Chunk* NextEntry(Chunk* entry) {
  Chunk* found = nullptr;
  FindSibling(entry->next, MATERIAL_ENTRY, &found);
  return found;
}

// A scene or project file keeps its materials in SCENE_DATA; a library is
// its own container. The whole tree is searched only when loading met one.
Chunk* FindContainer(const ChunkDatabase* db) {
  const bool mayHaveScene =
      (db->loadSummary & kLoadSummaryKept) == 0 || (db->loadSummary & kMetSceneData) != 0;
  Chunk* container = mayHaveScene ? FindIn(db->root, SCENE_DATA) : nullptr;
  return container != nullptr ? container : FindIn(db->root, MATERIAL_LIBRARY_ROOT);
}

// An entry without a readable name is still indexed, under the empty name,
// so that the count and the numbering of later entries stay as in the file.
// A name decoded here and read whole is let go once kept: the entry reader
// reads it again from the entry's bytes, so the tree holds no record per
// material. One whose read failed stays, as the reader takes it from there.
bool KeepEntryName(NameIndex* index, NamePair& pair, Chunk* entry) {
  Chunk* nameChunk = FindIn(entry, MATERIAL_NAME);
  if (nameChunk == nullptr) return KeepIndexName(index, &pair, "");
  const bool held = nameChunk->data != nullptr;
  auto* d = static_cast<StringData*>(DecodeChunkData(nameChunk));
  const bool whole = d != nullptr && d->Text != nullptr;
  const bool kept = KeepIndexName(index, &pair, whole ? d->Text : "");
  if (whole && !held) ReleaseChunkData(nameChunk);
  return kept;
}

// The entries in file order, gathered in one walk of the container so that
// the pairs are then filled without walking it again. Kept in a block that
// grows by doubling; when it cannot grow, the entries are walked instead.
struct EntryList {
  Chunk** entries = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;
  bool complete = false;
};

bool Append(EntryList& list, Chunk* entry) {
  if (list.count == list.capacity) {
    const uint32_t capacity = list.capacity == 0 ? 1024 : list.capacity * 2;
    auto* grown = static_cast<Chunk**>(ToolkitAlloc(sizeof(Chunk*) * capacity));
    if (grown == nullptr) return false;
    if (list.count != 0) std::memcpy(grown, list.entries, sizeof(Chunk*) * list.count);
    ToolkitFree(list.entries);
    list.entries = grown;
    list.capacity = capacity;
  }
  list.entries[list.count++] = entry;
  return true;
}

// Loading takes the records of a file's chunks in file order, so entries of
// like size lie at a like distance from one another: the walk asks early for
// the record that far ahead, a guess that costs nothing when it is wrong.
void PrefetchLikelyEntry(const Chunk* entry, const Chunk* previous) {
  constexpr std::uintptr_t kAhead = 8;
  const auto at = reinterpret_cast<std::uintptr_t>(entry);
  PrefetchAddress(at + (at - reinterpret_cast<std::uintptr_t>(previous)) * kAhead);
}

// Counts the entries, gathering them where memory allows.
uint32_t GatherEntries(Chunk* first, EntryList& list) {
  uint32_t count = 0;
  bool gathering = true;
  for (Chunk *entry = first, *previous = first; entry != nullptr;
       previous = entry, entry = NextEntry(entry)) {
    PrefetchLikelyEntry(entry, previous);
    ++count;
    gathering = gathering && Append(list, entry);
  }
  list.complete = gathering;
  return count;
}

void FillPair(NameIndex* index, NamePair& pair, Chunk* entry) {
  pair.chunk = entry;
  if (!KeepEntryName(index, pair, entry)) PushError(ERR_NO_MEM);
}

// The entries' chunks lie apart in memory: those a few places ahead are
// asked for early, so that waiting for them overlaps the names read now.
void FillGathered(NameIndex* index, const EntryList& list) {
  constexpr uint32_t kAhead = 8;
  const uint32_t count = std::min(index->pairCount, list.count);
  for (uint32_t n = 0; n < count; ++n) {
    if (n + kAhead < count) Prefetch(list.entries[n + kAhead]);
    if (n + 2 < count) Prefetch(list.entries[n + 2]->firstChild);
    FillPair(index, index->pairs[n], list.entries[n]);
  }
}

void FillWalked(NameIndex* index, Chunk* first) {
  uint32_t n = 0;
  for (Chunk* entry = first; entry != nullptr && n < index->pairCount; entry = NextEntry(entry)) {
    FillPair(index, index->pairs[n++], entry);
  }
}

bool IsMaterialDatabase(uint32_t rootTag) {
  return rootTag == MATERIAL_LIBRARY_ROOT || rootTag == SCENE_FILE_ROOT ||
         rootTag == PROJECT_FILE_ROOT;
}

}  // namespace

void BuildMaterialIndex(ChunkDatabase* db) {
  if (db == nullptr) {
    PushError(ERR_INVALID_ARG);
    return;
  }
  if (!db->materialIndexStale) return;
  db->materialIndexStale = false;
  FreeNameIndex(&db->materialIndex);

  Chunk* container = FindContainer(db);
  Chunk* first = FindIn(container, MATERIAL_ENTRY);
  EntryList list;
  const uint32_t count = GatherEntries(first, list);

  InitNameIndex(&db->materialIndex, count);
  // Without memory for the pairs the index stays empty (pairCount 0).
  if (db->materialIndex != nullptr) {
    if (list.complete) {
      FillGathered(db->materialIndex, list);
    } else {
      FillWalked(db->materialIndex, first);
    }
  }
  ToolkitFree(list.entries);
}

Chunk* FindMaterialEntry(ChunkDatabase* db, uint32_t index) {
  if (db == nullptr) {
    PushError(ERR_INVALID_ARG);
    return nullptr;
  }
  if (db->root == nullptr) {
    PushError(ERR_INVALID_DATABASE);
    return nullptr;
  }
  if (!IsMaterialDatabase(db->root->tag)) {
    PushError(ERR_WRONG_DATABASE);
    return nullptr;
  }
  BuildMaterialIndex(db);
  if (ErrorPending || db->materialIndex == nullptr) return nullptr;
  if (index >= db->materialIndex->pairCount) return nullptr;
  return db->materialIndex->pairs[index].chunk;
}

uint32_t CountMaterials(ChunkDatabase* db) {
  if (db == nullptr) {
    PushError(ERR_INVALID_ARG);
    return 0;
  }
  BuildMaterialIndex(db);
  return db->materialIndex != nullptr ? db->materialIndex->pairCount : 0;
}

void ReadMaterialByIndex(ChunkDatabase* db, uint32_t index, MaterialRecord** record) {
  if (record == nullptr) {
    PushError(ERR_INVALID_ARG);
    return;
  }
  Chunk* entry = FindMaterialEntry(db, index);
  if (ErrorPending || entry == nullptr) return;
  ReadMaterialEntry(entry, record);
}
