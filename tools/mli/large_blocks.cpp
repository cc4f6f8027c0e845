// Large toolkit blocks bump-allocated from 32 MiB regions aligned to 2 MiB
// and marked for huge pages; a region is returned to the system when its
// last block is released. Regions are never reused part by part: the
// toolkit frees a loaded tree's blocks together, so a count per region is
// all the bookkeeping needed.
#include "tools/mli/large_blocks.h"

#include <cstdint>
#include <cstdlib>

#include "toolkit/memory.h"

#if !defined(_WIN32)
#include <sys/mman.h>
#endif

namespace large_blocks {
namespace {

constexpr std::size_t kLargeBlock = 256u << 10;
constexpr std::size_t kRegionSize = 32u << 20;
constexpr std::size_t kHugePage = 2u << 20;
constexpr std::size_t kAlign = 64;
constexpr int kMaxRegions = 128;  // 4 GiB; beyond that, malloc

struct Region {
  char* base;
  std::size_t used;
  std::size_t live;
};

Region regions[kMaxRegions];
int regionCount = 0;

#if !defined(_WIN32)
// Maps a region on a huge-page boundary, so that every 2 MiB of it can be
// one page.
char* MapRegion() {
  void* mapped = mmap(nullptr, kRegionSize + kHugePage, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
  if (aligned > start) munmap(mapped, aligned - start);
  munmap(reinterpret_cast<void*>(aligned + kRegionSize), start + kHugePage - aligned);
  char* base = reinterpret_cast<char*>(aligned);
#if defined(MADV_HUGEPAGE)
  madvise(base, kRegionSize, MADV_HUGEPAGE);
#endif
  return base;
}

void UnmapRegion(char* base) {
  munmap(base, kRegionSize);
}
#else
char* MapRegion() {
  return nullptr;
}
void UnmapRegion(char*) {}
#endif

void* FromRegion(std::size_t size) {
  size = (size + kAlign - 1) & ~(kAlign - 1);
  if (regionCount > 0) {
    Region& last = regions[regionCount - 1];
    if (last.used + size <= kRegionSize) {
      void* block = last.base + last.used;
      last.used += size;
      ++last.live;
      return block;
    }
  }
  if (regionCount == kMaxRegions) return nullptr;
  char* base = MapRegion();
  if (base == nullptr) return nullptr;
  regions[regionCount++] = {base, size, 1};
  return base;
}

Region* RegionOf(const void* block) {
  const char* at = static_cast<const char*>(block);
  for (int i = regionCount - 1; i >= 0; --i) {
    if (at >= regions[i].base && at < regions[i].base + kRegionSize) return &regions[i];
  }
  return nullptr;
}

}  // namespace

void* Allocate(std::size_t size, void*) {
  if (size >= kLargeBlock && size <= kRegionSize) {
    if (void* block = FromRegion(size)) return block;
  }
  return std::malloc(size == 0 ? 1 : size);
}

void Release(void* block, void*) {
  Region* region = RegionOf(block);
  if (region == nullptr) {
    std::free(block);
    return;
  }
  if (--region->live > 0) return;
  UnmapRegion(region->base);
  *region = regions[--regionCount];
}

std::size_t RegionsInUse() {
  return static_cast<std::size_t>(regionCount);
}

void Install() {
#if !defined(_WIN32)
  static const ToolkitAllocator allocator{Allocate, Release, nullptr};
  SetToolkitAllocator(&allocator);
#endif
}

}  // namespace large_blocks
