// The toolkit's large blocks (the chunk records of a loaded tree come in
// blocks of hundreds of kilobytes) served from regions that the system may
// back with huge pages: a tree of millions of records otherwise costs a page
// fault every 4 KiB, which on a large library is as much time as the
// loading itself. Small blocks still go to malloc. Like the toolkit itself,
// it is used from one thread.
#pragma once

#include <cstddef>

namespace large_blocks {

// Installs the allocator for the rest of the process (before any toolkit
// use). Where the system has no such regions it leaves malloc in place.
void Install();
// Gives malloc back its blocks, where no region is in use (otherwise the
// allocator stays, which is always safe). An import wants this: its reads
// follow one another, and blocks from malloc's heap are used again by the
// next read without fresh pages.
void Remove();

// The allocator's own functions, exposed for its tests.
void* Allocate(std::size_t size, void* user);
void Release(void* block, void* user);
std::size_t RegionsInUse();

}  // namespace large_blocks
