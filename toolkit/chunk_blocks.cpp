// Blocks of chunk records: taking records for a load, noting the records
// that hold something to release, and releasing a loaded tree by a look at
// the noted records rather than a walk of the tree.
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
  uint32_t noteCount;
  uint32_t noteCapacity;
  bool lookAtEveryRecord;  // the note ran full
};

namespace {

// 768 KiB blocks: a few hundred allocations for millions of chunks. A small
// file gets a block no larger than it can fill.
constexpr uint32_t kBlockRecords = 16384;
// Room in the note for one record in eight (2 bytes each, 4 KiB a full
// block): a library read by the material index notes one in about thirty.
constexpr uint32_t kRecordsPerNote = 8;

static_assert(sizeof(ChunkBlock) % alignof(Chunk) == 0, "records follow the header aligned");
static_assert(kBlockRecords - 1 <= kRecordPlaceMask, "a record's place fits its origin");

Chunk* RecordsOf(ChunkBlock* block) {
  return reinterpret_cast<Chunk*>(block + 1);
}

// The note stands behind the records: the places of the noted records.
uint16_t* NoteOf(ChunkBlock* block) {
  return reinterpret_cast<uint16_t*>(RecordsOf(block) + block->capacity);
}

ChunkBlock* BlockOf(Chunk* chunk) {
  return reinterpret_cast<ChunkBlock*>(chunk - (chunk->origin & kRecordPlaceMask)) - 1;
}

void LeaveBlock(ChunkSupply* supply) {
  if (supply->block == nullptr) return;
  supply->block->taken = static_cast<uint32_t>(supply->next - supply->first);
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
void ReleaseHeldRecord(Chunk* chunk, const Chunk* first, const Chunk* end) {
  if (!IsBlockRecord(chunk)) return;
  if (chunk->data != nullptr) ReleaseChunkData(chunk);
  FreeSingleChainOutside(chunk->firstChild, first, end);
  FreeSingleChainOutside(chunk->next, first, end);
}

void ReleaseBlockRecords(ChunkBlock* block) {
  Chunk* const first = RecordsOf(block);
  Chunk* const end = first + block->taken;
  if (block->lookAtEveryRecord) {
    for (Chunk* chunk = first; chunk != end; ++chunk) ReleaseHeldRecord(chunk, first, end);
    return;
  }
  // The noted records lie apart in the block: those a few places ahead are
  // asked for early, so that waiting for them overlaps this one's release.
  constexpr uint32_t kAhead = 16;
  const uint16_t* note = NoteOf(block);
  const uint32_t count = block->noteCount;
  for (uint32_t i = 0; i < count; ++i) {
    if (i + kAhead < count) Prefetch(first + note[i + kAhead]);
    ReleaseHeldRecord(first + note[i], first, end);
  }
}

}  // namespace

void NoteHeldRecord(Chunk* chunk) {
  if (chunk == nullptr || (chunk->origin & (kBlockRecord | kNotedRecord)) != kBlockRecord) return;
  chunk->origin |= kNotedRecord;
  ChunkBlock* block = BlockOf(chunk);
  if (block->noteCount == block->noteCapacity) {
    block->lookAtEveryRecord = true;
    return;
  }
  NoteOf(block)[block->noteCount++] = static_cast<uint16_t>(chunk->origin & kRecordPlaceMask);
}

Chunk* TakeChunkFromNewBlock(ChunkSupply* supply, uint32_t mostLeft) {
  LeaveBlock(supply);
  const uint32_t capacity = mostLeft == 0 ? 1 : mostLeft < kBlockRecords ? mostLeft : kBlockRecords;
  const uint32_t noteCapacity = capacity / kRecordsPerNote;
  auto* block = static_cast<ChunkBlock*>(
      ToolkitAlloc(sizeof(ChunkBlock) + std::size_t{capacity} * sizeof(Chunk) +
                   std::size_t{noteCapacity} * sizeof(uint16_t)));
  if (block == nullptr) {
    PushError(ERR_NO_MEM);
    return nullptr;
  }
  *block = ChunkBlock{*supply->chain, 0, capacity, 0, noteCapacity, false};
  *supply->chain = block;
  supply->block = block;
  supply->first = RecordsOf(block);
  supply->next = supply->first;
  supply->end = supply->first + capacity;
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
  *supply = ChunkSupply{supply->chain, nullptr, nullptr, nullptr, nullptr};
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
