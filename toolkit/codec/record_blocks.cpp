// Blocks of short records: taken by bumping through a block, released by a
// count per block. The blocks in use are listed, so that releasing a record
// tells one of theirs from a heap block of its own by its address alone;
// like the toolkit itself, the list is used from one thread.
#include "toolkit/codec/record_blocks.h"

#include <algorithm>
#include <cstring>

#include "toolkit/memory.h"

struct RecordBlock {
  uint32_t used;      // bytes handed out
  uint32_t capacity;  // bytes behind the header
  uint32_t live;      // records not yet released
  bool filling;       // its pass may still take records from it
};

namespace {

constexpr std::size_t kRecordAlign = alignof(std::max_align_t);
constexpr std::size_t kHeaderBytes =
    (sizeof(RecordBlock) + kRecordAlign - 1) / kRecordAlign * kRecordAlign;
// A name's record and its text take 32 bytes; a pass of a few names gets a
// small block, a library of 100,000 fifty blocks of 64 KiB (below the size
// that malloc maps on its own, which would cost fresh pages every time).
constexpr std::size_t kBytesPerExpected = 32;
constexpr std::size_t kLeastBlockBytes = 512;
constexpr std::size_t kMostBlockBytes = 64u << 10;
// Past this many blocks in use (64 MiB of records), records are heap
// blocks of their own.
constexpr int kMostBlocks = 1024;

// The blocks in use, by address.
RecordBlock* blocks[kMostBlocks];
int blockCount = 0;
int lastFound = 0;
// The span of all blocks in use: an address outside it is no record of theirs.
std::uintptr_t lowest = UINTPTR_MAX;
std::uintptr_t highest = 0;

std::uintptr_t StartOf(RecordBlock* block) {
  return reinterpret_cast<std::uintptr_t>(block) + kHeaderBytes;
}

void MeasureSpan() {
  lowest = UINTPTR_MAX;
  highest = 0;
  for (int i = 0; i < blockCount; ++i) {
    lowest = std::min(lowest, StartOf(blocks[i]));
    highest = std::max(highest, StartOf(blocks[i]) + blocks[i]->capacity);
  }
}

void FreeBlockAt(int place) {
  ToolkitFree(blocks[place]);
  std::copy(blocks + place + 1, blocks + blockCount, blocks + place);
  --blockCount;
  lastFound = 0;
  MeasureSpan();
}

void ListBlock(RecordBlock* block) {
  RecordBlock** place =
      std::upper_bound(blocks, blocks + blockCount, block, [](RecordBlock* a, RecordBlock* b) {
        return reinterpret_cast<std::uintptr_t>(a) < reinterpret_cast<std::uintptr_t>(b);
      });
  std::copy_backward(place, blocks + blockCount, blocks + blockCount + 1);
  *place = block;
  ++blockCount;
  lastFound = 0;
  lowest = std::min(lowest, StartOf(block));
  highest = std::max(highest, StartOf(block) + block->capacity);
}

bool Holds(RecordBlock* block, std::uintptr_t at) {
  return at >= StartOf(block) && at < StartOf(block) + block->used;
}

// The block holding `at`, or -1: the last one found first, as records are
// mostly released in the order they were taken, else by address.
int FindBlock(std::uintptr_t at) {
  if (lastFound < blockCount && Holds(blocks[lastFound], at)) return lastFound;
  int low = 0;
  int high = blockCount;
  while (high - low > 1) {
    const int middle = (low + high) / 2;
    if (StartOf(blocks[middle]) <= at) {
      low = middle;
    } else {
      high = middle;
    }
  }
  if (blockCount == 0 || !Holds(blocks[low], at)) return -1;
  lastFound = low;
  return low;
}

void EndBlock(RecordBlock* block) {
  if (block == nullptr) return;
  block->filling = false;
  if (block->live != 0) return;
  const int place = FindBlock(StartOf(block));
  if (place >= 0) FreeBlockAt(place);
}

RecordBlock* NewBlock(RecordBlockFill* fill, std::size_t size) {
  const std::size_t wanted = std::size_t{fill->expected} * kBytesPerExpected;
  const std::size_t capacity =
      std::max(size, std::clamp(wanted, kLeastBlockBytes, kMostBlockBytes));
  auto* block = static_cast<RecordBlock*>(ToolkitAlloc(kHeaderBytes + capacity));
  if (block == nullptr) return nullptr;
  EndBlock(fill->block);
  *block = RecordBlock{0, static_cast<uint32_t>(capacity), 0, true};
  fill->block = block;
  ListBlock(block);
  return block;
}

}  // namespace

void* TakeRecordFromBlocks(RecordBlockFill* fill, std::size_t size) {
  const std::size_t slot = (size + kRecordAlign - 1) / kRecordAlign * kRecordAlign;
  if (fill == nullptr || slot > kMostBlockBytes) return ToolkitAllocZeroed(1, size);
  RecordBlock* block = fill->block;
  if (block == nullptr || block->capacity - block->used < slot) {
    if (blockCount == kMostBlocks) return ToolkitAllocZeroed(1, size);
    block = NewBlock(fill, slot);
    if (block == nullptr) return nullptr;
  }
  auto* record = reinterpret_cast<unsigned char*>(StartOf(block) + block->used);
  block->used += static_cast<uint32_t>(slot);
  ++block->live;
  std::memset(record, 0, size);
  return record;
}

void EndRecordBlockFill(RecordBlockFill* fill) {
  if (fill == nullptr) return;
  EndBlock(fill->block);
  fill->block = nullptr;
}

bool ReleaseSuppliedRecord(void* record) {
  const auto at = reinterpret_cast<std::uintptr_t>(record);
  if (at < lowest || at >= highest) return false;
  // Records are mostly released in the order they were taken.
  const int place =
      lastFound < blockCount && Holds(blocks[lastFound], at) ? lastFound : FindBlock(at);
  if (place < 0) return false;
  RecordBlock* block = blocks[place];
  if (--block->live == 0 && !block->filling) FreeBlockAt(place);
  return true;
}
