// The in-memory chunk record, its creation, the searches by tag and the two
// ways of linking a chunk under a parent.
#pragma once

#include <cstdint>

struct Chunk {
  uint32_t tag;
  uint32_t length;    // whole chunk, header included
  uint32_t position;  // offset of the header in its file
  void* data;         // decoded record (see toolkit/codec), owned; null until decoded
  Chunk* next;
  Chunk* firstChild;
  uint8_t readSlot;
  uint8_t writeSlot;
  // Where the record's memory comes from: a heap block of its own, or a
  // block of records that loading took it from (toolkit/chunk_blocks.h).
  uint16_t origin;
};

void CreateChunk(Chunk** place);
void FindChunk(Chunk* start, uint32_t tag, Chunk** found);
void FindSibling(Chunk* start, uint32_t tag, Chunk** found);
void AppendChild(Chunk* parent, Chunk* child);
void InsertChildOrdered(Chunk* parent, Chunk* child);
// Called where a chunk gets a data record or a link to a single record: a
// record of a loaded tree's block is then among those that releasing the
// tree looks at (toolkit/chunk_blocks.h). `AppendChild`, `InsertChildOrdered`
// and the codec call it; code that sets `data`, `next` or `firstChild` of a
// loaded chunk by hand must call it too, or `FreeChunkDatabase` leaves what
// it linked (`FreeChunkTree` of that chunk still frees it).
void MarkBlockRecordForRelease(Chunk* chunk);
int32_t TagOrder(uint32_t tag);
