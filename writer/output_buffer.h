// A buffered byte sink over a C stream or a string: every document and
// listing the tools and the host write goes through one of these, so output
// costs one system write per buffer and a failed write is seen once, at the
// end, instead of being lost between lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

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

  void Write(std::string_view bytes);
  void Put(char c) {
    if (used_ == kCapacity) Drain();
    buffer_[used_++] = c;
  }
  void WriteUInt(uint64_t value);
  void WriteInt(int64_t value);
  // The shortest decimal that reads back as the same float; "nan", "inf"
  // and "-inf" for the values that have none.
  void WriteFloat(float value);
  void WriteDouble(double value);
  // For people: six significant digits, no trailing zeros, -0 as 0.
  void WriteReadable(double value);

  // Hands everything buffered to the stream and flushes it. False when any
  // write so far failed.
  bool Flush();
  bool Failed() const { return error_ != 0; }
  // The errno of the first failed write, 0 when none failed.
  int Error() const { return error_; }

 private:
  static constexpr std::size_t kCapacity = 64 * 1024;

  void Drain();

  std::FILE* stream_ = nullptr;
  std::string* text_ = nullptr;
  int error_ = 0;
  std::size_t used_ = 0;
  char buffer_[kCapacity];
};

// The shortest text that reads back as the same value; `buffer` must hold
// at least kNumberTextSize characters. Returns the end of the text.
constexpr std::size_t kNumberTextSize = 32;
char* FormatShortestFloat(char* buffer, float value);
char* FormatShortestDouble(char* buffer, double value);
// Six significant digits as in WriteReadable.
char* FormatReadable(char* buffer, double value);
