// Writes chunk files, the other half of reading them: chunks are written
// depth first, each header with a placeholder length that is patched when
// the chunk ends, when all of its data and sub-chunks are known. Values
// take the file's encodings (little-endian numbers, IEEE single floats,
// zero-terminated strings) of the readers.
//
// Failures are recorded as every toolkit failure is (PushError): the
// stream refusing bytes or a seek as ERR_WRITING_FILE, a chunk that cannot
// be written as asked (too long, nested too deep, ended without a start) as
// ERR_WRITING_DATABASE. The first failure is recorded once and makes every
// later call do nothing, so a caller may test ErrorPending after each call
// or once at the end; what the stream holds after a failure is not a chunk
// file and must be thrown away (the tool writes to a temporary file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "toolkit/limits.h"

// Bytes held before they go to the stream; a chunk that ends while its
// header is still held is patched in memory, an earlier one by a seek.
constexpr std::size_t kChunkWriterBufferSize = 256 * 1024;

struct ChunkWriter {
  std::FILE* stream;
  uint8_t* buffer;                      // kChunkWriterBufferSize bytes (toolkit allocator)
  uint32_t held;                        // bytes in the buffer
  uint64_t flushed;                     // stream offset of buffer[0]: bytes already written out
  uint64_t base;                        // stream offset where writing began
  int depth;                            // open chunks
  uint64_t starts[kMaxChunkDepth + 1];  // stream offsets of their headers
  bool failed;
  int32_t failure;  // the code recorded for it, kept for callers that clear the list
};

// Prepares a writer for a stream open for binary writing, positioned where
// the chunks go (normally at its start). ERR_NO_MEM without its buffer.
void InitChunkWriter(ChunkWriter* writer, std::FILE* stream);
// Writes out what is held and checks that every chunk was ended; the stream
// stays open and belongs to the caller. ERR_WRITING_DATABASE for a chunk
// still open, ERR_WRITING_FILE when the stream fails.
void FinishChunkWriter(ChunkWriter* writer);
// Frees the buffer; safe on a writer that failed or was never finished.
void ReleaseChunkWriter(ChunkWriter* writer);

void BeginChunk(ChunkWriter* writer, uint32_t tag);
void EndChunk(ChunkWriter* writer);
// A chunk of data bytes only: its header, the bytes, its end.
void WriteDataChunk(ChunkWriter* writer, uint32_t tag, const void* bytes, std::size_t count);
// A chunk of a header alone (the flag tags of a material).
void WriteEmptyChunk(ChunkWriter* writer, uint32_t tag);

void WriteChunkBytes(ChunkWriter* writer, const void* bytes, std::size_t count);
void WriteU8(ChunkWriter* writer, uint8_t value);
void WriteU16(ChunkWriter* writer, uint16_t value);
void WriteU32(ChunkWriter* writer, uint32_t value);
// The float's bits as they are, NaN payloads and the sign of zero included.
void WriteF32(ChunkWriter* writer, float value);
// The text and its zero byte (the readers' bounded string).
void WriteString(ChunkWriter* writer, const char* text, std::size_t length);

// Bytes written so far, held ones included.
inline uint64_t ChunkWriterOffset(const ChunkWriter* writer) {
  return writer->flushed + writer->held - writer->base;
}
