// Typed readers of the file encodings. Each takes one value from the current
// file and leaves the position right behind the bytes it consumed; a short
// read records ERR_READING_FILE and yields 0.
#include "toolkit/readers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "toolkit/errors.h"
#include "toolkit/file_table.h"
#include "toolkit/memory.h"

namespace {

// Reads exactly `width` bytes as one item; false (recorded) when fewer came.
bool ReadItem(uint8_t* bytes, std::size_t width) {
  if (ReadCurrentFile(bytes, width) != width) {
    PushError(ERR_READING_FILE);
    return false;
  }
  return true;
}

// The held bytes of the window from the position on, as far as `bound`,
// and where the first zero byte stands in them (null when none does).
struct WindowText {
  const uint8_t* bytes;
  std::size_t count;
  const uint8_t* zero;
};

// Nothing is held with an error pending: the general path then reads one
// byte and stops, and the fast paths leave that to it.
WindowText WindowTextAt(ChunkFile* file, std::size_t bound) {
  if (file == nullptr || ErrorPending) return WindowText{nullptr, 0, nullptr};
  const std::size_t count = std::min(bound, WindowBytesLeft(file));
  const uint8_t* bytes = WindowBytes(file, count);
  if (bytes == nullptr || count == 0) return WindowText{nullptr, 0, nullptr};
  const int64_t length = TextLengthWithin(bytes, count, bound);
  return WindowText{bytes, count, length >= 0 ? bytes + length : nullptr};
}

// A text whose zero byte the window holds (and, for a fixed-width text, its
// whole width): one allocation of its own size and no working buffer.
// False when the general path must read it.
bool CopyWindowText(char** target, uint32_t size, bool fixed) {
  ChunkFile* file = CurrentChunkFile();
  const WindowText held = WindowTextAt(file, size);
  if (held.zero == nullptr || (fixed && held.count < size)) return false;
  const auto length = static_cast<std::size_t>(held.zero - held.bytes) + 1;
  auto* copy = static_cast<char*>(ToolkitAlloc(length));
  if (copy == nullptr) {
    PushError(ERR_NO_MEM);
    return true;
  }
  std::memcpy(copy, held.bytes, length);
  *target = copy;
  file->position += static_cast<int64_t>(fixed ? size : length);
  return true;
}

void ReadStringCopy(char** target, uint32_t maxChars, bool fixed) {
  const uint32_t size = BoundedTextSizeHere(maxChars);
  if (CopyWindowText(target, size, fixed)) return;
  auto* work = static_cast<char*>(ToolkitAlloc(size));
  if (work == nullptr) {
    PushError(ERR_NO_MEM);
    return;
  }
  if (fixed) {
    ReadFixedString(work, size);
  } else {
    ReadBoundedString(work, size);
  }
  if (ErrorPending) {
    ToolkitFree(work);
    return;
  }
  const std::size_t length = std::strlen(work) + 1;
  *target = static_cast<char*>(ToolkitAlloc(length));
  if (*target == nullptr) {
    PushError(ERR_NO_MEM);
  } else {
    std::memcpy(*target, work, length);
  }
  ToolkitFree(work);
}

// Reads bytes into buffer up to and including the first zero byte, at most
// bound bytes; returns the number read. Stops on a failed read.
uint32_t ReadTerminated(char* buffer, uint32_t bound) {
  buffer[0] = '\0';
  for (uint32_t i = 0; i < bound; ++i) {
    buffer[i] = static_cast<char>(ReadI8());
    if (ErrorPending) return i;
    if (buffer[i] == '\0') return i + 1;
  }
  return bound;
}

}  // namespace

// The file is little-endian whatever the host is: assemble by shifting.
uint32_t ReadLittleRefilling(std::size_t width) {
  uint8_t bytes[4] = {0, 0, 0, 0};
  if (!ReadItem(bytes, width)) return 0;
  uint32_t value = 0;
  for (std::size_t i = width; i-- > 0;) value = (value << 8) | bytes[i];
  return value;
}

