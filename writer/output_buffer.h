// A buffered byte sink over a C stream or a string: every document and
// listing the tools and the host write goes through one of these, so output
// costs one system write per buffer and a failed write is seen once, at the
// end, instead of being lost between lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "writer/number_text.h"

class OutputBuffer {
 public:
  // Writes to the stream (not owned); the stream's own buffering is bypassed
  // in effect, as every write hands it a whole buffer.
  explicit OutputBuffer(std::FILE* stream);
  // Appends to the string (not owned).
  explicit OutputBuffer(std::string* text);
  ~OutputBuffer();
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // Inline for the common case, a few bytes that fit: most writes are.
  void Write(std::string_view bytes) {
    if (bytes.size() > kCapacity - used_) return WriteLarge(bytes);
    std::memcpy(buffer_ + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
  }
  void Put(char c) {
    if (used_ == kCapacity) Drain();
    buffer_[used_++] = c;
  }
  // Room for `size` bytes (at most a buffer's capacity) to be written at the
  // pointer returned; Commit then takes what was written, up to `end`. For
  // lines made of many small parts.
  static constexpr std::size_t kMaxReserve = 4096;
  char* Reserve(std::size_t size) {
    if (kCapacity - used_ < size) Drain();
    return buffer_ + used_;
  }
  void Commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_); }
  // Integers are formatted in place in the buffer, as the JSON writer's.
  void WriteUInt(uint64_t value) { Commit(PutUnsignedText(Reserve(kIntegerTextRoom), value)); }
  void WriteInt(int64_t value) { Commit(PutIntegerText(Reserve(kIntegerTextRoom), value)); }
  // Lower-case hex, two digits a byte; nothing for null bytes.
  void WriteHex(const uint8_t* bytes, std::size_t count);
  // For people: six significant digits, as FormatReadable. PutReadable
  // makes the text at `at`, which has kNumberTextSize bytes of a Reserve,
  // and returns its end: for lines of several numbers.
  void WriteReadable(double value) { Commit(PutReadable(Reserve(kNumberTextSize), value)); }
  char* PutReadable(char* at, double value) { return readable_.Put(at, value); }

  // Hands everything buffered to the stream and flushes it. False when any
  // write so far failed.
  bool Flush();
  bool Failed() const { return error_ != 0; }
  // The errno of the first failed write, 0 when none failed.
  int Error() const { return error_; }

 private:
  static constexpr std::size_t kCapacity = 64 * 1024;

  void WriteLarge(std::string_view bytes);
  void Drain();

  std::FILE* stream_ = nullptr;
  std::string* text_ = nullptr;
  int error_ = 0;
  std::size_t used_ = 0;
  // Kept for bench/compare.sh's `materials` of the largest library (1.5 times the CPU without it).
  RecentNumberTexts<double, FormatReadable> readable_;
  char buffer_[kCapacity];
};
