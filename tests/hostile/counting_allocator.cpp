// The counting, pattern-filling, fault-injecting test allocator.
#include "tests/hostile/counting_allocator.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tests/support/chunk_writer.h"
#include "toolkit/file_table.h"
#include "toolkit/memory.h"

namespace hostile {

namespace {

// Each block carries its size in front, kept at the strictest alignment.
constexpr std::size_t kHeader = alignof(std::max_align_t);
// Non-zero, so code that reads a fresh block before writing it sees 0xA5 bytes instead of zeros
// that happen to work.
constexpr unsigned char kFreshPattern = 0xA5;

}  // namespace

CountingAllocator::CountingAllocator() {
  // The user pointer carries this instance through the static hooks, which is how Allocate and
  // Release reach its counters.
  const ToolkitAllocator hooks{&CountingAllocator::Allocate, &CountingAllocator::Release, this};
  SetToolkitAllocator(&hooks);
}

CountingAllocator::~CountingAllocator() {
  SetToolkitAllocator(nullptr);
}

void CountingAllocator::FailAt(std::size_t k, bool fromThenOn) {
  failAt_ = k;
  failFromThenOn_ = fromThenOn;
}

// Allocate counts the request before asking, so the first request is number 1 and a failAt_ of 0
// turns injection off. With k = 3, requests 1 and 2 pass and 3 fails; 4 fails as well only when
// failFromThenOn_ is set.
bool CountingAllocator::ShouldFail() const {
  if (failAt_ == 0) return false;
  return failFromThenOn_ ? requests_ >= failAt_ : requests_ == failAt_;
}

void* CountingAllocator::Allocate(std::size_t size, void* user) {
  auto* self = static_cast<CountingAllocator*>(user);
  ++self->requests_;
  self->largest_ = std::max(self->largest_, size);
  if (self->ShouldFail()) {
    if (self->faults_++ == 0) self->firstFailedSize_ = size;
    return nullptr;
  }
  // Without this check kHeader + size could wrap to a small number, and the fill below would run
  // past the block.
  if (size > SIZE_MAX - kHeader) return nullptr;
  auto* raw = static_cast<unsigned char*>(std::malloc(kHeader + size));
  if (raw == nullptr) return nullptr;
  std::memcpy(raw, &size, sizeof size);
  std::memset(raw + kHeader, kFreshPattern, size);
  ++self->liveBlocks_;
  self->liveBytes_ += size;
  self->peakBytes_ = std::max(self->peakBytes_, self->liveBytes_);
  return raw + kHeader;
}

void CountingAllocator::Release(void* block, void* user) {
  if (block == nullptr) return;
  auto* self = static_cast<CountingAllocator*>(user);
  // Steps back to the address malloc returned, where the stored size tells how much to take off
  // liveBytes_.
  unsigned char* raw = static_cast<unsigned char*>(block) - kHeader;
  std::size_t size = 0;
  std::memcpy(&size, raw, sizeof size);
  --self->liveBlocks_;
  self->liveBytes_ -= size;
  std::free(raw);
}

void PrepareFileTable() {
  static const bool prepared = [] {
    chunkwriter::TempFile file(chunkwriter::ChunkBytes(0x3DAA));
    CloseChunkFile(OpenChunkFile(file.path().c_str(), "r"));
    return true;
  }();
  (void)prepared;
}

}  // namespace hostile
