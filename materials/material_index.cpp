/* Numbered access to the material entries of a loaded database: an index of
 * (name, entry) pairs built once, on first use, and kept in the database. */
#include "materials/material_index.h"

#include "materials/entry_reader.h"
#include "toolkit/codec/codec.h"
#include "toolkit/codec/records.h"
#include "toolkit/errors.h"
#include "toolkit/file_table.h"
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
      (db->loadNotes & kLoadNotesKept) == 0 || (db->loadNotes & kMetSceneData) != 0;
  Chunk* container = mayHaveScene ? FindIn(db->root, SCENE_DATA) : nullptr;
  return container != nullptr ? container : FindIn(db->root, MATERIAL_LIBRARY_ROOT);
}

// An entry without a readable name is still indexed, under the empty name,
// so that the count and the numbering of later entries stay as in the file.
const char* EntryName(Chunk* entry) {
  Chunk* nameChunk = FindIn(entry, MATERIAL_NAME);
  if (nameChunk == nullptr) return "";
  auto* d = static_cast<StringData*>(DecodeChunkData(nameChunk));
  return d != nullptr && d->Text != nullptr ? d->Text : "";
}

void FillPairs(NameIndex* index, Chunk* first) {
  uint32_t n = 0;
  for (Chunk* entry = first; entry != nullptr && n < index->pairCount; entry = NextEntry(entry)) {
    NamePair& pair = index->pairs[n++];
    pair.chunk = entry;
    pair.name = DuplicateString(EntryName(entry));
    if (pair.name == nullptr) PushError(ERR_NO_MEM);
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
  uint32_t count = 0;
  for (Chunk* entry = first; entry != nullptr; entry = NextEntry(entry)) ++count;

  InitNameIndex(&db->materialIndex, count);
  // Without memory for the pairs the index stays empty (pairCount 0).
  if (db->materialIndex != nullptr) FillPairs(db->materialIndex, first);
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
