// Loading a file's chunk tree in one forward pass over the headers. The
// format does not say which chunks hold sub-chunks or where they begin
// behind the header; the fixed-data table below knows it per tag, and every
// tag it does not list is a leaf whose data is stepped over.
#include <algorithm>
#include <array>

#include "toolkit/codec/codec.h"
#include "toolkit/database.h"
#include "toolkit/errors.h"
#include "toolkit/file_table.h"
#include "toolkit/limits.h"
#include "toolkit/loading_steps.h"
#include "toolkit/node_names.h"
#include "toolkit/readers.h"
#include "toolkit/tags.h"

namespace {

enum class FixedKind : uint8_t {
  Step,          // a fixed number of bytes (0: sub-chunks follow the header)
  String,        // a bounded string, then a fixed number of bytes
  NodeInstance,  // a word, a string within 513 bytes and a long
  CountedPairs,  // a 16-bit count n, then 8 * n bytes
  WholeData,     // every unlisted tag: a leaf, its data runs to its end
};

struct FixedData {
  uint16_t tag;
  FixedKind kind;
  uint16_t bound;  // string bound in bytes, zero byte included
  uint8_t bytes;   // stepped over after what is read
};

constexpr FixedData Step(uint16_t tag, uint8_t bytes) {
  return {tag, FixedKind::Step, 0, bytes};
}
constexpr FixedData Container(uint16_t tag) {
  return Step(tag, 0);
}
constexpr FixedData Text(uint16_t tag, uint16_t bound, uint8_t bytes = 0) {
  return {tag, FixedKind::String, bound, bytes};
}

constexpr std::array kFixedDataTable = {
    Container(0x1200),
    Container(0x2100),
    Container(0x2D2D),
    Container(0x2D3D),
    Container(0x3000),
    Container(0x3D3D),
    Container(0x3DAA),
    Container(0x3DFF),
    Container(0x4100),
    Container(0x4D4D),
    Container(0x8000),
    Container(0x8001),
    Container(0xA010),
    Container(0xA020),
    Container(0xA030),
    Container(0xA040),
    Container(0xA041),
    Container(0xA042),
    Container(0xA050),
    Container(0xA052),
    Container(0xA053),
    Container(0xA084),
    Container(0xA200),
    Container(0xA204),
    Container(0xA210),
    Container(0xA220),
    Container(0xA230),
    Container(0xA33A),
    Container(0xA33C),
    Container(0xA33D),
    Container(0xA33E),
    Container(0xA340),
    Container(0xA342),
    Container(0xA344),
    Container(0xA346),
    Container(0xA348),
    Container(0xA34A),
    Container(0xA34C),
    Container(0xAFFF),
    Container(0xB000),
    Container(0xB001),
    Container(0xB002),
    Container(0xB003),
    Container(0xB004),
    Container(0xB005),
    Container(0xB006),
    Container(0xB007),
    Container(0xC23D),
    Step(0x0030, 2),
    Step(0x1420, 2),
    Step(0x1430, 2),
    Step(0xB030, 2),
    Step(0x0011, 3),
    Step(0x0002, 4),
    Step(0x0031, 4),
    Step(0x0100, 4),
    Step(0x1300, 4),
    Step(0x1400, 4),
    Step(0x1410, 4),
    Step(0x3D3E, 4),
    Step(0xB009, 4),
    Step(0xB015, 4),
    Step(0xD000, 4),
    Step(0xB008, 8),
    Step(0x4641, 10),
    Step(0x0010, 12),
    Step(0x1500, 12),
    Step(0x4600, 12),
    Step(0xA310, 12),
    Step(0xB013, 12),
    Step(0x7001, 14),
    Step(0x2200, 16),
    Step(0x2300, 16),
    Step(0x2302, 16),
    Step(0x3010, 16),
    Step(0x3020, 16),
    Step(0x3030, 16),
    Step(0x3040, 16),
    Step(0x3050, 16),
    Step(0x3060, 16),
    Step(0x4610, 20),
    Step(0xB014, 24),
    Step(0x3070, 28),
    Step(0x4700, 32),
    Step(0x4160, 48),
    Text(0x3080, 11),
    Text(0x4000, 11),
    Text(0xB011, 11),
    Text(0x1100, 13),
    Text(0x4181, 13),
    Text(0xA300, 13),
    Text(0xA000, 17),
    Text(0xB010, 11, 6),
    FixedData{0xB00A, FixedKind::NodeInstance, 513, 0},
    FixedData{0x4120, FixedKind::CountedPairs, 0, 0},
};

constexpr auto kSortedFixedData = [] {
  auto table = kFixedDataTable;
  std::sort(table.begin(), table.end(),
            [](const FixedData& a, const FixedData& b) { return a.tag < b.tag; });
  return table;
}();

FixedData FixedDataOf(uint32_t tag) {
  const auto entry = std::lower_bound(
      kSortedFixedData.begin(), kSortedFixedData.end(), tag,
      [](const FixedData& candidate, uint32_t wanted) { return candidate.tag < wanted; });
  if (entry != kSortedFixedData.end() && entry->tag == tag) return *entry;
  return FixedData{0, FixedKind::WholeData, 0, 0};
}

// Longest bound in the table: the node instance name.
constexpr uint32_t kLongestFixedString = 513;

// Reads a string only to learn its length; the text is dropped.
void SkipString(uint32_t bound) {
  char scratch[kLongestFixedString];
  ReadBoundedString(scratch, bound);
}

void StepForward(uint32_t bytes) {
  if (bytes == 0) return;
  const int32_t position = TellCurrentFile();
  const uint64_t target = uint64_t{static_cast<uint32_t>(position)} + bytes;
  // Beyond the last reachable offset there is nothing left to read.
  if (position < 0 || target > kMaxFileOffset) {
    PushError(ERR_READING_FILE);
    return;
  }
  SeekCurrentFile(static_cast<int32_t>(target));
}

uint32_t ChunkEnd(const Chunk* chunk) {
  return chunk->position + chunk->length;
}

// A length below the header would step backwards and meet the same headers
// again; an end past the reachable offsets cannot be stepped to; and nesting
// is bounded so that no walk of the tree can exhaust the stack.
bool IsSoundChunk(const Chunk* chunk, int depth) {
  return chunk->length >= CHUNK_HEADER_SIZE &&
         uint64_t{chunk->position} + chunk->length <= kMaxFileOffset && depth <= kMaxChunkDepth;
}

// Creates the next chunk at the current position and reads its header;
// null, with the error recorded, when that fails.
Chunk* ReadChildChunk(int depth) {
  Chunk* child = nullptr;
  CreateChunk(&child);
  if (ErrorPending) {
    FreeChunkTree(&child);
    return nullptr;
  }
  child->position = static_cast<uint32_t>(TellCurrentFile());
  child->readSlot = CurrentFileSlot();
  ReadChunkHeader(&child->tag, &child->length);
  if (!ErrorPending && !IsSoundChunk(child, depth)) PushError(ERR_INVALID_CHUNK);
  if (ErrorPending) {
    FreeChunkTree(&child);
    return nullptr;
  }
  return child;
}

bool BeforeEnd(uint32_t end) {
  return static_cast<uint32_t>(TellCurrentFile()) < end;
}

// Where the next child is linked: kept at hand so that a chunk with very many
// children loads in linear time.
Chunk** LastLink(Chunk* parent) {
  Chunk** link = &parent->firstChild;
  while (*link != nullptr) link = &(*link)->next;
  return link;
}

bool IsExtendedValueTag(uint32_t tag) {
  return tag >= 0x8002 && tag <= 0x800F;
}

}  // namespace

