// Creating and releasing chunk databases and the name indexes hung on them.
#include "toolkit/database.h"

#include "toolkit/chunk_blocks.h"
#include "toolkit/errors.h"
#include "toolkit/memory.h"
#include "toolkit/name_notes.h"
#include "toolkit/record_place.h"

void InitChunkDatabase(ChunkDatabase** place) {
  if (!HaveRecordAt(place)) return;
  **place =
      ChunkDatabase{nullptr, true, true, true, nullptr, nullptr, nullptr, 0, nullptr, nullptr};
}

void FreeChunkDatabase(ChunkDatabase** place) {
  if (place == nullptr || *place == nullptr) return;
  ChunkDatabase* database = *place;
  // One pass over the blocks instead of a walk of the tree.
  FreeChunkBlocks(&database->root, &database->chunkBlocks);
  FreeNameNotes(&database->nameNotes);
  NameIndex** indexes[] = {&database->firstIndex, &database->materialIndex, &database->thirdIndex};
  for (NameIndex** index : indexes) {
    if (*index != nullptr) FreeNameIndex(index);
  }
  ToolkitFree(database);
  *place = nullptr;
}

void InitNameIndex(NameIndex** place, uint32_t pairCount) {
  if (!HaveRecordAt(place)) return;
  NameIndex* index = *place;
  *index = NameIndex{0, nullptr};
  if (pairCount == 0) return;
  index->pairs = static_cast<NamePair*>(ToolkitAllocZeroed(pairCount, sizeof(NamePair)));
  if (index->pairs == nullptr) {
    PushError(ERR_NO_MEM);
    return;
  }
  index->pairCount = pairCount;
}

void FreeNameIndex(NameIndex** place) {
  if (place == nullptr || *place == nullptr) return;
  NameIndex* index = *place;
  if (index->pairs != nullptr) {
    for (uint32_t i = 0; i < index->pairCount; ++i) {
      ToolkitFree(index->pairs[i].name);
      index->pairs[i] = NamePair{nullptr, nullptr};
    }
    ToolkitFree(index->pairs);
  }
  ToolkitFree(index);
  *place = nullptr;
}
