// Blocks of chunk records: taking records for a load, marking the records
// that hold something to release, and releasing a loaded tree by a look at
// the marked records rather than a walk of the tree.
#include "toolkit/chunk_blocks.h"

#include <cstdint>

#include "toolkit/codec/codec.h"
#include "toolkit/errors.h"
#include "toolkit/memory.h"
#include "toolkit/prefetch.h"

struct ChunkBlock {
  ChunkBlock* older;  // the block filled before, in the same chain
  uint32_t taken;     // records handed out (kept up to date when it is left)
  uint32_t capacity;
  uint32_t markCount;
  uint32_t markCapacity;
  bool lookAtEveryRecord;  // the mark list ran full
};

namespace {

// 768 KiB blocks: a few hundred allocations for millions of chunks. A small
// file gets a block no larger than it can fill.
constexpr uint32_t kBlockRecords = 16384;
// Room in the mark list for one record in eight (2 bytes each, 4 KiB a full
// block): a library read by the material index marks one in about thirty.
constexpr uint32_t kRecordsPerMark = 8;

static_assert(sizeof(ChunkBlock) % alignof(Chunk) == 0, "records follow the header aligned");
static_assert(kBlockRecords - 1 <= kRecordPlaceMask, "a record's place fits its origin");

Chunk* RecordsOf(ChunkBlock* block) {
  return reinterpret_cast<Chunk*>(block + 1);
}

// The mark list stands behind the records: the places of the marked records.
uint16_t* MarksOf(ChunkBlock* block) {
  return reinterpret_cast<uint16_t*>(RecordsOf(block) + block->capacity);
}

ChunkBlock* BlockOf(Chunk* chunk) {
  return reinterpret_cast<ChunkBlock*>(chunk - (chunk->origin & kRecordPlaceMask)) - 1;
}

void LeaveBlock(ChunkBlockFill* fill) {
  if (fill->block == nullptr) return;
  fill->block->taken = static_cast<uint32_t>(fill->next - fill->first);
}

// Frees the single records of the chain that starts at `chunk`, with all
// the single records below them, up to its first block record: that one,
// and the links it holds, are the block's. Recurses on depth only.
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

// A record released on its own has nothing left; the others their data and
// the single records hung from them.
void ReleaseBlockRecord(Chunk* chunk, const Chunk* first, const Chunk* end) {
  if (!IsBlockRecord(chunk)) return;
  if (chunk->data != nullptr) ReleaseChunkData(chunk);
  FreeSingleChainOutside(chunk->firstChild, first, end);
  FreeSingleChainOutside(chunk->next, first, end);
}

void ReleaseBlockRecords(ChunkBlock* block) {
  Chunk* const first = RecordsOf(block);
  Chunk* const end = first + block->taken;
  if (block->lookAtEveryRecord) {
    for (Chunk* chunk = first; chunk != end; ++chunk) ReleaseBlockRecord(chunk, first, end);
    return;
  }
  // The marked records lie apart in the block: those a few places ahead are
  // asked for early, so that waiting for them overlaps this one's release.
  constexpr uint32_t kAhead = 16;
  const uint16_t* marks = MarksOf(block);
  const uint32_t count = block->markCount;
  for (uint32_t i = 0; i < count; ++i) {
    if (i + kAhead < count) Prefetch(first + marks[i + kAhead]);
    ReleaseBlockRecord(first + marks[i], first, end);
  }
}

}  // namespace

void MarkBlockRecordForRelease(Chunk* chunk) {
  if (chunk == nullptr || (chunk->origin & (kBlockRecord | kMarkedRecord)) != kBlockRecord) return;
  chunk->origin |= kMarkedRecord;
  ChunkBlock* block = BlockOf(chunk);
  if (block->markCount == block->markCapacity) {
    block->lookAtEveryRecord = true;
    return;
  }
  MarksOf(block)[block->markCount++] = static_cast<uint16_t>(chunk->origin & kRecordPlaceMask);
}

Chunk* TakeChunkFromNewBlock(ChunkBlockFill* fill, uint32_t mostLeft) {
  LeaveBlock(fill);
  const uint32_t capacity = mostLeft == 0 ? 1 : mostLeft < kBlockRecords ? mostLeft : kBlockRecords;
  const uint32_t markCapacity = capacity / kRecordsPerMark;
  auto* block = static_cast<ChunkBlock*>(
      ToolkitAlloc(sizeof(ChunkBlock) + std::size_t{capacity} * sizeof(Chunk) +
                   std::size_t{markCapacity} * sizeof(uint16_t)));
  if (block == nullptr) {
    PushError(ERR_NO_MEM);
    return nullptr;
  }
  *block = ChunkBlock{*fill->chain, 0, capacity, 0, markCapacity, false};
  *fill->chain = block;
  fill->block = block;
  fill->first = RecordsOf(block);
  fill->next = fill->first;
  fill->end = fill->first + capacity;
  return TakeBlockChunk(fill);
}

void GiveBackChunk(ChunkBlockFill* fill, Chunk* chunk) {
  if (chunk + 1 == fill->next) {
    fill->next = chunk;
  } else {
    ReleaseChunkRecord(chunk);
  }
}

void EndChunkBlockFill(ChunkBlockFill* fill) {
  LeaveBlock(fill);
  *fill = ChunkBlockFill{fill->chain, nullptr, nullptr, nullptr, nullptr};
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
