// Shared pieces of the toolkit tests: a clean error list per test, files
// opened from chunk-writer bytes, the recorded error chain as a list of
// codes, and an allocator that fails a chosen request and counts live blocks.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/chunk_writer.h"
#include "toolkit/errors.h"
#include "toolkit/file_table.h"
#include "toolkit/memory.h"

namespace toolkit_test {

using chunkwriter::Bytes;

class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearErrorList(); }
  void TearDown() override { SetToolkitAllocator(nullptr); }
};

inline std::vector<int32_t> RecordedCodes() {
  std::vector<int32_t> codes;
  for (uint32_t i = 0; i < RecordedErrorCount(); ++i) codes.push_back(RecordedError(i).code);
  return codes;
}

// `count` copies of `code`, for chains that repeat once per level.
inline std::vector<int32_t> Repeated(int32_t code, int count) {
  return std::vector<int32_t>(static_cast<size_t>(count), code);
}

inline std::vector<int32_t> Chain(std::initializer_list<std::vector<int32_t>> parts) {
  std::vector<int32_t> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// A temporary file with the given bytes, opened for reading and closed again
// before the file is removed.
class OpenedFile {
 public:
  explicit OpenedFile(const Bytes& bytes, const char* mode = "r")
      : temp_(bytes), file_(OpenChunkFile(temp_.path().c_str(), mode)) {}
  ~OpenedFile() { CloseChunkFile(file_); }
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;

  ChunkFile* get() const { return file_; }
  const std::string& path() const { return temp_.path(); }
  // Makes the file current at its start, ready for a reader.
  ChunkFile* Select() const {
    SelectChunkFile(file_);
    SeekCurrentFile(0);
    return file_;
  }

 private:
  chunkwriter::TempFile temp_;
  ChunkFile* file_;
};

// Fails request number `failAt` (1-based; 0 never), counts the blocks still
// live, and fills new blocks with a non-zero pattern so nothing relies on
// fresh memory being zero.
struct FailingAllocator {
  int failAt = 0;
  int requests = 0;
  int live = 0;

  static void* Allocate(std::size_t size, void* user) {
    auto* self = static_cast<FailingAllocator*>(user);
    if (++self->requests == self->failAt) return nullptr;
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) return nullptr;
    std::memset(block, 0xA5, size);
    ++self->live;
    return block;
  }
  static void Release(void* block, void* user) {
    --static_cast<FailingAllocator*>(user)->live;
    std::free(block);
  }
  void Install() {
    const ToolkitAllocator hooks{Allocate, Release, this};
    SetToolkitAllocator(&hooks);
  }
};

}  // namespace toolkit_test
