// Typed readers of the file encodings. Each takes one value from the current
// file and leaves the position right behind the bytes it consumed; a short
// read records ERR_READING_FILE and yields 0.
#include "toolkit/readers.h"

#include <bit>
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

// The file is little-endian whatever the host is: assemble by shifting.
uint32_t ReadLittle(std::size_t width) {
  uint8_t bytes[4] = {0, 0, 0, 0};
  if (!ReadItem(bytes, width)) return 0;
  uint32_t value = 0;
  for (std::size_t i = width; i-- > 0;) value = (value << 8) | bytes[i];
  return value;
}

// Bytes between the current position and the recorded end of the file.
uint32_t BytesLeftInFile() {
  const int32_t position = TellCurrentFile();
  const uint32_t size = CurrentFileSize();
  if (position < 0 || static_cast<uint32_t>(position) >= size) return 0;
  return size - static_cast<uint32_t>(position);
}

// A file cannot hold a longer text than the bytes it has left, so a huge
// claimed maximum never turns into a huge buffer. One byte more than is left
// keeps a text without its zero byte failing as it would at full size.
uint32_t WorkingSize(uint32_t maxChars) {
  const uint64_t wanted = uint64_t{maxChars} + 1;
  const uint64_t possible = uint64_t{BytesLeftInFile()} + 1;
  return static_cast<uint32_t>(wanted < possible ? wanted : possible);
}

using StringReader = void (*)(char*, uint32_t);

void ReadStringCopy(char** target, uint32_t maxChars, StringReader read) {
  const uint32_t size = WorkingSize(maxChars);
  auto* work = static_cast<char*>(ToolkitAlloc(size));
  if (work == nullptr) {
    PushError(ERR_NO_MEM);
    return;
  }
  read(work, size);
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

int8_t ReadI8() {
  return static_cast<int8_t>(ReadLittle(1));
}
uint8_t ReadU8() {
  return static_cast<uint8_t>(ReadLittle(1));
}
int16_t ReadI16() {
  return static_cast<int16_t>(ReadLittle(2));
}
uint16_t ReadU16() {
  return static_cast<uint16_t>(ReadLittle(2));
}
int32_t ReadI32() {
  return static_cast<int32_t>(ReadLittle(4));
}
uint32_t ReadU32() {
  return ReadLittle(4);
}
float ReadF32() {
  return std::bit_cast<float>(ReadLittle(4));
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
  const uint32_t read = ReadTerminated(buffer, bound);
  if (ErrorPending) return;
  if (read == bound && buffer[bound - 1] != '\0') PushError(ERR_READING_FILE);
}

void ReadFixedString(char* buffer, uint32_t width) {
  if (width == 0) return;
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
  ReadStringCopy(target, maxChars, ReadBoundedString);
}

void ReadFixedStringCopy(char** target, uint32_t maxChars) {
  ReadStringCopy(target, maxChars, ReadFixedString);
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

void ReadChunkHeader(uint32_t* tag, uint32_t* length) {
  *tag = static_cast<uint16_t>(ReadI16());
  if (ErrorPending) return;
  *length = ReadU32();
}
