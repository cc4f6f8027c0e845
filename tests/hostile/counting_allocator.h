// A test allocator for the toolkit's allocation seam: it counts live blocks
// and bytes, keeps the peak and the largest request, fills new memory with a
// non-zero pattern so that nothing relies on fresh blocks being zero, and can
// fail the k-th request, once or from then on.
#pragma once

#include <cstddef>

namespace hostile {

class CountingAllocator {
 public:
  CountingAllocator();   // installs itself
  ~CountingAllocator();  // restores the default allocator
  CountingAllocator(const CountingAllocator&) = delete;
  CountingAllocator& operator=(const CountingAllocator&) = delete;

  // Fails request number k (1-based); with fromThenOn every later one too.
  void FailAt(std::size_t k, bool fromThenOn);

  std::size_t requests() const { return requests_; }
  std::size_t liveBlocks() const { return liveBlocks_; }
  std::size_t liveBytes() const { return liveBytes_; }
  std::size_t peakBytes() const { return peakBytes_; }
  std::size_t largest() const { return largest_; }
  bool faultInjected() const { return faults_ != 0; }
  std::size_t firstFailedSize() const { return firstFailedSize_; }

 private:
  static void* Allocate(std::size_t size, void* user);
  static void Release(void* block, void* user);
  bool ShouldFail() const;

  std::size_t requests_ = 0;
  std::size_t liveBlocks_ = 0;
  std::size_t liveBytes_ = 0;
  std::size_t peakBytes_ = 0;
  std::size_t largest_ = 0;
  std::size_t failAt_ = 0;
  bool failFromThenOn_ = false;
  std::size_t faults_ = 0;
  std::size_t firstFailedSize_ = 0;
};

// Makes the file table exist before a counting allocator is installed: the
// table lives as long as the process and would otherwise count as a leak.
void PrepareFileTable();

}  // namespace hostile
