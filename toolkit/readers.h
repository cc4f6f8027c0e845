// Typed readers of the file encodings (little-endian integers, IEEE floats,
// strings) and of the 6-byte chunk header. All read the current file.
//
// The decoder calls the number readers for nearly every byte it reads, so
// they are inline: a bounds check and a copy when the read window holds the
// bytes, the general path (refill, short read, error) otherwise.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "toolkit/errors.h"
#include "toolkit/file_table.h"

struct Point3 {
  float X;
  float Y;
  float Z;
};

struct FloatPair {
  float First;
  float Second;
};

struct FaceEntry {
  int16_t Corners[3];
  int16_t Bits;
};

struct TrackInfo {
  int16_t TrackBits;
  uint32_t TrackWord1;
  uint32_t TrackWord2;
  uint32_t KeyCount;
};

struct KeyInfo {
  uint32_t KeyStamp;
  int16_t KeyBits;
  float Params[5];
};

// The general path of the number readers: `width` bytes (1, 2 or 4) as a
// little-endian value; a short read records ERR_READING_FILE and yields 0.
uint32_t ReadLittleRefilling(std::size_t width);

template <std::size_t Width>
inline uint32_t ReadLittle() {
  ChunkFile* file = CurrentChunkFile();
  const uint8_t* bytes = file != nullptr ? WindowBytes(file, Width) : nullptr;
  if (bytes == nullptr) return ReadLittleRefilling(Width);
  file->position += Width;
  uint32_t value = 0;
  for (std::size_t i = Width; i-- > 0;) value = (value << 8) | bytes[i];
  return value;
}

inline int8_t ReadI8() {
  return static_cast<int8_t>(ReadLittle<1>());
}
inline uint8_t ReadU8() {
  return static_cast<uint8_t>(ReadLittle<1>());
}
inline int16_t ReadI16() {
  return static_cast<int16_t>(ReadLittle<2>());
}
inline uint16_t ReadU16() {
  return static_cast<uint16_t>(ReadLittle<2>());
}
inline int32_t ReadI32() {
  return static_cast<int32_t>(ReadLittle<4>());
}
inline uint32_t ReadU32() {
  return ReadLittle<4>();
}
inline float ReadF32() {
  return std::bit_cast<float>(ReadLittle<4>());
}

// The bounded text, the one rule of every reader of a text on every path.
// A text of at most `maxChars` characters at file offset `at` takes at most
// its characters and its zero byte, and never more than one byte past what
// the file of `fileSize` bytes has left: a file cannot hold a longer text,
// so a huge claimed maximum never turns into a huge buffer, and a text
// without its zero byte fails as it would at full size.
constexpr uint64_t BoundedTextSize(uint64_t maxChars, uint64_t at, uint64_t fileSize) {
  const uint64_t left = at < fileSize ? fileSize - at : 0;
  return std::min(maxChars + 1, left + 1);
}

// BoundedTextSize at the current file's position (none: nothing left).
inline uint32_t BoundedTextSizeHere(uint32_t maxChars) {
  const int32_t here = TellCurrentFile();
  const uint32_t size = CurrentFileSize();
  const uint64_t at = here < 0 ? size : static_cast<uint64_t>(here);
  return static_cast<uint32_t>(BoundedTextSize(maxChars, at, size));
}

// The characters of the text at `bytes`, of which `count` are at hand, when
// its zero byte lies within them and within its `size` (BoundedTextSize);
// -1 when it does not, and the text must be read the general way.
inline int64_t TextLengthWithin(const uint8_t* bytes, uint64_t count, uint64_t size) {
  const auto look = static_cast<std::size_t>(std::min(count, size));
  const void* zero = look != 0 ? std::memchr(bytes, 0, look) : nullptr;
  return zero != nullptr ? static_cast<const uint8_t*>(zero) - bytes : -1;
}

void ReadByteRun(uint32_t count, uint8_t* buffer);
void ReadBoundedString(char* buffer, uint32_t bound);
void ReadFixedString(char* buffer, uint32_t width);
void ReadBoundedStringCopy(char** target, uint32_t maxChars);
void ReadFixedStringCopy(char** target, uint32_t maxChars);

void ReadPoint(Point3* point);
void ReadFloatPair(FloatPair* pair);
void ReadFaceEntry(FaceEntry* face);
void ReadTrackInfo(TrackInfo* track);
void ReadKeyInfo(KeyInfo* key);

// The general path of ReadChunkHeader, one field at a time.
void ReadChunkHeaderRefilling(uint32_t* tag, uint32_t* length);

// The 16-bit tag (zero-extended) and the 32-bit length. Both fields in the
// window: read from it at once; otherwise field by field, so that a header
// cut short fails where it always did. With an error already pending only
// the tag is read, as on the general path.
inline void ReadChunkHeader(uint32_t* tag, uint32_t* length) {
  ChunkFile* file = CurrentChunkFile();
  const uint8_t* bytes = file != nullptr ? WindowBytes(file, 6) : nullptr;
  if (bytes == nullptr) return ReadChunkHeaderRefilling(tag, length);
  *tag = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8;
  file->position += 2;
  if (ErrorPending) return;
  *length = uint32_t{bytes[2]} | uint32_t{bytes[3]} << 8 | uint32_t{bytes[4]} << 16 |
            uint32_t{bytes[5]} << 24;
  file->position += 4;
}
