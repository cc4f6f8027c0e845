// Shared pieces of the toolkit tests: a clean error list per test, files
// opened from chunk-writer bytes, the recorded error chain as a list of
// codes; the test allocator comes from tests/support/test_allocator.h.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/chunk_writer.h"
#include "tests/support/recorded_codes.h"
#include "tests/support/test_allocator.h"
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

}  // namespace toolkit_test
