// Open chunk files, the process-wide table of 252 slots that lets a chunk
// name its file by one byte, and the current file that every reader reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr int MAX_OPEN_FILES = 252;
constexpr uint8_t NO_FILE_SLOT = 255;
// Reads are served from a window of the file held in memory, refilled by
// one seek and one read only when a read leaves it.
constexpr std::size_t FileWindowSize = 64 * 1024;
// Without memory for a window, a small one inside the file's record.
constexpr std::size_t SpareWindowSize = 256;
constexpr uint32_t kModeRead = 1;
constexpr uint32_t kModeWrite = 2;

struct ChunkFile {
  std::FILE* stream;
  char* path;
  uint32_t mode;
  uint8_t slot;
  bool deleteOnClose;
  // Size of the file when it was opened for reading; decoding bounds every
  // buffer and list against it so that no claimed count outgrows the file.
  uint32_t size;
  // The read window: `windowLength` bytes of the file from `windowStart`.
  // `position` is where the next read starts; `streamAt` is where the
  // stream stands (-1 when unknown), so that reading on from the end of the
  // window needs no seek.
  uint8_t* window;  // FileWindowSize bytes of its own, or `spare`
  uint32_t windowCapacity;
  uint32_t windowLength;
  int64_t windowStart;
  int64_t position;
  int64_t streamAt;
  uint8_t spare[SpareWindowSize];
};

ChunkFile* OpenChunkFile(const char* path, const char* mode);
void CloseChunkFile(ChunkFile* file);

void SelectChunkFile(ChunkFile* file);
void SelectFileSlot(uint8_t slot);
ChunkFile* FileInSlot(uint8_t slot);
bool IsOpenFileSlot(uint8_t slot);

// The current-file operations. Without a selection (none yet, or the current
// file was closed) they fail safely: no stream, slot NO_FILE_SLOT, offset -1,
// and seeking does nothing.
ChunkFile* CurrentChunkFile();
std::FILE* CurrentStream();
uint8_t CurrentFileSlot();
int32_t TellCurrentFile();
void SeekCurrentFile(int32_t offset);
// Size of the current file as recorded at open; 0 without a selection.
uint32_t CurrentFileSize();
// Reads up to `count` bytes at the current position and moves past them;
// returns how many came (fewer at the end of the file, 0 without one).
std::size_t ReadCurrentFile(void* bytes, std::size_t count);

// Closes every handle still open and frees the table, which is made anew on
// first use; for a module that is being unloaded, whose table would leak.
void ReleaseFileTable();

std::size_t BoundedLength(const char* text, std::size_t limit);
char* DuplicateString(const char* text);  // through the toolkit allocator
