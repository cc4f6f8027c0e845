// Hostile chunk files built with the chunk writer: huge counts, lengths past
// the end or below the header, length overflow, deep nesting and many tiny
// chunks. Shared by the bounds test and the benchmark.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/chunk_writer.h"

namespace hostile {

struct HostileCase {
  std::string name;
  chunkwriter::Bytes bytes;
  int32_t expected;  // a code the run must record; 0 when a clean read is fine
};

// Every fixture, the growing ones at `scale` (number of repeated chunks).
std::vector<HostileCase> HostileCases(uint32_t scale);

// A library root holding `levels` nested containers.
chunkwriter::Bytes DeepNesting(uint32_t levels);
// A library root holding `count` header-only chunks.
chunkwriter::Bytes ManyTinyChunks(uint32_t count);
// A library of `count` material entries, each a name and a flag.
chunkwriter::Bytes ManyEntries(uint32_t count);
// One material entry holding `count` flags.
chunkwriter::Bytes ManyFlagsInOneEntry(uint32_t count);
// A scene whose keyframe data holds `count` nodes, each naming the one
// before it as its parent.
chunkwriter::Bytes ManyNodes(uint32_t count);

}  // namespace hostile
