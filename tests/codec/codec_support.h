// Helpers of the codec tests: a visitor that renders a record as one line
// (so a table row can state every field), a chunk decoded straight from a
// file of the test's bytes, and an allocator that counts and fails requests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/chunk_writer.h"
#include "tests/support/recorded_codes.h"
#include "tests/support/test_allocator.h"
#include "toolkit/chunk.h"
#include "toolkit/codec/codec.h"
#include "toolkit/codec/record_fields.h"
#include "toolkit/errors.h"
#include "toolkit/file_table.h"
#include "toolkit/memory.h"

namespace codectest {

using chunkwriter::Bytes;

// Renders e.g. "Count=2,Points=[[1,2,3],[4,5,6]]" or "Name=\"BOX\",Word1=-1".
class RenderVisitor : public RecordVisitor {
 public:
  void Number(const char* field, double value, bool isInteger) override {
    char text[64];
    if (isInteger) {
      std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    } else {
      std::snprintf(text, sizeof text, "%g", value);
    }
    Item(field, text);
  }
  void Text(const char* field, const char* text) override {
    if (text == nullptr) {
      Item(field, "null");
      return;
    }
    std::string quoted = "\"";
    quoted.append(text).append("\"");
    Item(field, quoted);
  }
  void Bytes(const char* field, const uint8_t* bytes, uint32_t count) override {
    std::string hex;
    char pair[3];
    for (uint32_t i = 0; i < count; ++i) {
      std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
      hex += pair;
    }
    Item(field, hex);
  }
  void BeginList(const char* field, uint32_t) override { Open(field, "["); }
  void EndList() override { Close("]"); }
  void BeginGroup(const char* field) override { Open(field, "{"); }
  void EndGroup() override { Close("}"); }

  std::string out;

 private:
  void Prefix(const char* field) {
    if (needComma_) out += ",";
    if (field != nullptr) out += std::string(field) + "=";
  }
  void Item(const char* field, const std::string& value) {
    Prefix(field);
    out += value;
    needComma_ = true;
  }
  void Open(const char* field, const char* bracket) {
    Prefix(field);
    out += bracket;
    needComma_ = false;
  }
  void Close(const char* bracket) {
    out += bracket;
    needComma_ = true;
  }
  bool needComma_ = false;
};

inline std::string Render(const Chunk& chunk) {
  RenderVisitor visitor;
  VisitChunkRecord(chunk, visitor);
  return visitor.out;
}

// A file holding the given bytes, open for reading for the object's life.
class OpenFile {
 public:
  explicit OpenFile(const Bytes& bytes) : temp_(bytes) {
    handle_ = OpenChunkFile(temp_.path().c_str(), "r");
  }
  ~OpenFile() { Close(); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  void Close() {
    CloseChunkFile(handle_);
    handle_ = nullptr;
  }
  ChunkFile* handle() const { return handle_; }
  uint8_t slot() const { return handle_ != nullptr ? handle_->slot : NO_FILE_SLOT; }

 private:
  chunkwriter::TempFile temp_;
  ChunkFile* handle_ = nullptr;
};

// A chunk record as loading makes it, without the loader: header fields and
// the slot of an open file. Freed with its record and children.
inline Chunk* NewChunk(uint32_t tag, uint32_t length, uint32_t position, uint8_t slot) {
  Chunk* chunk = nullptr;
  CreateChunk(&chunk);
  chunk->tag = tag;
  chunk->length = length;
  chunk->position = position;
  chunk->readSlot = slot;
  return chunk;
}

// The first chunk of a file of `bytes` (a whole chunk, or a header whose
// length claims more than follows), ready to decode.
struct FileChunk {
  explicit FileChunk(const Bytes& bytes)
      : file(bytes),
        chunk(NewChunk(uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8,
                       uint32_t{bytes[2]} | uint32_t{bytes[3]} << 8 | uint32_t{bytes[4]} << 16 |
                           uint32_t{bytes[5]} << 24,
                       0, file.slot())) {}
  ~FileChunk() { FreeChunkTree(&chunk); }
  FileChunk(const FileChunk&) = delete;
  FileChunk& operator=(const FileChunk&) = delete;

  // Data bytes the last decode consumed behind the header.
  int32_t Consumed() const { return TellCurrentFile() - 6; }

  OpenFile file;
  Chunk* chunk;
};

class CodecTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearErrorList(); }
};

}  // namespace codectest
