// Creating and releasing chunk databases and the name indexes hung on them.
#include "toolkit/database.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "toolkit/errors.h"
#include "toolkit/memory.h"
#include "toolkit/record_place.h"

// Sets up and releases a chunk database and its name indexes, and stores index names in shared
// blocks. Each block is this header with its texts right behind it, and an index chains its blocks
// newest first. KeepIndexName copies a name into the newest block and sets the pair's bit;
// FreeNameIndex reads that bit to tell names inside blocks from names with a heap block of their
// own.
struct NameTextBlock {
  NameTextBlock* older;
  uint32_t used;
  uint32_t capacity;
};

namespace {

// Blocks grow from 1 KiB to 64 KiB: a small file's names take one small
// block, a library of 100,000 materials about twenty.
constexpr uint32_t kFirstTextBytes = 1024;
constexpr uint32_t kMostTextBytes = 64u << 10;

char* TextsOf(NameTextBlock* block) {
  return reinterpret_cast<char*>(block + 1);
}

// Pair 10, for example, has its bit in byte 1 under the mask 1 << 2.
bool IsKept(const NameIndex* index, uint32_t pair) {
  return (index->keptNames[pair / 8] & (1u << (pair % 8))) != 0;
}

NameTextBlock* NewTextBlock(NameIndex* index, std::size_t size) {
  const uint32_t grown = index->texts != nullptr ? index->texts->capacity * 2 : kFirstTextBytes;
  // Doubling stops at 64 KiB, but a longer text still gets a block of exactly its own size.
  const std::size_t capacity = std::max<std::size_t>(size, std::min(grown, kMostTextBytes));
  if (capacity > UINT32_MAX) return nullptr;
  auto* block = static_cast<NameTextBlock*>(ToolkitAlloc(sizeof(NameTextBlock) + capacity));
  if (block == nullptr) return nullptr;
  *block = NameTextBlock{index->texts, 0, static_cast<uint32_t>(capacity)};
  index->texts = block;
  return block;
}

}  // namespace

void InitChunkDatabase(ChunkDatabase** place) {
  if (!HaveRecordAt(place)) return;
  **place = ChunkDatabase{nullptr, true, true, true, nullptr, nullptr, nullptr, 0, {}};
}

void FreeChunkDatabase(ChunkDatabase** place) {
  if (place == nullptr || *place == nullptr) return;
  ChunkDatabase* database = *place;
  // The arena is a member of the database, so it goes before the database does. The indexes may
  // outlast the tree because freeing them never follows a pair's chunk pointer.
  FreeChunkArena(&database->chunkArena, &database->root);
  NameIndex** indexes[] = {&database->firstIndex, &database->materialIndex, &database->thirdIndex};
  for (NameIndex** index : indexes) {
    if (*index != nullptr) FreeNameIndex(index);
  }
  ToolkitFree(database);
  *place = nullptr;
}

void InitNameIndex(NameIndex** place, uint32_t pairCount) {
  if (!HaveRecordAt(place)) return;
  NameIndex* index = *place;
  *index = NameIndex{0, nullptr, nullptr, nullptr};
  if (pairCount == 0) return;
  // The pairs and, behind them, their bits in one block.
  const uint64_t pairBytes = uint64_t{pairCount} * sizeof(NamePair);
  // The bits are rounded up to whole bytes: 10 pairs need 2.
  const uint64_t bytes = pairBytes + (uint64_t{pairCount} + 7) / 8;
  if (bytes <= SIZE_MAX) {
    // Zeroed memory means that every name starts null and no name counts as kept.
    index->pairs = static_cast<NamePair*>(ToolkitAllocZeroed(1, static_cast<std::size_t>(bytes)));
  }
  if (index->pairs == nullptr) {
    PushError(ERR_NO_MEM);
    return;
  }
  index->keptNames = reinterpret_cast<uint8_t*>(index->pairs) + pairBytes;
  // Set only once the pairs exist, so a failed allocation leaves an empty index that can still be
  // freed.
  index->pairCount = pairCount;
}

void FreeNameIndex(NameIndex** place) {
  if (place == nullptr || *place == nullptr) return;
  NameIndex* index = *place;
  if (index->pairs != nullptr) {
    for (uint32_t i = 0; i < index->pairCount; ++i) {
      // A kept name points into the middle of a block and must not be freed by itself.
      if (!IsKept(index, i)) ToolkitFree(index->pairs[i].name);
    }
    ToolkitFree(index->pairs);
  }
  while (index->texts != nullptr) {
    NameTextBlock* block = index->texts;
    index->texts = block->older;
    ToolkitFree(block);
  }
  ToolkitFree(index);
  *place = nullptr;
}

bool KeepIndexName(NameIndex* index, NamePair* pair, const char* text) {
  if (index == nullptr || pair == nullptr || text == nullptr) return false;
  if (pair < index->pairs || static_cast<std::size_t>(pair - index->pairs) >= index->pairCount)
    return false;
  const auto at = static_cast<uint32_t>(pair - index->pairs);
  const std::size_t size = std::strlen(text) + 1;
  NameTextBlock* block = index->texts;
  // With 1000 of 1024 bytes used, a text of 30 bytes starts a new block and the last 24 stay
  // unused.
  if (block == nullptr || block->capacity - block->used < size) block = NewTextBlock(index, size);
  if (block == nullptr) {
    pair->name = nullptr;
    return false;
  }
  pair->name = TextsOf(block) + block->used;
  std::memcpy(pair->name, text, size);
  block->used += static_cast<uint32_t>(size);
  index->keptNames[at / 8] = static_cast<uint8_t>(index->keptNames[at / 8] | 1u << (at % 8));
  return true;
}