void SkipFixedData(Chunk* chunk) {
  const FixedData fixed = FixedDataOf(chunk->tag);
  uint32_t bytes = fixed.bytes;
  switch (fixed.kind) {
    case FixedKind::Step:
      break;
    case FixedKind::String:
      SkipString(fixed.bound);
      break;
    case FixedKind::NodeInstance:
      ReadU16();
      if (!ErrorPending) SkipString(fixed.bound);
      if (!ErrorPending) ReadI32();
      break;
    case FixedKind::CountedPairs:
      bytes = 8u * static_cast<uint16_t>(ReadI16());
      break;
    case FixedKind::WholeData:
      bytes = chunk->length >= CHUNK_HEADER_SIZE ? chunk->length - CHUNK_HEADER_SIZE : 0;
      break;
  }
  if (!ErrorPending) StepForward(bytes);
}

void LoadChunkChildren(Chunk* chunk, int depth) {
  SelectFileSlot(chunk->readSlot);
  SkipFixedData(chunk);
  const uint32_t end = ChunkEnd(chunk);
  Chunk** link = LastLink(chunk);
  while (BeforeEnd(end)) {
    Chunk* child = ReadChildChunk(depth + 1);
    if (child == nullptr) {
      PushError(ERR_READING_DATABASE);
      return;
    }
    *link = child;
    link = &child->next;
    if (child->tag == EXTENDED_ENTRY) {
      LoadExtendedChildren(child, depth + 1);
    } else {
      LoadChunkChildren(child, depth + 1);
    }
    if (ErrorPending) {
      PushError(ERR_READING_DATABASE);
      return;
    }
  }
}

