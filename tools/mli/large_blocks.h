// The toolkit's large blocks (the chunk records of a loaded tree come in
// blocks of hundreds of kilobytes) served from regions that the system may
// back with huge pages: a tree of millions of records otherwise costs a page
// fault every 4 KiB. Small blocks still go to malloc. Like the toolkit
// itself, it is used from one thread.
// Kept because it moves bench/compare.sh's lib100000 check, materials and dump
// rows by 42-49 % of CPU time (page faults of the loaded tree).
#pragma once

#include <cstddef>

namespace large_blocks {

// Installs the allocator for the rest of the process (before any toolkit
// use). Where the system has no such regions it leaves malloc in place.
void Install();
// The allocator's own functions, exposed for its tests.
void* Allocate(std::size_t size, void* user);
void Release(void* block, void* user);
std::size_t RegionsInUse();

}  // namespace large_blocks
