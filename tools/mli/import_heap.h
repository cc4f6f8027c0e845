// The heap of an import. The check, the plug-in's reading and the host each
// fill hundreds of megabytes with small blocks on a large library; with
// 4 KiB pages every one of those pages costs a fault of its own.
// Kept because it moves bench/compare.sh's import rows (lib10000, lib100000)
// by 36-46 % of CPU time (page faults 79,000 -> 6,500 at lib100000), for 2-3 % more peak.
#pragma once

#include <cstdint>

// Before the import: makes room in malloc's heap for an import of a file
// of this size, in pages the system may back with huge pages, and keeps
// freed pages for the next read. Does nothing where that is not available.
void PrepareImportHeap(uint64_t fileSize);
