// Chunk records for loading, taken from blocks instead of one heap block
// each. A block goes back to the allocator when its last record is freed,
// so a loaded tree (or any part of it) is freed by FreeChunkTree as before;
// CreateChunk still makes single records for every other caller.
#pragma once

#include <cstdint>

#include "toolkit/chunk.h"

// The block that loading is filling. It holds its block until it ends, so
// that a block is never freed while records are still being taken from it.
struct ChunkSupply {
  struct ChunkBlock* block;
  uint32_t taken;
  uint32_t capacity;
};

constexpr ChunkSupply kNoChunkSupply = {nullptr, 0, 0};

// A fresh record as CreateChunk makes it; null, with ERR_NO_MEM recorded,
// when no block can be had. `mostLeft` is the most records the rest of the
// load can need (a new block is no larger), so a small file costs a small
// block.
Chunk* TakeChunk(ChunkSupply* supply, uint32_t mostLeft);
void EndChunkSupply(ChunkSupply* supply);

// Frees one record, whether single or taken from a block.
void ReleaseChunkRecord(Chunk* chunk);
