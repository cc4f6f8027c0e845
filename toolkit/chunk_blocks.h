// Chunk records for loading, taken from blocks instead of one heap block
// each. The blocks belong to the database that was loaded: a record freed
// on its own (FreeChunkTree of part of the tree) is only marked, and
// FreeChunkDatabase releases the whole tree and frees the blocks whole.
// CreateChunk still makes single records for every other caller, and those
// may hang anywhere in a loaded tree.
//
// Releasing a tree looks only at the records that hold something to
// release: each block keeps a list of the marked records, those that got a
// data record (the codec marks them, MarkBlockRecordForRelease) or a single
// record linked from them (AppendChild, InsertChildOrdered, loading steps
// called on their own). A record is marked once, however often it is
// decoded and released; a block whose list is full is looked at whole,
// record by record.
#pragma once

#include <cstdint>

#include "toolkit/chunk.h"
#include "toolkit/file_table.h"

// Values of Chunk::origin. A record of a block carries its place in the
// block, so that it finds the block's mark list.
constexpr uint16_t kOwnRecord = 0;             // a heap block of its own (CreateChunk)
constexpr uint16_t kReleasedRecord = 1;        // in a block, released on its own
constexpr uint16_t kBlockRecord = 0x8000;      // in a block of its database, with:
constexpr uint16_t kMarkedRecord = 0x4000;     //   it is in its block's mark list
constexpr uint16_t kRecordPlaceMask = 0x3FFF;  // its place in the block

inline bool IsBlockRecord(const Chunk* chunk) {
  return (chunk->origin & kBlockRecord) != 0;
}

struct ChunkBlock;

// The block that loading is filling, and the chain of its database that
// full blocks stay in.
struct ChunkBlockFill {
  ChunkBlock** chain;
  ChunkBlock* block;
  Chunk* first;  // the block's first record
  Chunk* next;   // the next record to hand out
  Chunk* end;    // one past the block's last record
};

// A fresh record as CreateChunk makes it, from the block at hand; null when
// that is used up (nothing recorded).
inline Chunk* TakeBlockChunk(ChunkBlockFill* fill) {
  if (fill->next == fill->end) return nullptr;
  const auto origin = static_cast<uint16_t>(kBlockRecord | (fill->next - fill->first));
  Chunk* chunk = fill->next++;
  *chunk = Chunk{0, 0, 0, nullptr, nullptr, nullptr, NO_FILE_SLOT, NO_FILE_SLOT, origin};
  return chunk;
}

// A fresh record from a new block of at most `mostLeft` records (the most
// the rest of the load can need, so a small file costs a small block); null,
// with ERR_NO_MEM recorded, when no block can be had.
Chunk* TakeChunkFromNewBlock(ChunkBlockFill* fill, uint32_t mostLeft);
// The record taken last, not linked after all, goes back to be taken again.
void GiveBackChunk(ChunkBlockFill* fill, Chunk* chunk);
// Leaves every block taken in the chain.
void EndChunkBlockFill(ChunkBlockFill* fill);

// Frees one record: a single one now, one from a block with its block.
void ReleaseChunkRecord(Chunk* chunk);
// Releases the tree at *root (records and single chunks hung in it; not the
// root's siblings) and every block of the chain; both end up null. The root
// may be null, or a single record; every block record in the tree must come
// from this chain.
void FreeChunkBlocks(Chunk** root, ChunkBlock** chain);
