// Buffering and number formatting for every writer of the project.
#include "writer/output_buffer.h"

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Gathers output in a fixed buffer and passes it to a string or a stdio stream, whichever the
// constructor was given. WriteLarge, Flush and the destructor all empty the buffer through Drain,
// which keeps the bytes in order. The first stream error stays in error_ and later stream output
// is dropped, so a caller can keep writing and learn of it from Flush. The number formatters
// return the end of their text, which need not be null-terminated.
template <class T>
char* FormatShortest(char* buffer, T value) {
  if (std::isnan(value)) return std::strcpy(buffer, "nan") + 3;
  if (std::isinf(value)) {
    const char* text = value < 0 ? "-inf" : "inf";
    return std::strcpy(buffer, text) + std::strlen(text);
  }
  return std::to_chars(buffer, buffer + kNumberTextSize, value).ptr;
}

}  // namespace

char* FormatShortestFloat(char* buffer, float value) {
  return FormatShortest(buffer, value);
}
char* FormatShortestDouble(char* buffer, double value) {
  return FormatShortest(buffer, value);
}

// Six significant digits, with an exponent when that suits the size: 0.1234567 gives 0.123457 and
// 1234567 gives 1.23457e+06.
char* FormatReadable(char* buffer, double value) {
  constexpr int kReadableDigits = 6;
  if (value == 0) value = 0;  // -0 reads as 0
  if (!std::isfinite(value)) return FormatShortest(buffer, value);
  return std::to_chars(buffer, buffer + kNumberTextSize, value, std::chars_format::general,
                       kReadableDigits)
      .ptr;
}

OutputBuffer::OutputBuffer(std::FILE* stream) : stream_(stream) {}
OutputBuffer::OutputBuffer(std::string* text) : text_(text) {}
OutputBuffer::~OutputBuffer() {
  Flush();
}

void OutputBuffer::WriteLarge(std::string_view bytes) {
  // Bytes already buffered must go out before the new ones. This also leaves used_ at 0, so up to
  // kCapacity bytes fit.
  Drain();
  if (bytes.size() <= kCapacity) {
    std::memcpy(buffer_ + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
    return;
  }
  // Too large to buffer: hand it over as it is.
  if (text_ != nullptr) {
    text_->append(bytes);
  } else if (error_ == 0 && std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) {
    error_ = errno != 0 ? errno : EIO;
  }
}

void OutputBuffer::WriteFloat(float value) {
  char text[kNumberTextSize];
  Write(std::string_view(text, static_cast<std::size_t>(FormatShortestFloat(text, value) - text)));
}

void OutputBuffer::WriteDouble(double value) {
  char text[kNumberTextSize];
  Write(std::string_view(text, static_cast<std::size_t>(FormatShortestDouble(text, value) - text)));
}

// The long case of integer_text.h.
char* PutLongUnsignedText(char* at, uint64_t value) {
  return std::to_chars(at, at + kIntegerTextRoom, value).ptr;
}

void OutputBuffer::WriteHex(const uint8_t* bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  if (bytes == nullptr) return;
  for (std::size_t i = 0; i < count; ++i) {
    Put(kDigits[bytes[i] >> 4]);
    Put(kDigits[bytes[i] & 0x0F]);
  }
}

// Formats into the caller's room, then keeps a copy, replacing whatever value held the slot. The
// bit pattern is the key, so 0 and -0 differ as keys though both read "0".
char* OutputBuffer::PutNewReadable(char* at, double value) {
  if (!readable_)
    readable_ = std::make_unique<ReadableText[]>(std::size_t{1} << kReadableCacheBits);
  char* end = FormatReadable(at, value);
  const auto length = static_cast<std::size_t>(end - at);
  if (length > sizeof(ReadableText::text)) return end;
  ReadableText& cached = readable_[ReadableSlot(std::bit_cast<uint64_t>(value))];
  std::memcpy(cached.text, at, length);
  cached.bits = std::bit_cast<uint64_t>(value);
  cached.length = static_cast<uint8_t>(length);
  return end;
}

void OutputBuffer::Drain() {
  if (used_ == 0) return;
  if (text_ != nullptr) {
    text_->append(buffer_, used_);
  } else if (error_ == 0) {
    // Cleared so that a leftover value is not taken for this write's error; EIO stands in when a
    // failure sets none.
    errno = 0;
    // Once a write failed the rest is dropped: the first error is the one to report.
    if (std::fwrite(buffer_, 1, used_, stream_) != used_) error_ = errno != 0 ? errno : EIO;
  }
  // Emptied after a failure too, so that writers always find room again.
  used_ = 0;
}

bool OutputBuffer::Flush() {
  Drain();
  if (stream_ != nullptr && error_ == 0) {
    errno = 0;
    if (std::fflush(stream_) != 0) error_ = errno != 0 ? errno : EIO;
  }
  return error_ == 0;
}
