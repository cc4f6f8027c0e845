// The one allocation seam of the toolkit. Every heap block the reading side
// makes goes through these functions, so that a test can fail the k-th
// request and check that the failure is recorded and nothing leaks.
#pragma once

#include <cstddef>

void* ToolkitAlloc(std::size_t size);
// count * size bytes, all zero; null when the product overflows or memory runs out.
void* ToolkitAllocZeroed(std::size_t count, std::size_t size);
void ToolkitFree(void* block);  // null is fine

struct ToolkitAllocator {
  void* (*allocate)(std::size_t size, void* user);
  void (*release)(void* block, void* user);
  void* user;
};

// Installs a replacement allocator (tests only); null restores malloc/free.
// Blocks must be released by the allocator that made them.
void SetToolkitAllocator(const ToolkitAllocator* allocator);
