// The chunk writer: a buffer in front of the stream, the offsets of the open
// chunks, and the patch of each length when its chunk ends.
#include "toolkit/chunk_writer.h"

#include <bit>
#include <cstring>

#include "toolkit/errors.h"
#include "toolkit/memory.h"

namespace {

// A written chunk must be readable again: the readers' offsets are signed
// 32-bit, so no chunk may end beyond that (and so no length exceeds 32 bits).
constexpr uint64_t kWritableEnd = kMaxFileOffset;

void Fail(ChunkWriter* writer, int32_t code) {
  if (writer->failed) return;
  writer->failed = true;
  writer->failure = code;
  PushError(code);
}

bool Usable(ChunkWriter* writer) {
  if (writer == nullptr) {
    PushError(ERR_INVALID_ARG);
    return false;
  }
  return !writer->failed;
}

void Flush(ChunkWriter* writer) {
  if (writer->held == 0) return;
  if (std::fwrite(writer->buffer, 1, writer->held, writer->stream) != writer->held) {
    return Fail(writer, ERR_WRITING_FILE);
  }
  writer->flushed += writer->held;
  writer->held = 0;
}

void PutLittleEndian32(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
  at[2] = static_cast<uint8_t>(value >> 16);
  at[3] = static_cast<uint8_t>(value >> 24);
}

// A length whose place has left the buffer is written where it stands in
// the stream; then writing goes on at the end.
void PatchInStream(ChunkWriter* writer, uint64_t at, uint32_t length) {
  uint8_t bytes[4];
  PutLittleEndian32(bytes, length);
  Flush(writer);
  if (writer->failed) return;
  const long end = static_cast<long>(writer->flushed);
  if (std::fseek(writer->stream, static_cast<long>(at), SEEK_SET) != 0 ||
      std::fwrite(bytes, 1, sizeof bytes, writer->stream) != sizeof bytes ||
      std::fseek(writer->stream, end, SEEK_SET) != 0) {
    Fail(writer, ERR_WRITING_FILE);
  }
}

void PatchLength(ChunkWriter* writer, uint64_t start, uint32_t length) {
  const uint64_t at = start + 2;
  if (at >= writer->flushed)
    return PutLittleEndian32(writer->buffer + (at - writer->flushed), length);
  PatchInStream(writer, at, length);
}

}  // namespace

void InitChunkWriter(ChunkWriter* writer, std::FILE* stream) {
  if (writer == nullptr || stream == nullptr) {
    PushError(ERR_INVALID_ARG);
    if (writer != nullptr) *writer = ChunkWriter{};
    if (writer != nullptr) writer->failed = true;
    return;
  }
  *writer = ChunkWriter{};
  writer->stream = stream;
  // A stream that cannot tell (a pipe) is written from offset 0; only a
  // length that has left the buffer needs the stream to seek.
  const long at = std::ftell(stream);
  writer->base = at > 0 ? static_cast<uint64_t>(at) : 0;
  writer->flushed = writer->base;
  writer->buffer = static_cast<uint8_t*>(ToolkitAlloc(kChunkWriterBufferSize));
  if (writer->buffer == nullptr) Fail(writer, ERR_NO_MEM);
}

void FinishChunkWriter(ChunkWriter* writer) {
  if (!Usable(writer)) return;
  if (writer->depth != 0) return Fail(writer, ERR_WRITING_DATABASE);
  Flush(writer);
  if (!writer->failed && std::fflush(writer->stream) != 0) Fail(writer, ERR_WRITING_FILE);
}

void ReleaseChunkWriter(ChunkWriter* writer) {
  if (writer == nullptr) return;
  ToolkitFree(writer->buffer);
  writer->buffer = nullptr;
}

void WriteChunkBytes(ChunkWriter* writer, const void* bytes, std::size_t count) {
  if (!Usable(writer)) return;
  if (count > kWritableEnd || writer->flushed + writer->held + count > kWritableEnd) {
    return Fail(writer, ERR_WRITING_DATABASE);
  }
  const auto* from = static_cast<const uint8_t*>(bytes);
  while (count > 0) {
    if (writer->held == kChunkWriterBufferSize) Flush(writer);
    if (writer->failed) return;
    const std::size_t room = kChunkWriterBufferSize - writer->held;
    const std::size_t n = count < room ? count : room;
    std::memcpy(writer->buffer + writer->held, from, n);
    writer->held += static_cast<uint32_t>(n);
    from += n;
    count -= n;
  }
}

void WriteU8(ChunkWriter* writer, uint8_t value) {
  WriteChunkBytes(writer, &value, 1);
}

void WriteU16(ChunkWriter* writer, uint16_t value) {
  const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  WriteChunkBytes(writer, bytes, sizeof bytes);
}

void WriteU32(ChunkWriter* writer, uint32_t value) {
  uint8_t bytes[4];
  PutLittleEndian32(bytes, value);
  WriteChunkBytes(writer, bytes, sizeof bytes);
}

void WriteF32(ChunkWriter* writer, float value) {
  WriteU32(writer, std::bit_cast<uint32_t>(value));
}

void WriteString(ChunkWriter* writer, const char* text, std::size_t length) {
  if (length != 0) WriteChunkBytes(writer, text, length);
  WriteU8(writer, 0);
}

void BeginChunk(ChunkWriter* writer, uint32_t tag) {
  if (!Usable(writer)) return;
  if (tag > 0xFFFF || writer->depth > kMaxChunkDepth) return Fail(writer, ERR_WRITING_DATABASE);
  writer->starts[writer->depth++] = writer->flushed + writer->held;
  WriteU16(writer, static_cast<uint16_t>(tag));
  WriteU32(writer, 0);  // patched by EndChunk
}

void EndChunk(ChunkWriter* writer) {
  if (!Usable(writer)) return;
  if (writer->depth == 0) return Fail(writer, ERR_WRITING_DATABASE);
  const uint64_t start = writer->starts[--writer->depth];
  // WriteChunkBytes keeps every end within kWritableEnd, so this fits.
  const auto length = static_cast<uint32_t>(writer->flushed + writer->held - start);
  PatchLength(writer, start, length);
}

void WriteDataChunk(ChunkWriter* writer, uint32_t tag, const void* bytes, std::size_t count) {
  BeginChunk(writer, tag);
  WriteChunkBytes(writer, bytes, count);
  EndChunk(writer);
}

void WriteEmptyChunk(ChunkWriter* writer, uint32_t tag) {
  BeginChunk(writer, tag);
  EndChunk(writer);
}
