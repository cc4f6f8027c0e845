// The test allocator for the toolkit's allocation seam. It counts requests,
// live blocks and bytes, keeps the peak and the largest request, fills new
// memory with a non-zero pattern so that nothing relies on fresh blocks being
// zero, and fails requests on demand: the k-th one (once or from then on),
// or the n-th request of one size (to hit a single kind of object).
//
// Each block carries its size in front, so counting bytes costs no lookup;
// a block must therefore be released by the allocator that made it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "tests/support/chunk_writer.h"
#include "toolkit/file_table.h"
#include "toolkit/memory.h"

class TestAllocator {
 public:
  // Installs itself; with failAt set, request number failAt (1-based) fails.
  explicit TestAllocator(std::size_t failAt = 0) : failAt_(failAt) {
    const ToolkitAllocator hooks{&TestAllocator::Allocate, &TestAllocator::Release, this};
    SetToolkitAllocator(&hooks);
  }
  ~TestAllocator() { SetToolkitAllocator(nullptr); }  // restores the default
  TestAllocator(const TestAllocator&) = delete;
  TestAllocator& operator=(const TestAllocator&) = delete;

  // Fails request number k (1-based, counted since installing); with
  // fromThenOn every later one too.
  void FailAt(std::size_t k, bool fromThenOn = false) {
    failAt_ = k;
    failFromThenOn_ = fromThenOn;
  }
  // Fails the n-th request from now on (once).
  void FailNext(std::size_t n) { FailAt(requests_ + n); }
  // Fails the n-th request of exactly `size` bytes from now on (once).
  void FailSize(std::size_t size, std::size_t n) {
    failSize_ = size;
    sizeHits_ = 0;
    failSizeAt_ = n;
  }

  std::size_t requests() const { return requests_; }
  std::size_t liveBlocks() const { return liveBlocks_; }
  std::size_t liveBytes() const { return liveBytes_; }
  std::size_t peakBytes() const { return peakBytes_; }
  std::size_t largest() const { return largest_; }
  bool faultInjected() const { return faults_ != 0; }
  std::size_t firstFailedSize() const { return firstFailedSize_; }

 private:
  static constexpr unsigned char kFreshPattern = 0xA5;
  // The size is kept in front of each block, at the strictest alignment.
  static constexpr std::size_t kHeader = alignof(std::max_align_t);

  bool ShouldFail(std::size_t size) {
    const bool bySize = size == failSize_ && ++sizeHits_ == failSizeAt_;
    if (failAt_ == 0) return bySize;
    return bySize || (failFromThenOn_ ? requests_ >= failAt_ : requests_ == failAt_);
  }

  static void* Allocate(std::size_t size, void* user) {
    auto* self = static_cast<TestAllocator*>(user);
    ++self->requests_;
    self->largest_ = std::max(self->largest_, size);
    if (self->ShouldFail(size)) {
      if (self->faults_++ == 0) self->firstFailedSize_ = size;
      return nullptr;
    }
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

  static void Release(void* block, void* user) {
    if (block == nullptr) return;
    auto* self = static_cast<TestAllocator*>(user);
    unsigned char* raw = static_cast<unsigned char*>(block) - kHeader;
    std::size_t size = 0;
    std::memcpy(&size, raw, sizeof size);
    --self->liveBlocks_;
    self->liveBytes_ -= size;
    std::free(raw);
  }

  std::size_t requests_ = 0;
  std::size_t failAt_ = 0;
  bool failFromThenOn_ = false;
  std::size_t failSize_ = SIZE_MAX;
  std::size_t sizeHits_ = 0;
  std::size_t failSizeAt_ = 0;
  std::size_t faults_ = 0;
  std::size_t firstFailedSize_ = 0;
  std::size_t largest_ = 0;
  std::size_t liveBlocks_ = 0;
  std::size_t liveBytes_ = 0;
  std::size_t peakBytes_ = 0;
};

// The file table allocates its slots at the first open and keeps them for
// the life of the process; letting that happen before an allocator counts
// keeps the table from showing as a leak.
inline void PrepareFileTable() {
  static const bool prepared = [] {
    chunkwriter::TempFile file(chunkwriter::ChunkBytes(0x3DAA));
    CloseChunkFile(OpenChunkFile(file.path().c_str(), "r"));
    return true;
  }();
  (void)prepared;
}