void ReadByteRun(uint32_t count, uint8_t* buffer) {
  if (count == 0) return;
  const std::size_t got = ReadCurrentFile(buffer, count);
  if (got < count) {
    buffer[got] = 0;
    PushError(ERR_READING_FILE);
  }
}

void ReadBoundedString(char* buffer, uint32_t bound) {
  if (bound == 0) return;
  ChunkFile* file = CurrentChunkFile();
  const WindowText held = WindowTextAt(file, bound);
  if (held.zero != nullptr || held.count == bound) {
    const std::size_t length =
        held.zero != nullptr ? static_cast<std::size_t>(held.zero - held.bytes) + 1 : bound;
    std::memcpy(buffer, held.bytes, length);
    file->position += static_cast<int64_t>(length);
    if (held.zero == nullptr) PushError(ERR_READING_FILE);
    return;
  }
  const uint32_t read = ReadTerminated(buffer, bound);
  if (ErrorPending) return;
  if (read == bound && buffer[bound - 1] != '\0') PushError(ERR_READING_FILE);
}

void ReadFixedString(char* buffer, uint32_t width) {
  if (width == 0) return;
  ChunkFile* file = CurrentChunkFile();
  const WindowText held = WindowTextAt(file, width);
  if (held.count == width) {
    std::memcpy(buffer, held.bytes, width);
    file->position += width;
    if (held.zero == nullptr) PushError(ERR_READING_FILE);
    return;
  }
  const uint32_t read = ReadTerminated(buffer, width);
  if (ErrorPending) return;
  if (buffer[read - 1] != '\0') {
    PushError(ERR_READING_FILE);
    return;
  }
  for (uint32_t i = read; i < width; ++i) {
    buffer[i] = static_cast<char>(ReadI8());
    if (ErrorPending) return;
  }
}

void ReadBoundedStringCopy(char** target, uint32_t maxChars) {
  ReadStringCopy(target, maxChars, false);
}

void ReadFixedStringCopy(char** target, uint32_t maxChars) {
  ReadStringCopy(target, maxChars, true);
}

void ReadPoint(Point3* point) {
  *point = Point3{0.0f, 0.0f, 0.0f};
  float* fields[] = {&point->X, &point->Y, &point->Z};
  for (float* field : fields) {
    *field = ReadF32();
    if (ErrorPending) return;
  }
}

void ReadFloatPair(FloatPair* pair) {
  *pair = FloatPair{0.0f, 0.0f};
  pair->First = ReadF32();
  if (ErrorPending) return;
  pair->Second = ReadF32();
}

void ReadFaceEntry(FaceEntry* face) {
  *face = FaceEntry{{0, 1, 2}, 0};
  for (int16_t& corner : face->Corners) {
    corner = ReadI16();
    if (ErrorPending) return;
  }
  face->Bits = ReadI16();
}

void ReadTrackInfo(TrackInfo* track) {
  *track = TrackInfo{0, 0, 0, 1};
  track->TrackBits = ReadI16();
  if (ErrorPending) return;
  uint32_t* words[] = {&track->TrackWord1, &track->TrackWord2, &track->KeyCount};
  for (uint32_t* word : words) {
    *word = ReadU32();
    if (ErrorPending) return;
  }
}

void ReadKeyInfo(KeyInfo* key) {
  *key = KeyInfo{0, 0, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}};
  key->KeyStamp = ReadU32();
  if (ErrorPending) return;
  key->KeyBits = ReadI16();
  if (ErrorPending) return;
  for (int bit = 0; bit < 5; ++bit) {
    if ((key->KeyBits & (1 << bit)) == 0) continue;
    key->Params[bit] = ReadF32();
    if (ErrorPending) return;
  }
}

void ReadChunkHeaderRefilling(uint32_t* tag, uint32_t* length) {
  *tag = static_cast<uint16_t>(ReadI16());
  if (ErrorPending) return;
  *length = ReadU32();
}
