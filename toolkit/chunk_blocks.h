// Chunk records for loading, taken from blocks instead of one heap block
// each. The blocks belong to the database that was loaded: a record freed
// on its own (FreeChunkTree of part of the tree) is only marked, and
// FreeChunkDatabase releases the whole tree with one pass over the blocks
// and frees them whole. CreateChunk still makes single records for every
// other caller, and those may hang anywhere in a loaded tree.
#pragma once

#include <cstdint>

#include "toolkit/chunk.h"
#include "toolkit/file_table.h"

// Values of Chunk::origin.
constexpr uint16_t kOwnRecord = 0;       // a heap block of its own (CreateChunk)
constexpr uint16_t kBlockRecord = 1;     // in a block of its database
constexpr uint16_t kReleasedRecord = 2;  // in a block, released on its own

struct ChunkBlock;

// The block that loading is filling, and the chain of its database that
// full blocks stay in.
struct ChunkSupply {
  ChunkBlock** chain;
  ChunkBlock* block;
  Chunk* next;  // the next record to hand out
  Chunk* end;   // one past the block's last record
};

// A fresh record as CreateChunk makes it, from the block at hand; null when
// that is used up (nothing recorded).
inline Chunk* TakeHeldChunk(ChunkSupply* supply) {
  if (supply->next == supply->end) return nullptr;
  Chunk* chunk = supply->next++;
  *chunk = Chunk{0, 0, 0, nullptr, nullptr, nullptr, NO_FILE_SLOT, NO_FILE_SLOT, kBlockRecord};
  return chunk;
}

// A fresh record from a new block of at most `mostLeft` records (the most
// the rest of the load can need, so a small file costs a small block); null,
// with ERR_NO_MEM recorded, when no block can be had.
Chunk* TakeChunkFromNewBlock(ChunkSupply* supply, uint32_t mostLeft);
// The record taken last, not linked after all, goes back to be taken again.
void GiveBackChunk(ChunkSupply* supply, Chunk* chunk);
// Leaves every block taken in the chain.
void EndChunkSupply(ChunkSupply* supply);

// Frees one record: a single one now, one from a block with its block.
void ReleaseChunkRecord(Chunk* chunk);
// Releases the tree at *root (records and single chunks hung in it; not the
// root's siblings) and every block of the chain; both end up null. The root
// may be null, or a single record; every block record in the tree must come
// from this chain.
void FreeChunkBlocks(Chunk** root, ChunkBlock** chain);
