// The table of open chunk files, opening and closing them, moving a reader
// aside when its path is rewritten, and the current file that every reader
// and position call acts on.
//
// Reads come from a window of 64 KiB held in memory, not from the stream:
// a position call only moves a number, and the window is refilled by one
// seek and one read when a read leaves it. Loading and decoding move
// forward with small steps, so nearly every seek lands inside the window. A
// window rather than an image of the whole file keeps memory flat whatever
// the file's size (a 2 GiB file on a 32-bit host opens as it always did)
// and needs nothing beyond the standard library.
#include "toolkit/file_table.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "toolkit/errors.h"
#include "toolkit/memory.h"
#include "toolkit/temp_name.h"

namespace {

// Mode texts are short ("r", "rb"); a longer one is a caller's mistake.
constexpr std::size_t kModeTextLimit = 30;
// Room for the directory part plus the temporary name of a moved file.
constexpr std::size_t kMovedPathSize = 512;

// The table and the current file live in the header, for the inline
// lookups and fast paths there.
using file_table_detail::current;
using file_table_detail::FileTable;

ChunkFile* NewChunkFileRecord() {
  auto* file = static_cast<ChunkFile*>(ToolkitAlloc(sizeof(ChunkFile)));
  if (file == nullptr) {
    PushError(ERR_NO_MEM);
    return nullptr;
  }
  *file = ChunkFile{nullptr, nullptr, 0, NO_FILE_SLOT, false, 0, nullptr, 0, 0, 0, 0, -1, {}};
  return file;
}

void InitFileTable() {
  FileTable.slots =
      static_cast<ChunkFile**>(ToolkitAllocZeroed(MAX_OPEN_FILES, sizeof(ChunkFile*)));
  if (FileTable.slots == nullptr) PushError(ERR_NO_MEM);
  FileTable.count = 0;
}

void RegisterChunkFile(ChunkFile* file) {
  if (FileTable.slots == nullptr) {
    InitFileTable();
    if (FileTable.slots == nullptr) return;
  }
  unsigned slot = 0;
  while (slot < FileTable.count && FileTable.slots[slot] != nullptr) ++slot;
  if (slot >= static_cast<unsigned>(MAX_OPEN_FILES)) {
    PushError(ERR_TOO_MANY_FILES);
    return;
  }
  FileTable.slots[slot] = file;
  file->slot = static_cast<uint8_t>(slot);
  if (slot == FileTable.count) ++FileTable.count;
}

void UnregisterChunkFile(ChunkFile* file) {
  if (FileTable.slots == nullptr || file->slot >= FileTable.count) return;
  if (FileTable.slots[file->slot] != file) return;
  FileTable.slots[file->slot] = nullptr;
  file->slot = NO_FILE_SLOT;
}

ChunkFile* FindChunkFileByPath(const char* path) {
  if (FileTable.slots == nullptr) return nullptr;
  for (unsigned slot = 0; slot < FileTable.count; ++slot) {
    ChunkFile* file = FileTable.slots[slot];
    if (file != nullptr && file->path != nullptr && std::strcmp(file->path, path) == 0) {
      return file;
    }
  }
  return nullptr;
}

void FreeWindow(ChunkFile* file) {
  if (file->window != file->spare) ToolkitFree(file->window);
  file->window = nullptr;
}

// Frees a record that never got a stream: out of its slot, path and record.
void ReleaseNewRecord(ChunkFile* file) {
  UnregisterChunkFile(file);
  ToolkitFree(file->path);
  FreeWindow(file);
  ToolkitFree(file);
}

uint32_t ParseMode(const char* mode) {
  const std::size_t length = BoundedLength(mode, kModeTextLimit);
  for (std::size_t i = 0; i < length; ++i) {
    if (mode[i] == 'r') return kModeRead;
    if (mode[i] == 'w') return kModeWrite;
  }
  return 0;
}

// File offsets are signed 32-bit throughout the toolkit; larger sizes are
// clamped, and reads beyond them fail as reads past the end.
uint32_t MeasureStream(std::FILE* stream) {
  if (std::fseek(stream, 0, SEEK_END) != 0) return 0;
  const long end = std::ftell(stream);
  std::fseek(stream, 0, SEEK_SET);
  if (end < 0) return 0;
  if (end > INT32_MAX) return INT32_MAX;
  return static_cast<uint32_t>(end);
}

// The window serves the reads, so the stream needs no buffer of its own:
// every read it gets is a whole window. Must come before any other use.
void OpenUnbuffered(ChunkFile* file, const char* mode) {
  file->stream = std::fopen(file->path, mode);
  if (file->stream != nullptr) std::setvbuf(file->stream, nullptr, _IONBF, 0);
}

// No larger than the file needs; without memory for it, the record's spare
// window serves, more slowly, with the same results.
void MakeWindow(ChunkFile* file) {
  std::size_t wanted = file->size < FileWindowSize ? file->size : FileWindowSize;
  if (wanted < SpareWindowSize) wanted = SpareWindowSize;
  file->window = static_cast<uint8_t*>(ToolkitAlloc(wanted));
  file->windowCapacity = static_cast<uint32_t>(file->window != nullptr ? wanted : SpareWindowSize);
  if (file->window == nullptr) file->window = file->spare;
}

// Fills the window from `position`; an empty window when nothing is there.
void Refill(ChunkFile* file) {
  file->windowStart = file->position;
  file->windowLength = 0;
  if (file->stream == nullptr || file->window == nullptr) return;
  if (file->streamAt != file->position) {
    if (file->position > LONG_MAX ||
        std::fseek(file->stream, static_cast<long>(file->position), SEEK_SET) != 0) {
      file->streamAt = -1;
      return;
    }
  }
  const std::size_t got = std::fread(file->window, 1, file->windowCapacity, file->stream);
  file->windowLength = static_cast<uint32_t>(got);
  file->streamAt = file->position + static_cast<int64_t>(got);
}

// The directory part of a path: up to and including its last separator.
std::size_t DirectoryLength(const char* path) {
  std::size_t length = 0;
  for (std::size_t i = 0; path[i] != '\0'; ++i) {
    if (path[i] == '\\' || path[i] == '/' || path[i] == ':') length = i + 1;
  }
  return length;
}

// The window and the position stay: the bytes are the same under the new name.
void MoveOpenFileAside(ChunkFile* file) {
  const int closed = file->stream != nullptr ? std::fclose(file->stream) : 0;
  file->stream = nullptr;
  if (closed != 0) {
    PushError(ERR_CLOSING_FILE);
    return;
  }
  // The work buffer becomes the handle's path, so once the file is renamed
  // no further allocation can fail and leave the handle naming a stale path.
  auto* moved = static_cast<char*>(ToolkitAlloc(kMovedPathSize));
  if (moved == nullptr) {
    PushError(ERR_NO_MEM);
    return;
  }
  if (!RenameToUniqueName(file->path, DirectoryLength(file->path), moved, kMovedPathSize)) {
    ToolkitFree(moved);
    PushError(ERR_OPENING_FILE);
    return;
  }
  ToolkitFree(file->path);
  file->path = moved;
  file->deleteOnClose = true;
  OpenUnbuffered(file, "rb");
  if (file->stream == nullptr) {
    PushError(ERR_OPENING_FILE);
    return;
  }
  file->size = MeasureStream(file->stream);
  file->streamAt = 0;
}

// Gets an earlier handle on the same path out of the way; true when the open
// goes on. Otherwise *result is what the open returns: the earlier handle
// itself when it has the same mode, or null when it could not be moved.
bool MoveEarlierHandleAside(ChunkFile* earlier, ChunkFile* file, ChunkFile** result) {
  if (earlier->mode == file->mode) {
    ReleaseNewRecord(file);
    *result = earlier;
    return false;
  }
  if (earlier->mode == kModeRead) {
    MoveOpenFileAside(earlier);
  } else {
    CloseChunkFile(earlier);
  }
  if (ErrorPending) {
    ReleaseNewRecord(file);
    *result = nullptr;
    return false;
  }
  return true;
}

// Opens the stream of a fresh record; false (recorded) when it cannot.
bool OpenStream(ChunkFile* file) {
  OpenUnbuffered(file, file->mode == kModeRead ? "rb" : "wb");
  if (file->stream == nullptr) {
    PushError(ERR_OPENING_FILE);
    return false;
  }
  file->streamAt = 0;
  // A file opened for writing is never read: it has no window.
  if (file->mode == kModeRead) {
    file->size = MeasureStream(file->stream);
    MakeWindow(file);
  }
  return true;
}

}  // namespace

