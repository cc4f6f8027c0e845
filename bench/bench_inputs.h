// Generated inputs for the benchmarks: material libraries of n entries and
// a single chunk with n children, each written once per size and kept for
// the repetitions, and an allocator that tracks the toolkit's peak bytes.
#pragma once

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "tests/support/chunk_writer.h"
#include "toolkit/memory.h"

namespace bench {

using chunkwriter::Bytes;
using chunkwriter::ChunkBytes;
using chunkwriter::Str;
using chunkwriter::U16;
using chunkwriter::U8;

inline Bytes Colour(uint16_t tag, uint8_t red) {
  return ChunkBytes(tag, {ChunkBytes(0x0011, {U8(red), U8(0), U8(0)})});
}

inline Bytes Percent(uint16_t tag, uint16_t value) {
  return ChunkBytes(tag, {ChunkBytes(0x0030, {U16(value)})});
}

inline Bytes MaterialEntry(int index) {
  return ChunkBytes(0xAFFF, {ChunkBytes(0xA000, {Str("MAT" + std::to_string(index % 100000))}),
                             Colour(0xA010, 10), Colour(0xA020, 20), Colour(0xA030, 30),
                             Percent(0xA040, 50), Percent(0xA041, 10), Percent(0xA050, 0),
                             ChunkBytes(0xA200, {ChunkBytes(0x0030, {U16(100)}),
                                                 ChunkBytes(0xA300, {Str("wood.gif")}),
                                                 ChunkBytes(0xA351, {U16(0)})})});
}

// Builds the file once per size and keeps it for the other repetitions.
inline const chunkwriter::TempFile& Library(int entries) {
  static std::map<int, std::unique_ptr<chunkwriter::TempFile>> files;
  auto& file = files[entries];
  if (!file) {
    Bytes body;
    for (int i = 0; i < entries; ++i) {
      const Bytes entry = MaterialEntry(i);
      body.insert(body.end(), entry.begin(), entry.end());
    }
    file = std::make_unique<chunkwriter::TempFile>(ChunkBytes(0x3DAA, {body}));
  }
  return *file;
}

inline const chunkwriter::TempFile& WideChunk(int children) {
  static std::map<int, std::unique_ptr<chunkwriter::TempFile>> files;
  auto& file = files[children];
  if (!file) {
    Bytes body;
    for (int i = 0; i < children; ++i) {
      const Bytes child = ChunkBytes(0x0100, {U16(1), U16(2)});
      body.insert(body.end(), child.begin(), child.end());
    }
    file = std::make_unique<chunkwriter::TempFile>(ChunkBytes(0x3DAA, {body}));
  }
  return *file;
}

// Counts the bytes the toolkit holds at its peak, for the memory counter.
struct CountingAllocator {
  std::size_t live = 0;
  std::size_t peak = 0;
  static void* Allocate(std::size_t size, void* user) {
    auto* self = static_cast<CountingAllocator*>(user);
    auto* block = static_cast<std::size_t*>(std::malloc(size + sizeof(std::size_t)));
    if (block == nullptr) return nullptr;
    *block = size;
    self->live += size;
    if (self->live > self->peak) self->peak = self->live;
    return block + 1;
  }
  static void Release(void* block, void* user) {
    auto* header = static_cast<std::size_t*>(block) - 1;
    static_cast<CountingAllocator*>(user)->live -= *header;
    std::free(header);
  }
};

}  // namespace bench
