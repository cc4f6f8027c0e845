// Blocks of chunk records: taking records for a load, and releasing a
// loaded tree by one pass over the blocks rather than a walk of the tree.
#include "toolkit/chunk_arena.h"

#include <cstdint>

#include "toolkit/codec/codec.h"
#include "toolkit/errors.h"
#include "toolkit/memory.h"

struct ChunkArenaBlock {
  ChunkArenaBlock* older;
  uint32_t capacity;  // records behind the header
};

namespace {

// 640 KiB blocks: a few hundred allocations for millions of chunks. A small
// file gets a block no larger than it can fill.
constexpr uint32_t kBlockRecords = 16384;

static_assert(sizeof(ChunkArenaBlock) % alignof(Chunk) == 0, "records follow the header aligned");

Chunk* RecordsOf(ChunkArenaBlock* block) {
  return reinterpret_cast<Chunk*>(block + 1);
}

// Frees the heap chunks of the chain that starts at `chunk`, with the heap
// chunks below them, up to its first record of the arena: that one, and the
// links it holds, are looked at in its own turn. The heap chunks still to
// free are kept in one chain through their next fields, each freed chunk's
// children spliced in front, so that no depth of the tree costs stack.
void FreeHeapChain(Chunk* chunk) {
  Chunk* pending = chunk;
  while (pending != nullptr && !pending->inArena) {
    Chunk* current = pending;
    pending = current->next;
    Chunk* child = current->firstChild;
    if (child != nullptr && !child->inArena) {
      Chunk* last = child;
      while (last->next != nullptr && !last->next->inArena) last = last->next;
      last->next = pending;
      pending = child;
    }
    ReleaseChunkData(current);
    ToolkitFree(current);
  }
}

bool IsHeapChunk(const Chunk* chunk) {
  return chunk != nullptr && !chunk->inArena;
}

// What a record of the arena holds: its data and the heap chunks it links
// to. Most hold nothing, so the tests stand here and the calls are rare.
inline void ReleaseHeldByRecord(Chunk* chunk) {
  if (chunk->data != nullptr) ReleaseChunkData(chunk);
  if (IsHeapChunk(chunk->firstChild)) FreeHeapChain(chunk->firstChild);
  if (IsHeapChunk(chunk->next)) FreeHeapChain(chunk->next);
}

}  // namespace

Chunk* TakeChunkFromNewBlock(ChunkArena* arena, uint32_t mostLeft) {
  const uint32_t capacity = mostLeft == 0 ? 1 : mostLeft < kBlockRecords ? mostLeft : kBlockRecords;
  auto* block = static_cast<ChunkArenaBlock*>(
      ToolkitAlloc(sizeof(ChunkArenaBlock) + std::size_t{capacity} * sizeof(Chunk)));
  if (block == nullptr) {
    PushError(ERR_NO_MEM);
    return nullptr;
  }
  // The block left behind is full: every record of it was handed out.
  *block = ChunkArenaBlock{arena->newest, capacity};
  arena->newest = block;
  arena->next = RecordsOf(block);
  arena->end = arena->next + capacity;
  return TakeArenaChunk(arena);
}

void GiveBackChunk(ChunkArena* arena, Chunk* chunk) {
  // Only the last record taken is read and then dropped; an earlier one
  // would stay behind empty, which releasing passes over.
  if (chunk + 1 == arena->next) arena->next = chunk;
}

void FreeChunkArena(ChunkArena* arena, Chunk** place) {
  Chunk* root = *place;
  *place = nullptr;
  // A root of the arena is looked at with the others.
  if (root != nullptr && !root->inArena) {
    FreeHeapChain(root->firstChild);
    ReleaseChunkData(root);
    ToolkitFree(root);
  }
  // Every block is looked at before any is freed: a link may lead from one
  // block into another.
  const Chunk* end = arena->next;  // of the newest block; the older ones are full
  for (ChunkArenaBlock* block = arena->newest; block != nullptr; block = block->older) {
    Chunk* const first = RecordsOf(block);
    if (block != arena->newest) end = first + block->capacity;
    for (Chunk* chunk = first; chunk != end; ++chunk) ReleaseHeldByRecord(chunk);
  }
  while (arena->newest != nullptr) {
    ChunkArenaBlock* block = arena->newest;
    arena->newest = block->older;
    ToolkitFree(block);
  }
  *arena = ChunkArena{nullptr, nullptr, nullptr};
}