ChunkFile* OpenChunkFile(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) {
    PushError(ERR_INVALID_ARG);
    return nullptr;
  }
  ChunkFile* earlier = FindChunkFileByPath(path);
  ChunkFile* file = NewChunkFileRecord();
  if (ErrorPending) {
    if (file != nullptr) ReleaseNewRecord(file);
    PushError(ERR_INIT_FAILED);
    return nullptr;
  }
  RegisterChunkFile(file);
  if (ErrorPending) {
    ReleaseNewRecord(file);
    return nullptr;
  }
  file->path = DuplicateString(path);
  if (file->path == nullptr) {
    PushError(ERR_NO_MEM);
    ReleaseNewRecord(file);
    return nullptr;
  }
  file->mode = ParseMode(mode);
  if (file->mode == 0) {
    PushError(ERR_INIT_FAILED);
    ReleaseNewRecord(file);
    return nullptr;
  }
  ChunkFile* result = nullptr;
  if (earlier != nullptr && !MoveEarlierHandleAside(earlier, file, &result)) return result;
  if (!OpenStream(file)) {
    ReleaseNewRecord(file);
    return nullptr;
  }
  return file;
}

void CloseChunkFile(ChunkFile* file) {
  if (file == nullptr) return;
  const int closed = file->stream != nullptr ? std::fclose(file->stream) : 0;
  file->stream = nullptr;
  if (file->deleteOnClose) std::remove(file->path);
  // A closed handle must not stay current: later reads would use freed memory.
  if (current == file) current = nullptr;
  UnregisterChunkFile(file);
  ToolkitFree(file->path);
  FreeWindow(file);
  ToolkitFree(file);
  if (closed != 0) PushError(ERR_CLOSING_FILE);
}

