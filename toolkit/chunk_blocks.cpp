// Blocks of chunk records: taking records for a load, and releasing a
// loaded tree by one pass over its blocks rather than a walk of the tree.
#include "toolkit/chunk_blocks.h"

#include <cstdint>

#include "toolkit/codec/codec.h"
#include "toolkit/errors.h"
#include "toolkit/memory.h"

struct ChunkBlock {
  ChunkBlock* older;  // the block filled before, in the same chain
  uint32_t taken;     // records handed out (kept up to date when it is left)
  uint32_t capacity;
};

namespace {

// 768 KiB blocks: a few hundred allocations for millions of chunks. A small
// file gets a block no larger than it can fill.
constexpr uint32_t kBlockRecords = 16384;

static_assert(sizeof(ChunkBlock) % alignof(Chunk) == 0, "records follow the header aligned");

Chunk* RecordsOf(ChunkBlock* block) {
  return reinterpret_cast<Chunk*>(block + 1);
}

void LeaveBlock(ChunkSupply* supply) {
  if (supply->block == nullptr) return;
  supply->block->taken = static_cast<uint32_t>(supply->next - RecordsOf(supply->block));
}

// Frees the single records of the chain that starts at `chunk`, with all
// the single records below them, up to its first block record: that one,
// and the links it holds, are the block pass's. Recurses on depth only.
void FreeSingleChain(Chunk* chunk) {
  while (chunk != nullptr && chunk->origin == kOwnRecord) {
    Chunk* next = chunk->next;
    FreeSingleChain(chunk->firstChild);
    ReleaseChunkData(chunk);
    ToolkitFree(chunk);
    chunk = next;
  }
}

// A link to a record of the same block needs no look at the record: only
// links that leave the block can lead to single records.
void FreeSingleChainOutside(Chunk* chunk, const Chunk* first, const Chunk* end) {
  const auto at = reinterpret_cast<std::uintptr_t>(chunk);
  const bool inside =
      at >= reinterpret_cast<std::uintptr_t>(first) && at < reinterpret_cast<std::uintptr_t>(end);
  if (chunk != nullptr && !inside) FreeSingleChain(chunk);
}

void ReleaseBlockRecords(ChunkBlock* block) {
  Chunk* const first = RecordsOf(block);
  Chunk* const end = first + block->taken;
  for (Chunk* chunk = first; chunk != end; ++chunk) {
    if (chunk->origin != kBlockRecord) continue;
    if (chunk->data != nullptr) ReleaseChunkData(chunk);
    FreeSingleChainOutside(chunk->firstChild, first, end);
    FreeSingleChainOutside(chunk->next, first, end);
  }
}

}  // namespace

Chunk* TakeChunkFromNewBlock(ChunkSupply* supply, uint32_t mostLeft) {
  LeaveBlock(supply);
  const uint32_t capacity = mostLeft == 0 ? 1 : mostLeft < kBlockRecords ? mostLeft : kBlockRecords;
  auto* block = static_cast<ChunkBlock*>(
      ToolkitAlloc(sizeof(ChunkBlock) + std::size_t{capacity} * sizeof(Chunk)));
  if (block == nullptr) {
    PushError(ERR_NO_MEM);
    return nullptr;
  }
  *block = ChunkBlock{*supply->chain, 0, capacity};
  *supply->chain = block;
  supply->block = block;
  supply->next = RecordsOf(block);
  supply->end = supply->next + capacity;
  return TakeHeldChunk(supply);
}

void GiveBackChunk(ChunkSupply* supply, Chunk* chunk) {
  if (chunk + 1 == supply->next) {
    supply->next = chunk;
  } else {
    ReleaseChunkRecord(chunk);
  }
}

void EndChunkSupply(ChunkSupply* supply) {
  LeaveBlock(supply);
  supply->block = nullptr;
  supply->next = nullptr;
  supply->end = nullptr;
}

void ReleaseChunkRecord(Chunk* chunk) {
  if (chunk == nullptr) return;
  if (chunk->origin == kOwnRecord) return ToolkitFree(chunk);
  chunk->origin = kReleasedRecord;
}

void FreeChunkBlocks(Chunk** root, ChunkBlock** chain) {
  // A tree that loading did not make: the walk that frees any tree.
  if (*chain == nullptr) return FreeChunkTree(root);
  for (ChunkBlock* block = *chain; block != nullptr; block = block->older) {
    ReleaseBlockRecords(block);
  }
  if (*root != nullptr) {
    Chunk* chunk = *root;
    *root = nullptr;
    if (chunk->origin == kOwnRecord) {
      FreeSingleChain(chunk->firstChild);
      ReleaseChunkData(chunk);
      ToolkitFree(chunk);
    }
  }
  while (*chain != nullptr) {
    ChunkBlock* block = *chain;
    *chain = block->older;
    ToolkitFree(block);
  }
}
