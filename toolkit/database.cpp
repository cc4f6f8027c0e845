// Creating and releasing chunk databases and the name indexes hung on them.
#include "toolkit/database.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "toolkit/chunk_blocks.h"
#include "toolkit/errors.h"
#include "toolkit/memory.h"
#include "toolkit/record_place.h"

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

bool InBlock(NameTextBlock* block, const char* text) {
  const auto at = reinterpret_cast<std::uintptr_t>(text);
  const auto start = reinterpret_cast<std::uintptr_t>(TextsOf(block));
  return at >= start && at < start + block->used;
}

NameTextBlock* BlockHolding(NameTextBlock* newest, const char* text) {
  for (NameTextBlock* block = newest; block != nullptr; block = block->older) {
    if (InBlock(block, text)) return block;
  }
  return nullptr;
}

// The names of one block were kept one after another, so the block of the
// last name is asked first.
void FreeNames(NameIndex* index) {
  NameTextBlock* recent = index->texts;
  for (uint32_t i = 0; i < index->pairCount; ++i) {
    char* name = index->pairs[i].name;
    if (name == nullptr || (recent != nullptr && InBlock(recent, name))) continue;
    NameTextBlock* holder = BlockHolding(index->texts, name);
    if (holder != nullptr) {
      recent = holder;
    } else {
      ToolkitFree(name);
    }
  }
}

NameTextBlock* NewTextBlock(NameIndex* index, std::size_t size) {
  const uint32_t grown = index->texts != nullptr ? index->texts->capacity * 2 : kFirstTextBytes;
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
  **place = ChunkDatabase{nullptr, true, true, true, nullptr, nullptr, nullptr, 0, nullptr};
}

void FreeChunkDatabase(ChunkDatabase** place) {
  if (place == nullptr || *place == nullptr) return;
  ChunkDatabase* database = *place;
  // One pass over the blocks instead of a walk of the tree.
  FreeChunkBlocks(&database->root, &database->chunkBlocks);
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
  *index = NameIndex{0, nullptr, nullptr};
  if (pairCount == 0) return;
  index->pairs = static_cast<NamePair*>(ToolkitAllocZeroed(pairCount, sizeof(NamePair)));
  if (index->pairs == nullptr) {
    PushError(ERR_NO_MEM);
    return;
  }
  index->pairCount = pairCount;
}

void FreeNameIndex(NameIndex** place) {
  if (place == nullptr || *place == nullptr) return;
  NameIndex* index = *place;
  if (index->pairs != nullptr) {
    FreeNames(index);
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

char* KeepIndexName(NameIndex* index, const char* text) {
  if (index == nullptr || text == nullptr) return nullptr;
  const std::size_t size = std::strlen(text) + 1;
  NameTextBlock* block = index->texts;
  if (block == nullptr || block->capacity - block->used < size) block = NewTextBlock(index, size);
  if (block == nullptr) return nullptr;
  char* kept = TextsOf(block) + block->used;
  std::memcpy(kept, text, size);
  block->used += static_cast<uint32_t>(size);
  return kept;
}
