// The chunk data codec: allocating, decoding on demand, duplicating and
// releasing a chunk's data record, and freeing and copying chunk trees.
// The record type of a chunk follows from its tag alone (registry.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/chunk.h"
#include "toolkit/file_table.h"
#include "toolkit/limits.h"

void* AllocChunkData(Chunk* chunk);
void* DecodeChunkData(Chunk* chunk);
void DuplicateChunkData(Chunk* source, Chunk* target);
void ReleaseChunkData(Chunk* chunk);
void ReleaseFileChunkData(Chunk* chunk);
void FreeChunkTree(Chunk** place);
void CopyChunkTree(Chunk* source, Chunk** place);

constexpr std::size_t kScratchRecordBytes = 128;
constexpr std::size_t kScratchTextBytes = 128;

// Room for one record that is decoded only to be looked at, reused from one
// chunk to the next, so that reading a value costs no heap block.
struct RecordScratch {
  alignas(std::max_align_t) unsigned char record[kScratchRecordBytes];
  char texts[kScratchTextBytes];
};

constexpr std::size_t kFileImageBytes = 2048;  // at most; within every window but the spare one

// The bytes of one chunk (an entry with all its sub-chunks) as its file's
// read window holds them, taken on first use, so that inspecting the chunks
// inside it takes their values from memory instead of reading the file for
// each. The bytes are the window's own: they serve while the window stays
// where it was when they were taken, and are taken again (the window
// refilled) once a read elsewhere has moved it. A chunk the image does not
// hold whole is read from the file as before.
struct FileImage {
  uint8_t slot;
  bool loaded;
  uint32_t start;   // file offset of bytes[0]
  uint32_t wanted;  // bytes to hold once loaded
  uint32_t held;    // bytes the window held when it was loaded
  uint32_t fileSize;
  const ChunkFile* file;  // of `slot`, once loaded
  int64_t windowStart;    // the window's start when it was loaded
  const uint8_t* bytes;   // in the window
};

// Whether the image is loaded and its file's window still holds its bytes.
inline bool IsFileImageCurrent(const FileImage& image) {
  return image.loaded && image.file->windowStart == image.windowStart &&
         image.file->windowLength >= image.start - image.windowStart + image.held;
}

// Prepares the image for `chunk`; nothing is read yet. A chunk that came from no
// file gives an image that serves nothing.
void PrepareFileImage(FileImage* image, const Chunk& chunk);

// The chunk's record, for reading its values. An attached record is
// returned as it is. Otherwise a record of numbers and short texts is
// decoded into the scratch, with the same reads, recorded errors and file
// position as DecodeChunkData, and attached to nothing: it lives until the
// scratch is used again and needs no release. Any other record is decoded
// and attached by DecodeChunkData, and is released as usual. With an
// `image` (may be null) the values are taken from it where it holds them;
// what is read, recorded and left as the current file and its position is
// the same either way.
const void* InspectChunkData(Chunk* chunk, RecordScratch* scratch, FileImage* image);

// Takes the image's bytes from its file's window, refilled from the image's
// start where it does not hold them, and leaves the file behind them as
// reading them would; the first value taken from an image does it.
void LoadFileImage(FileImage* image);
