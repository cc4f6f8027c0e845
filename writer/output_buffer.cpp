// Buffering for every writer of the project.
#include "writer/output_buffer.h"

#include <cerrno>
#include <cstring>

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

void OutputBuffer::WriteHex(const uint8_t* bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  if (bytes == nullptr) return;
  for (std::size_t i = 0; i < count; ++i) {
    Put(kDigits[bytes[i] >> 4]);
    Put(kDigits[bytes[i] & 0x0F]);
  }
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