void SelectChunkFile(ChunkFile* file) {
  current = file;
}

const uint8_t* HoldInWindow(ChunkFile* file, std::size_t count, std::size_t* held) {
  if (file->stream != nullptr && WindowBytesLeft(file) < count) Refill(file);
  *held = std::min(count, WindowBytesLeft(file));
  if (*held == 0) return file->window;
  return file->window + (file->position - file->windowStart);
}

std::size_t ReadCurrentFileRefilling(void* bytes, std::size_t count) {
  ChunkFile* file = current;
  if (file == nullptr || file->stream == nullptr) return 0;
  auto* out = static_cast<uint8_t*>(bytes);
  std::size_t done = 0;
  while (done < count) {
    if (file->position < file->windowStart ||
        file->position >= file->windowStart + file->windowLength) {
      Refill(file);
      if (file->windowLength == 0) break;
    }
    const auto offset = static_cast<std::size_t>(file->position - file->windowStart);
    std::size_t step = file->windowLength - offset;
    if (step > count - done) step = count - done;
    std::memcpy(out + done, file->window + offset, step);
    done += step;
    file->position += static_cast<int64_t>(step);
  }
  return done;
}

std::size_t BoundedLength(const char* text, std::size_t limit) {
  if (text == nullptr) {
    PushError(ERR_INVALID_ARG);
    return 0;
  }
  for (std::size_t i = 0;; ++i) {
    if (text[i] == '\0') return i;
    if (i == limit) break;
  }
  PushError(ERR_STRING_TOO_LONG);
  return 0;
}

char* DuplicateString(const char* text) {
  if (text == nullptr) return nullptr;
  const std::size_t size = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(ToolkitAlloc(size));
  if (copy != nullptr) std::memcpy(copy, text, size);
  return copy;
}

void ReleaseFileTable() {
  if (FileTable.slots != nullptr) {
    for (unsigned slot = 0; slot < FileTable.count; ++slot) {
      if (FileTable.slots[slot] != nullptr) CloseChunkFile(FileTable.slots[slot]);
    }
    ToolkitFree(FileTable.slots);
  }
  FileTable.slots = nullptr;
  FileTable.count = 0;
  current = nullptr;
}