void LoadExtendedChildren(Chunk* entry, int depth) {
  SelectFileSlot(entry->readSlot);
  SkipFixedData(entry);
  const uint32_t end = ChunkEnd(entry);
  Chunk** link = LastLink(entry);
  while (BeforeEnd(end)) {
    Chunk* child = ReadChildChunk(depth + 1);
    if (child == nullptr) {
      PushError(ERR_READING_DATABASE);
      return;
    }
    // Only the value chunks belong to an entry; anything else ends it.
    if (!IsExtendedValueTag(child->tag)) {
      FreeChunkTree(&child);
      SeekCurrentFile(static_cast<int32_t>(end));
      return;
    }
    // One that overruns the entry is dropped; reading goes on behind its header.
    if (ChunkEnd(child) > end) {
      FreeChunkTree(&child);
      continue;
    }
    *link = child;
    link = &child->next;
    LoadExtendedChildren(child, depth + 1);
    if (ErrorPending) {
      PushError(ERR_READING_DATABASE);
      return;
    }
  }
}

void LoadChunkDatabase(ChunkFile* file, ChunkDatabase* database) {
  if (file == nullptr || database == nullptr) {
    PushError(ERR_INVALID_ARG);
    return;
  }
  if (file->mode != kModeRead && file->mode != (kModeRead | kModeWrite)) return;
  Chunk* root = nullptr;
  CreateChunk(&root);
  if (ErrorPending) {
    FreeChunkTree(&root);
    PushError(ERR_CREATING_DATABASE);
    return;
  }
  database->root = root;
  root->readSlot = file->slot;
  SelectChunkFile(file);
  SeekCurrentFile(0);
  ReadChunkHeader(&root->tag, &root->length);
  if (!ErrorPending && !IsSoundChunk(root, 0)) PushError(ERR_INVALID_CHUNK);
  if (ErrorPending) {
    PushError(ERR_CREATING_DATABASE);
    return;
  }
  if (root->tag != SCENE_FILE_ROOT && root->tag != PROJECT_FILE_ROOT &&
      root->tag != MATERIAL_LIBRARY_ROOT) {
    return;
  }
  LoadChunkChildren(root, 0);
  if (ErrorPending) {
    PushError(ERR_CREATING_DATABASE);
    return;
  }
  ResolveNodeNames(root);
  if (ErrorPending) PushError(ERR_CREATING_DATABASE);
}
