// Prepares malloc's heap for an import: large blocks from the heap rather
// than mapped afresh, freed memory kept for the next read, and the room the
// import will fill marked for huge pages. Memory that is reserved but never
// touched costs address space only.
#include "tools/mli/import_heap.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

#if defined(__GLIBC__) && defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#define MLI_IMPORT_HEAP 1
#endif

namespace {

#if defined(MLI_IMPORT_HEAP)
// Blocks up to this size come from the heap; it is malloc's largest.
constexpr std::size_t kLargestFromHeap = std::size_t{32} << 20;
// The import of a library holds about 14 bytes for each byte of the file
// (its tree twice over in turn, the host's objects); a little more is
// reserved, never more than this.
constexpr uint64_t kReservePerFileByte = 16;
constexpr uint64_t kLargestReserve = uint64_t{1} << 30;
constexpr uintptr_t kHugePage = uintptr_t{2} << 20;

void MarkForHugePages(void* block, std::size_t size) {
  const auto start = reinterpret_cast<uintptr_t>(block);
  const uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t last = (start + size) & ~(kHugePage - 1);
  // Advice only: where the system refuses it, the pages stay small.
  if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// Grows the heap by about `bytes` in large blocks, marks them and frees
// them again: they stay in the heap, untouched, for the import to fill.
void ReserveHeap(uint64_t bytes) {
  constexpr std::size_t kPiece = kLargestFromHeap - 4096;
  std::vector<void*> pieces;
  pieces.reserve(static_cast<std::size_t>(bytes / kPiece + 1));
  for (uint64_t reserved = 0; reserved < bytes; reserved += kPiece) {
    void* piece = std::malloc(kPiece);
    if (piece == nullptr) break;
    MarkForHugePages(piece, kPiece);
    pieces.push_back(piece);
  }
  // Newest first, so that each frees onto the heap's top.
  std::for_each(pieces.rbegin(), pieces.rend(), [](void* piece) { std::free(piece); });
}
#endif

}  // namespace

void PrepareImportHeap(uint64_t fileSize) {
#if defined(MLI_IMPORT_HEAP)
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestFromHeap));
  // Freed pages are kept: the next read fills them again at once.
  mallopt(M_TRIM_THRESHOLD, INT32_MAX);
  ReserveHeap(std::min(fileSize * kReservePerFileByte, kLargestReserve));
#else
  static_cast<void>(fileSize);
#endif
}
