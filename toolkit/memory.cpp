// Default allocator (malloc/free) and the hook that tests replace it with.
#include "toolkit/memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// A request for zero bytes asks for one, since malloc(0) may return null and callers take null as
// out of memory.
void* DefaultAllocate(std::size_t size, void*) {
  return std::malloc(size == 0 ? 1 : size);
}
void DefaultRelease(void* block, void*) {
  std::free(block);
}

ToolkitAllocator current = {DefaultAllocate, DefaultRelease, nullptr};

}  // namespace

void* ToolkitAlloc(std::size_t size) {
  return current.allocate(size, current.user);
}

void* ToolkitAllocZeroed(std::size_t count, std::size_t size) {
  // Dividing avoids the wrapped product; a zero size skips the division.
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  void* block = ToolkitAlloc(count * size);
  if (block != nullptr) std::memset(block, 0, count * size);
  return block;
}

// An installed release hook is never called with null.
void ToolkitFree(void* block) {
  if (block != nullptr) current.release(block, current.user);
}

// The struct is copied, so only what `user` points to must outlive the call.
void SetToolkitAllocator(const ToolkitAllocator* allocator) {
  current = allocator != nullptr ? *allocator
                                 : ToolkitAllocator{DefaultAllocate, DefaultRelease, nullptr};
}
