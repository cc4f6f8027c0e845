// The in-memory chunk record, its creation, the searches by tag and the two
// ways of linking a chunk under a parent.
#pragma once

#include <cstdint>

// The small fields sit together in the room after `position`: a record of
// 40 bytes rather than 48, in a loaded tree of millions of them (lib100000:
// check, materials and dump peak 18 % lower).
struct Chunk {
  uint32_t tag;
  uint32_t length;    // whole chunk, header included
  uint32_t position;  // offset of the header in its file
  uint8_t readSlot;
  uint8_t writeSlot;
  // Loading took the record from its database's arena, which frees it with
  // the database (toolkit/chunk_arena.h); false for a heap chunk of its own.
  bool inArena;
  void* data;  // decoded record (see toolkit/codec), owned; null until decoded
  Chunk* next;
  Chunk* firstChild;
};
static_assert(sizeof(Chunk) == 16 + 3 * sizeof(void*), "no padding between the pointers");

void CreateChunk(Chunk** place);
void FindChunk(Chunk* start, uint32_t tag, Chunk** found);
void FindSibling(Chunk* start, uint32_t tag, Chunk** found);
void AppendChild(Chunk* parent, Chunk* child);
void InsertChildOrdered(Chunk* parent, Chunk* child);
int32_t TagOrder(uint32_t tag);
