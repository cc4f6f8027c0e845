// Builds chunk files from nested descriptions, so each test shows its bytes:
//
//   Bytes file = ChunkBytes(0x3DAA, {ChunkBytes(0xAFFF, {ChunkBytes(0xA000, {Str("RED")})})});
//
// ChunkBytes computes the length (6 header bytes plus its parts);
// ChunkWithLength writes a length of the test's choosing instead.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#if defined(_WIN32)
#include <process.h>
#endif

namespace chunkwriter {

using Bytes = std::vector<uint8_t>;

inline Bytes U8(uint8_t v) {
  return {v};
}
inline Bytes U16(uint16_t v) {
  return {uint8_t(v), uint8_t(v >> 8)};
}
inline Bytes I16(int16_t v) {
  return U16(static_cast<uint16_t>(v));
}
inline Bytes U32(uint32_t v) {
  return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}
inline Bytes I32(int32_t v) {
  return U32(static_cast<uint32_t>(v));
}
inline Bytes F32(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return U32(bits);
}
// The text and its zero byte.
inline Bytes Str(std::string_view text) {
  Bytes out(text.begin(), text.end());
  out.push_back(0);
  return out;
}
// The text without a terminator.
inline Bytes Raw(std::string_view text) {
  return Bytes(text.begin(), text.end());
}
// A fixed-width field: the text, its zero byte, then `pad` up to `width` bytes.
inline Bytes Fixed(std::string_view text, size_t width, uint8_t pad = 0) {
  Bytes out = Str(text);
  out.resize(width, pad);
  return out;
}
inline Bytes Filled(size_t count, uint8_t value = 0) {
  return Bytes(count, value);
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

inline Bytes ChunkWithLength(uint16_t tag, uint32_t length, std::initializer_list<Bytes> parts) {
  return Cat({U16(tag), U32(length), Cat(parts)});
}

inline Bytes ChunkBytes(uint16_t tag, std::initializer_list<Bytes> parts = {}) {
  Bytes body = Cat(parts);
  return Cat({U16(tag), U32(static_cast<uint32_t>(body.size() + 6)), body});
}

// A fresh folder under the temporary directory.
inline std::string MakeTempDir() {
#if defined(_WIN32)
  // No mkdtemp: the process id and a counter make names that creating
  // refuses when taken.
  static unsigned counter = 0;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (;;) {
    const std::filesystem::path dir =
        base / ("mli-test-" + std::to_string(_getpid()) + "-" + std::to_string(++counter));
    std::error_code error;
    if (std::filesystem::create_directory(dir, error)) return dir.string();
    if (error) return {};
  }
#else
  std::string pattern = (std::filesystem::temp_directory_path() / "mli-test-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  return ::mkdtemp(buffer.data());
#endif
}

// A file in a fresh temporary folder, removed with the object.
class TempFile {
 public:
  explicit TempFile(const Bytes& bytes, std::string_view name = "test.mli") {
    dir_ = MakeTempDir();
    path_ = (std::filesystem::path(dir_) / name).string();
    Write(bytes);
  }
  ~TempFile() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  void Write(const Bytes& bytes) const {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  const std::string& path() const { return path_; }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
  std::string path_;
};

}  // namespace chunkwriter
