// Blocks of chunk records: each record knows its place in its block, and the
// block counts the records still live in it (and the supply's hold on it).
#include "toolkit/chunk_blocks.h"

#include <cstddef>

#include "toolkit/errors.h"
#include "toolkit/file_table.h"
#include "toolkit/memory.h"

struct ChunkBlock {
  std::size_t live;  // records not yet freed, plus one while a supply holds it
  Chunk records[1];
};

namespace {

// 48 KiB blocks: few enough allocations, and the slot number fits 16 bits.
constexpr uint32_t kBlockRecords = 1024;

ChunkBlock* NewBlock(uint32_t capacity) {
  const std::size_t size = offsetof(ChunkBlock, records) + std::size_t{capacity} * sizeof(Chunk);
  auto* block = static_cast<ChunkBlock*>(ToolkitAlloc(size));
  if (block != nullptr) block->live = 1;
  return block;
}

void Unhold(ChunkBlock* block) {
  if (--block->live == 0) ToolkitFree(block);
}

ChunkBlock* BlockOf(Chunk* chunk) {
  char* first = reinterpret_cast<char*>(chunk) - (chunk->blockSlot - 1u) * sizeof(Chunk);
  return reinterpret_cast<ChunkBlock*>(first - offsetof(ChunkBlock, records));
}

}  // namespace

Chunk* TakeChunk(ChunkSupply* supply, uint32_t mostLeft) {
  if (supply->block == nullptr || supply->taken == supply->capacity) {
    EndChunkSupply(supply);
    const uint32_t capacity = mostLeft == 0              ? 1
                              : mostLeft < kBlockRecords ? mostLeft
                                                         : kBlockRecords;
    supply->block = NewBlock(capacity);
    if (supply->block == nullptr) {
      PushError(ERR_NO_MEM);
      return nullptr;
    }
    supply->capacity = capacity;
  }
  Chunk* chunk = &supply->block->records[supply->taken++];
  *chunk = Chunk{0,
                 0,
                 0,
                 nullptr,
                 nullptr,
                 nullptr,
                 NO_FILE_SLOT,
                 NO_FILE_SLOT,
                 static_cast<uint16_t>(supply->taken)};
  ++supply->block->live;
  return chunk;
}

void EndChunkSupply(ChunkSupply* supply) {
  if (supply->block != nullptr) Unhold(supply->block);
  *supply = kNoChunkSupply;
}

void ReleaseChunkRecord(Chunk* chunk) {
  if (chunk == nullptr) return;
  if (chunk->blockSlot == 0) return ToolkitFree(chunk);
  Unhold(BlockOf(chunk));
}
