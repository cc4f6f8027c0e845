// Freeing and copying whole chunk trees. A chunk may have a million
// children, so neither walk recurses along a sibling chain: freeing needs no
// recursion at all, and copying recurses on depth only.
#include "toolkit/codec/codec.h"
#include "toolkit/codec/codec_internal.h"
#include "toolkit/errors.h"
#include "toolkit/file_table.h"
#include "toolkit/memory.h"

namespace {

// A record of a database's arena stays behind empty, its memory going with
// the database's: releasing the database then finds nothing on it.
void FreeChunk(Chunk* chunk) {
  ReleaseChunkData(chunk);
  if (!chunk->inArena) return ToolkitFree(chunk);
  chunk->next = nullptr;
  chunk->firstChild = nullptr;
}

// Copies one chunk with its subtree into *place; false at the first chunk
// or record that could not be made (the error is recorded where it failed).
bool CopySubtree(Chunk* source, Chunk** place) {
  *place = nullptr;
  CreateChunk(place);
  Chunk* copy = *place;
  if (copy == nullptr) return false;
  copy->tag = source->tag;
  copy->length = source->length;
  copy->position = source->position;
  copy->readSlot = source->readSlot;
  copy->writeSlot = source->writeSlot;
  if (source->data != nullptr) {
    if (source->readSlot != NO_FILE_SLOT) {
      // The source can decode it again from its file; only the slot value
      // counts here, even if that file has been closed meanwhile.
      copy->data = source->data;
      source->data = nullptr;
    } else if (!DuplicateRecord(*source, copy)) {
      return false;
    }
  }
  Chunk** tail = &copy->firstChild;
  for (Chunk* child = source->firstChild; child != nullptr; child = child->next) {
    if (!CopySubtree(child, tail)) return false;
    tail = &(*tail)->next;
  }
  return true;
}

}  // namespace

void FreeChunkTree(Chunk** place) {
  if (place == nullptr) return;
  Chunk* chunk = *place;
  *place = nullptr;
  if (chunk == nullptr) return;
  // Chunks still to free, linked through their next fields: each freed
  // chunk's children are spliced in front, so every chain is walked once.
  Chunk* pending = chunk->firstChild;
  FreeChunk(chunk);
  while (pending != nullptr) {
    Chunk* current = pending;
    pending = current->next;
    if (Chunk* last = current->firstChild) {
      while (last->next != nullptr) last = last->next;
      last->next = pending;
      pending = current->firstChild;
    }
    FreeChunk(current);
  }
}

void CopyChunkTree(Chunk* source, Chunk** place) {
  if (source == nullptr || place == nullptr) {
    PushError(ERR_INVALID_ARG);
    return;
  }
  CopySubtree(source, place);
}
