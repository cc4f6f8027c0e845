// Open chunk files, the process-wide table of 252 slots that lets a chunk
// name its file by one byte, and the current file that every reader reads.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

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

namespace file_table_detail {
// The table and the current file. Kept here so that the slot lookups and
// the readers' fast paths below inline into their callers; only
// file_table.cpp changes them.
struct FileTableState {
  ChunkFile** slots;  // MAX_OPEN_FILES entries once allocated, never freed
  uint8_t count;      // high-water mark: 1 + highest slot ever given out
};
inline FileTableState FileTable = {nullptr, 0};
inline ChunkFile* current = nullptr;
}  // namespace file_table_detail

inline ChunkFile* FileInSlot(uint8_t slot) {
  const file_table_detail::FileTableState& table = file_table_detail::FileTable;
  if (table.slots == nullptr || slot >= table.count) return nullptr;
  return table.slots[slot];
}
inline bool IsOpenFileSlot(uint8_t slot) {
  return slot != NO_FILE_SLOT && FileInSlot(slot) != nullptr;
}
inline void SelectFileSlot(uint8_t slot) {
  ChunkFile* file = FileInSlot(slot);
  if (file != nullptr) file_table_detail::current = file;
}

// The current-file operations. Without a selection (none yet, or the current
// file was closed) they fail safely: no stream, slot NO_FILE_SLOT, offset -1,
// and seeking does nothing.
inline ChunkFile* CurrentChunkFile() {
  return file_table_detail::current;
}
inline std::FILE* CurrentStream() {
  return file_table_detail::current != nullptr ? file_table_detail::current->stream : nullptr;
}
inline uint8_t CurrentFileSlot() {
  return file_table_detail::current != nullptr ? file_table_detail::current->slot : NO_FILE_SLOT;
}
// Size of the current file as recorded at open; 0 without a selection.
inline uint32_t CurrentFileSize() {
  return file_table_detail::current != nullptr ? file_table_detail::current->size : 0;
}

inline int32_t TellCurrentFile() {
  const ChunkFile* file = file_table_detail::current;
  if (file == nullptr || file->stream == nullptr || file->position > INT32_MAX) return -1;
  return static_cast<int32_t>(file->position);
}

// As a stream would: a negative offset leaves the position where it was,
// one past the end is kept and fails at the next read.
inline void SeekCurrentFile(int32_t offset) {
  ChunkFile* file = file_table_detail::current;
  if (file != nullptr && file->stream != nullptr && offset >= 0) file->position = offset;
}

// The `count` bytes at the file's position when the window holds them all,
// else null (at the window's edges, past the file's end, without a stream):
// the caller then takes the general path, which refills the window.
inline const uint8_t* WindowBytes(const ChunkFile* file, std::size_t count) {
  const auto offset = static_cast<uint64_t>(file->position - file->windowStart);
  if (file->stream == nullptr || count > file->windowLength ||
      offset > file->windowLength - count) {
    return nullptr;
  }
  return file->window + offset;
}

// How many bytes the window holds from the file's position on.
inline std::size_t WindowBytesLeft(const ChunkFile* file) {
  const auto offset = static_cast<uint64_t>(file->position - file->windowStart);
  if (file->stream == nullptr || offset > file->windowLength) return 0;
  return static_cast<std::size_t>(file->windowLength - offset);
}

// Up to `count` bytes from the file's position on as the window holds them,
// the window refilled from the position where it holds fewer; `*held` is how
// many it holds (fewer at the file's end or in the spare window). The
// position stays; the bytes serve until the window moves.
const uint8_t* HoldInWindow(ChunkFile* file, std::size_t count, std::size_t* held);

// The general path of ReadCurrentFile: refills the window as it goes.
std::size_t ReadCurrentFileRefilling(void* bytes, std::size_t count);

// Reads up to `count` bytes at the current position and moves past them;
// returns how many came (fewer at the end of the file, 0 without one).
inline std::size_t ReadCurrentFile(void* bytes, std::size_t count) {
  ChunkFile* file = file_table_detail::current;
  if (file == nullptr) return 0;
  const uint8_t* held = WindowBytes(file, count);
  if (held == nullptr) return ReadCurrentFileRefilling(bytes, count);
  if (count != 0) std::memcpy(bytes, held, count);
  file->position += static_cast<int64_t>(count);
  return count;
}

// Closes every handle still open and frees the table, which is made anew on
// first use; for a module that is being unloaded, whose table would leak.
void ReleaseFileTable();

std::size_t BoundedLength(const char* text, std::size_t limit);
char* DuplicateString(const char* text);  // through the toolkit allocator
