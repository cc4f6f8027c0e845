// The chunk records of a loaded database, taken from blocks of its arena
// instead of one heap block each, and released with the database.
//
// A record of the arena carries `inArena`. Freeing it (FreeChunkTree of a
// part of the tree) releases what hangs on it and leaves the record empty;
// its memory goes with the database. Everything else is a heap chunk of its
// own, wherever it hangs. Releasing the database looks at every record of
// the arena, so nothing that code linked to them, by any means, is missed.
#pragma once

#include <cstdint>

#include "toolkit/chunk.h"
#include "toolkit/file_table.h"

struct ChunkArenaBlock;

// The arena of one database: its blocks, newest first, and the part of the
// newest one not yet handed out.
struct ChunkArena {
  ChunkArenaBlock* newest;
  Chunk* next;  // the next record to hand out
  Chunk* end;   // one past the newest block's last record
};

// A fresh record as CreateChunk makes it, but of the arena; null when the
// newest block is used up (nothing recorded).
inline Chunk* TakeArenaChunk(ChunkArena* arena) {
  if (arena->next == arena->end) return nullptr;
  Chunk* chunk = arena->next++;
  *chunk = Chunk{0, 0, 0, NO_FILE_SLOT, NO_FILE_SLOT, true, nullptr, nullptr, nullptr};
  return chunk;
}

// A fresh record from a new block of at most `mostLeft` records (the most
// the rest of the load can need, so a small file costs a small block); null,
// with ERR_NO_MEM recorded, when no block can be had.
Chunk* TakeChunkFromNewBlock(ChunkArena* arena, uint32_t mostLeft);
// The record taken last, not linked after all, goes back to be taken again.
void GiveBackChunk(ChunkArena* arena, Chunk* chunk);
// Releases the tree at *place (not the root's siblings) with everything hung
// on the records of the arena, then the arena's blocks; both end up empty.
void FreeChunkArena(ChunkArena* arena, Chunk** place);
