// Loading a file's chunk tree in one forward pass over the headers. The
// format does not say which chunks hold sub-chunks or where they begin
// behind the header; the fixed-data table below knows it per tag, and every
// tag it does not list is a leaf whose data is stepped over.
#include <algorithm>
#include <array>
#include <cassert>
#include <climits>
#include <cstddef>
#include <iterator>

#include "toolkit/chunk_arena.h"
#include "toolkit/codec/codec.h"
#include "toolkit/codec/registry.h"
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

struct StepEntry {
  uint16_t tag;
  uint8_t bytes;
};

struct StringEntry {
  uint16_t tag;
  uint16_t bound;
  uint8_t bytes;
};

// Sub-chunks follow the header directly: where children start, which is not
// the codec's kRecordlessTags (registry.cpp), the tags that decode to nothing.
constexpr uint16_t kNoFixedDataTags[] = {
    0x1200, 0x2100, 0x2D2D, 0x2D3D, 0x3000, 0x3D3D, 0x3DAA, 0x3DFF, 0x4100, 0x4D4D, 0x8000, 0x8001,
    0xA010, 0xA020, 0xA030, 0xA040, 0xA041, 0xA042, 0xA050, 0xA052, 0xA053, 0xA084, 0xA200, 0xA204,
    0xA210, 0xA220, 0xA230, 0xA33A, 0xA33C, 0xA33D, 0xA33E, 0xA340, 0xA342, 0xA344, 0xA346, 0xA348,
    0xA34A, 0xA34C, 0xAFFF, 0xB000, 0xB001, 0xB002, 0xB003, 0xB004, 0xB005, 0xB006, 0xB007, 0xC23D};

// Fixed-size data in front of the sub-chunks.
constexpr StepEntry kStepTags[] = {
    {0x0030, 2},  {0x1420, 2},  {0x1430, 2},  {0xB030, 2},  {0x0011, 3},  {0x0002, 4},
    {0x0031, 4},  {0x0100, 4},  {0x1300, 4},  {0x1400, 4},  {0x1410, 4},  {0x3D3E, 4},
    {0xB009, 4},  {0xB015, 4},  {0xD000, 4},  {0xB008, 8},  {0x4641, 10}, {0x0010, 12},
    {0x1500, 12}, {0x4600, 12}, {0xA310, 12}, {0xB013, 12}, {0x7001, 14}, {0x2200, 16},
    {0x2300, 16}, {0x2302, 16}, {0x3010, 16}, {0x3020, 16}, {0x3030, 16}, {0x3040, 16},
    {0x3050, 16}, {0x3060, 16}, {0x4610, 20}, {0xB014, 24}, {0x3070, 28}, {0x4700, 32},
    {0x4160, 48}};

// A name of variable length (bound with its zero byte), then fixed bytes.
constexpr StringEntry kStringTags[] = {{0x3080, 11, 0}, {0x4000, 11, 0},
                                       {0xB011, 11, 0}, {0x1100, 13, 0},
                                       {0x4181, 13, 0}, {0xA300, LoadTextLimitOf(0xA300) + 1, 0},
                                       {0xA000, 17, 0}, {0xB010, 11, 6}};

// The node instance name, the longest string that loading reads.
constexpr uint16_t kNodeInstanceBound = 513;

constexpr std::size_t kFixedDataCount =
    std::size(kNoFixedDataTags) + std::size(kStepTags) + std::size(kStringTags) + 2;

// All of the above in one table sorted by tag, made once at compile time.
constexpr auto kSortedFixedData = [] {
  std::array<FixedData, kFixedDataCount> table{};
  std::size_t n = 0;
  for (uint16_t tag : kNoFixedDataTags) table[n++] = {tag, FixedKind::Step, 0, 0};
  for (const StepEntry& e : kStepTags) table[n++] = {e.tag, FixedKind::Step, 0, e.bytes};
  for (const StringEntry& e : kStringTags)
    table[n++] = {e.tag, FixedKind::String, e.bound, e.bytes};
  table[n++] = {0xB00A, FixedKind::NodeInstance, kNodeInstanceBound, 0};
  table[n++] = {0x4120, FixedKind::CountedPairs, 0, 0};
  std::sort(table.begin(), table.end(),
            [](const FixedData& a, const FixedData& b) { return a.tag < b.tag; });
  return table;
}();

static_assert(std::adjacent_find(kSortedFixedData.begin(), kSortedFixedData.end(),
                                 [](const FixedData& a, const FixedData& b) {
                                   return a.tag == b.tag;
                                 }) == kSortedFixedData.end(),
              "each tag has one row");

static_assert(std::all_of(kSortedFixedData.begin(), kSortedFixedData.end(),
                          [](const FixedData& row) { return row.bound <= kNodeInstanceBound; }),
              "every string fits the scratch buffer of SkipString");

static_assert(kFixedDataCount < 255, "a row number fits a byte");

// For each 16-bit tag, its row of the table plus one (low byte; 0: not
// listed), with kWatchedTag for the few tags the loader must look at more
// closely.
constexpr uint16_t kWatchedTag = 0x4000;
constexpr uint16_t kRowMask = 0xFF;

constexpr bool IsWatchedTag(uint16_t tag) {
  return tag == SCENE_DATA || tag == KEYFRAME_DATA || tag == EXTENDED_ENTRY;
}

constexpr auto kFixedRowOfTag = [] {
  std::array<uint16_t, 0x10000> rows{};
  for (std::size_t i = 0; i < kSortedFixedData.size(); ++i) {
    const FixedData& row = kSortedFixedData[i];
    const uint16_t watched = IsWatchedTag(row.tag) ? kWatchedTag : 0;
    rows[row.tag] = static_cast<uint16_t>(watched | (i + 1));
  }
  return rows;
}();

static_assert((kFixedRowOfTag[SCENE_DATA] & kFixedRowOfTag[KEYFRAME_DATA] &
               kFixedRowOfTag[EXTENDED_ENTRY] & kWatchedTag) != 0,
              "every watched tag has its row");

// For the loader's common path, one byte per tag: kLeafStep for a leaf, the
// bytes from a chunk's header to its first sub-chunk (header included) for a
// fixed step, and kOtherStep for the rest (strings, watched tags, and the kinds
// that are read to be stepped over).
constexpr uint8_t kLeafStep = 0;
constexpr uint8_t kOtherStep = 0xFF;

constexpr auto kFastStepOfTag = [] {
  std::array<uint8_t, 0x10000> steps{};
  for (const FixedData& row : kSortedFixedData) {
    const bool common = row.kind == FixedKind::Step && !IsWatchedTag(row.tag);
    steps[row.tag] = common ? static_cast<uint8_t>(CHUNK_HEADER_SIZE + row.bytes) : kOtherStep;
  }
  return steps;
}();

uint16_t FixedRowOf(uint32_t tag) {
  return tag < kFixedRowOfTag.size() ? kFixedRowOfTag[tag] : 0;
}

FixedData FixedDataOf(uint32_t tag) {
  const unsigned row = FixedRowOf(tag) & kRowMask;
  if (row != 0) return kSortedFixedData[row - 1u];
  return FixedData{0, FixedKind::WholeData, 0, 0};
}

// Reads a string only to learn its length; the text is dropped.
void SkipString(uint32_t bound) {
  char scratch[kNodeInstanceBound];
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

// While a database loads: where its chunk records come from, and what it
// has met. Loading steps called on their own have none (null) and make
// heap chunks.
struct LoadState {
  ChunkArena* arena;
  uint8_t met;
};

// Every chunk takes at least a header of the file.
uint32_t MostChunksLeft() {
  const int32_t position = TellCurrentFile();
  const uint32_t size = CurrentFileSize();
  const uint32_t left = position >= 0 && static_cast<uint32_t>(position) < size
                            ? size - static_cast<uint32_t>(position)
                            : 0;
  return left / CHUNK_HEADER_SIZE;
}

Chunk* NewChunkRecord(LoadState* load) {
  if (load == nullptr) {
    Chunk* chunk = nullptr;
    CreateChunk(&chunk);
    return chunk;
  }
  if (Chunk* chunk = TakeArenaChunk(load->arena)) return chunk;
  return TakeChunkFromNewBlock(load->arena, MostChunksLeft());
}

// A chunk read but not kept: a record of the arena goes back.
void DropChunk(LoadState* load, Chunk** child) {
  if (load != nullptr && *child != nullptr && (*child)->inArena) {
    GiveBackChunk(load->arena, *child);
    *child = nullptr;
    return;
  }
  FreeChunkTree(child);
}

void RecordMetTag(LoadState* load, uint32_t tag) {
  if (load == nullptr) return;
  if (tag == SCENE_DATA) load->met |= kMetSceneData;
  if (tag == KEYFRAME_DATA) load->met |= kMetKeyframeData;
}

// Creates the next chunk at the current position and reads its header;
// null, with the error recorded, when that fails.
Chunk* ReadChildHeader(LoadState* load) {
  Chunk* child = NewChunkRecord(load);
  if (ErrorPending) {
    DropChunk(load, &child);
    return nullptr;
  }
  child->position = static_cast<uint32_t>(TellCurrentFile());
  child->readSlot = CurrentFileSlot();
  ReadChunkHeader(&child->tag, &child->length);
  if (ErrorPending) DropChunk(load, &child);
  return child;
}

// The child if it is sound to load; otherwise null, released and recorded.
Chunk* KeptIfSound(LoadState* load, Chunk* child, int depth) {
  if (child != nullptr && !IsSoundChunk(child, depth)) {
    PushError(ERR_INVALID_CHUNK);
    DropChunk(load, &child);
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

// A chunk whose fixed data could not be stepped over keeps no children;
// where the file stands before its end, reading the first one is still
// tried and fails (a record is taken and given back): true then, and that
// counts as a level that failed.
bool TriesChildAfterFailure(LoadState* load, uint32_t end) {
  if (!BeforeEnd(end)) return false;
  ReadChildHeader(load);
  return true;
}

bool IsExtendedValueTag(uint32_t tag) {
  return tag >= 0x8002 && tag <= 0x800F;
}

// Where a chunk's fixed data ends: the one rule, read from its row through
// a source of bytes. The general step reads them through the file
// (FileBytes); the run reads those its window holds (HeldBytes), and a false
// from there leaves the chunk to the general step, which then reads the same
// bytes from the same position or records why it cannot.
template <class Bytes>
bool PassFixedData(const FixedData& fixed, uint32_t length, Bytes& bytes) {
  switch (fixed.kind) {
    case FixedKind::Step:
      return bytes.Step(fixed.bytes);
    case FixedKind::String:
      return bytes.Text(fixed.bound) && bytes.Step(fixed.bytes);
    case FixedKind::NodeInstance:
      return bytes.Word() && bytes.Text(fixed.bound) && bytes.Long() && bytes.Step(fixed.bytes);
    case FixedKind::CountedPairs: {
      uint16_t count = 0;
      return bytes.Word(&count) && bytes.Step(8u * count);
    }
    case FixedKind::WholeData:
      return bytes.Step(length >= CHUNK_HEADER_SIZE ? length - CHUNK_HEADER_SIZE : 0);
  }
  return false;
}

// Through the current file: each read records its failure.
struct FileBytes {
  bool Word(uint16_t* value = nullptr) {
    const uint16_t word = ReadU16();
    if (value != nullptr) *value = word;
    return !ErrorPending;
  }
  bool Long() {
    ReadI32();
    return !ErrorPending;
  }
  bool Text(uint32_t bound) {
    SkipString(bound);
    return !ErrorPending;
  }
  bool Step(uint32_t count) {
    if (!ErrorPending) StepForward(count);
    return !ErrorPending;
  }
};

// The bytes a window holds, `first` at file position `start` up to `end`;
// `at` is where the fixed data has been read to. False where a read needs
// bytes not held or a step leaves the reachable offsets.
struct HeldBytes {
  const uint8_t* first;
  uint64_t start;
  uint64_t end;
  uint64_t at = start;

  const uint8_t* Here() const { return first + (at - start); }
  bool Word(uint16_t* value = nullptr) {
    if (at + 2 > end) return false;
    if (value != nullptr) *value = static_cast<uint16_t>(Here()[0] | Here()[1] << 8);
    at += 2;
    return true;
  }
  bool Long() {
    if (at + 4 > end) return false;
    at += 4;
    return true;
  }
  bool Text(uint32_t bound) {
    const int64_t length = at < end ? TextLengthWithin(Here(), end - at, bound) : -1;
    if (length < 0) return false;
    at += static_cast<uint64_t>(length) + 1;
    return true;
  }
  bool Step(uint32_t count) {
    at += count;
    return at <= kMaxFileOffset;
  }
};

}  // namespace

void SkipFixedData(Chunk* chunk) {
  FileBytes file;
  PassFixedData(FixedDataOf(chunk->tag), chunk->length, file);
}

namespace {

// The tree below one chunk in a single loop over an explicit stack of
// levels (a level: the chunk whose children are being read, where the next
// one is linked and where the chunk ends), for a database's load and for the
// single steps alike. Two kinds of step share the loop:
// - the run (LoadRun): the chunks whose header and fixed data the read
//   window holds, with the file's position, its window and the arena's block
//   at hand in locals, until the window or the block runs out or a chunk
//   needs more;
// - the general step (ReadChild): one chunk read through the file, which
//   refills the window as it goes: a header at the window's edge, a string
//   not held, an extended entry's level, a chunk that fails, and every chunk
//   of a single step, which takes no records from the arena.
// The locals go back to the file and the arena around each general step, in
// one place; the run leaves records, positions and errors as the general
// step would.
class TreeLoader {
 public:
  explicit TreeLoader(LoadState* load) : load_(load) { Enter(); }

  // With the file behind `top`'s fixed data and no error pending. `depth`
  // is `top`'s nesting depth; `extended`: `top` is an extended entry, whose
  // only children are its values.
  void Load(Chunk* top, int depth, bool extended) {
    // Below the first level a level that never ends, so that the common
    // path's pop test needs no bound.
    levels_[0] = Level{nullptr, UINT32_MAX, false};
    levels_[1] = Level{LastLink(top), ChunkEnd(top), extended};
    int level = 1;
    PopEnded(level);
    // The children of deeper levels are too deep to be sound.
    const int deepest = kMaxChunkDepth - depth;
    while (level > 0) {
      if (!levels_[level].extended && level <= deepest && Admitted() && !LoadRun(level, deepest)) {
        continue;
      }
      Leave();
      const bool read = ReadChild(level, depth + level);
      Enter();
      if (!read) {
        // Each level records its failure on the way out.
        for (; level > 0; --level) PushError(ERR_READING_DATABASE);
      } else {
        PopEnded(level);
      }
    }
    Leave();
  }

 private:
  struct Level {
    Chunk** link;  // where the next child is linked
    uint32_t end;
    bool extended;  // an extended entry's level: only its values belong to it
  };

  // The deepest level is that of a chunk of kMaxChunkDepth, the one below
  // the first stands for the caller.
  static constexpr int kLevels = kMaxChunkDepth + 2;

  void Open(int& level, const Level& opened) {
    assert(level + 1 < kLevels);
    levels_[++level] = opened;
  }

  // Closes the levels whose end the position has reached.
  void PopEnded(int& level) const {
    while (level > 0 && Tell() >= levels_[level].end) --level;
  }

  // The general step: the next child of the level at `depth`, read through
  // the file. A chunk that is kept opens a level for its children (closed at
  // once when it has none); false, with an error pending, on a failure.
  // The file's position and the arena are those of the file and the load.
  bool ReadChild(int& level, int depth) {
    Level& at = levels_[level];
    Chunk* child = ReadChildHeader(load_);
    if (at.extended && child != nullptr) {
      // Only the value chunks belong to an entry; anything else ends it,
      // whatever length its header claims: the bytes behind the values are
      // free for other tools' use.
      if (!IsExtendedValueTag(child->tag)) {
        DropChunk(load_, &child);
        SeekCurrentFile(static_cast<int32_t>(at.end));
        --level;
        return true;
      }
      // One that overruns the entry, or whose end wraps past 32 bits, is
      // dropped; reading goes on behind its header.
      if (uint64_t{child->position} + child->length > at.end) {
        DropChunk(load_, &child);
        return true;
      }
    }
    child = KeptIfSound(load_, child, depth);
    if (child == nullptr) return false;
    *at.link = child;
    at.link = &child->next;
    if (!at.extended) RecordMetTag(load_, child->tag);
    const bool extended = at.extended || child->tag == EXTENDED_ENTRY;
    SkipFixedData(child);
    if (ErrorPending) {
      if (TriesChildAfterFailure(load_, ChunkEnd(child))) ++level;
      return false;
    }
    Open(level, Level{&child->firstChild, ChunkEnd(child), extended});
    return true;
  }

  // Whether the common path takes the next chunk: the limit_ it may read up
  // to holds a whole header in the window, keeps every fixed step within
  // reach, and leaves a record of the block for each chunk (each takes at
  // least a header's bytes).
  bool Admitted() {
    const int64_t records = end_ - next_;
    if (records == 0 || windowLength_ < CHUNK_HEADER_SIZE || position_ < windowStart_) return false;
    int64_t limit = windowStart_ + windowLength_ - CHUNK_HEADER_SIZE;
    limit = std::min(limit, position_ + (records - 1) * CHUNK_HEADER_SIZE);
    limit_ = std::min<int64_t>(limit, kMaxFileOffset - kOtherStep);
    return position_ <= limit_;
  }

  // What ReadChild and PopEnded do, for the chunks whose header and fixed
  // data the window holds, until the limit, a chunk that needs the general
  // step (left unread for it) or a level too deep: true for those two, when
  // the general step must take the next chunk. The position stays below
  // INT32_MAX, so that it is Tell() and every end fits 32 bits.
  bool LoadRun(int& level, int deepest) {
    const uintptr_t base =
        reinterpret_cast<uintptr_t>(window_) - static_cast<uintptr_t>(windowStart_);
    const auto windowEnd = static_cast<uint32_t>(windowStart_ + windowLength_);
    const auto limit = static_cast<uint32_t>(limit_);
    auto pos = static_cast<uint32_t>(position_);
    Chunk* next = next_;
    Level* top = &levels_[level];
    Level* const last = &levels_[deepest];
    bool general = false;
    while (pos <= limit) {
      const auto* bytes = reinterpret_cast<const uint8_t*>(base + pos);
      const uint32_t tag = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8;
      const uint32_t length = uint32_t{bytes[2]} | uint32_t{bytes[3]} << 8 |
                              uint32_t{bytes[4]} << 16 | uint32_t{bytes[5]} << 24;
      // IsSoundChunk in one compare: the length at least a header's, the end
      // within reach.
      if (length - CHUNK_HEADER_SIZE > kMaxFileOffset - CHUNK_HEADER_SIZE - pos) {
        general = true;
        break;
      }
      const uint32_t end = pos + length;
      const uint8_t step = kFastStepOfTag[tag];
      uint32_t behind = step == kLeafStep ? end : pos + step;
      if (step == kOtherStep) {
        behind = OtherFixedDataEnd(tag, pos, length, bytes, windowEnd);
        if (behind == 0) {
          general = true;
          break;
        }
      }
      Chunk* child = next++;
      *child = Chunk{tag, length, pos, slot_, NO_FILE_SLOT, true, nullptr, nullptr, nullptr};
      *top->link = child;
      top->link = &child->next;
      pos = behind;
      if (pos < end) {
        *++top = Level{&child->firstChild, end, false};
        if (top > last) {
          general = true;
          break;
        }
      } else if (pos >= top->end) {
        do --top;
        while (pos >= top->end);
        if (top == levels_) break;
      }
    }
    position_ = pos;
    next_ = next;
    level = static_cast<int>(top - levels_);
    return general;
  }

  // Where the fixed data of a chunk of kOtherStep ends, by the one rule
  // over the bytes the window holds; 0 when the general step must take the
  // chunk (an extended entry, or what must be read not held).
  uint32_t OtherFixedDataEnd(uint32_t tag, uint32_t pos, uint32_t length, const uint8_t* bytes,
                             uint32_t windowEnd) {
    if (tag == EXTENDED_ENTRY) return 0;
    const uint16_t row = kFixedRowOfTag[tag];
    HeldBytes held{bytes + CHUNK_HEADER_SIZE, pos + CHUNK_HEADER_SIZE, windowEnd};
    if (!PassFixedData(kSortedFixedData[(row & kRowMask) - 1u], length, held)) return 0;
    if ((row & kWatchedTag) != 0) RecordMetTag(load_, tag);
    return static_cast<uint32_t>(held.at);
  }

  // The file's position as TellCurrentFile gives it, taken as unsigned.
  uint32_t Tell() const {
    return position_ > INT32_MAX ? UINT32_MAX : static_cast<uint32_t>(position_);
  }

  // Around each general step: the locals back into the file and the arena,
  // and read again after it.
  // A single step may find no file to read (nothing selected, or no
  // stream): the position is then none, as TellCurrentFile says, and the
  // general step records what reading from it costs.
  void Enter() {
    file_ = CurrentChunkFile();
    const bool readable = file_ != nullptr && file_->stream != nullptr;
    window_ = readable ? file_->window : nullptr;
    windowStart_ = readable ? file_->windowStart : 0;
    windowLength_ = readable ? file_->windowLength : 0;
    position_ = readable ? file_->position : -1;
    slot_ = readable ? file_->slot : NO_FILE_SLOT;
    if (load_ != nullptr) {
      next_ = load_->arena->next;
      end_ = load_->arena->end;
    }
  }

  void Leave() {
    if (file_ != nullptr && file_->stream != nullptr) file_->position = position_;
    if (load_ != nullptr) load_->arena->next = next_;
  }

  LoadState* load_;
  ChunkFile* file_ = nullptr;
  const uint8_t* window_ = nullptr;
  int64_t windowStart_ = 0;
  uint32_t windowLength_ = 0;
  int64_t position_ = 0;
  uint8_t slot_ = NO_FILE_SLOT;
  Chunk* next_ = nullptr;
  Chunk* end_ = nullptr;
  int64_t limit_ = 0;
  Level levels_[kLevels] = {};
};

// The children of `chunk` (an extended entry's values when `extended`), the
// file right behind its header: its fixed data stepped over, then the loop.
void LoadBelow(LoadState* load, Chunk* chunk, int depth, bool extended) {
  SkipFixedData(chunk);
  if (ErrorPending) {
    LastLink(chunk);
    if (TriesChildAfterFailure(load, ChunkEnd(chunk))) PushError(ERR_READING_DATABASE);
    return;
  }
  TreeLoader(load).Load(chunk, depth, extended);
}

}  // namespace

void LoadChunkChildren(Chunk* chunk, int depth) {
  SelectFileSlot(chunk->readSlot);
  LoadBelow(nullptr, chunk, std::max(depth, 0), false);
}

void LoadExtendedChildren(Chunk* entry, int depth) {
  SelectFileSlot(entry->readSlot);
  LoadBelow(nullptr, entry, std::max(depth, 0), true);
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
  if (ErrorPending) {
    PushError(ERR_CREATING_DATABASE);
    return;
  }
  // Any other file keeps its root header as read: nothing behind it is
  // loaded, so its length cannot lead the loader astray.
  if (root->tag != SCENE_FILE_ROOT && root->tag != PROJECT_FILE_ROOT &&
      root->tag != MATERIAL_LIBRARY_ROOT) {
    return;
  }
  if (!IsSoundChunk(root, 0)) {
    PushError(ERR_INVALID_CHUNK);
    PushError(ERR_CREATING_DATABASE);
    return;
  }
  LoadState load = {&database->chunkArena, 0};
  LoadBelow(&load, root, 0, false);
  // A partly loaded tree is summarised too: the summary tells what it holds.
  database->loadSummary = static_cast<uint8_t>(kLoadSummaryKept | load.met);
  if (ErrorPending) {
    PushError(ERR_CREATING_DATABASE);
    return;
  }
  // Without keyframe data the node-name pass finds no node to name.
  if ((load.met & kMetKeyframeData) != 0) ResolveNodeNames(root);
  if (ErrorPending) PushError(ERR_CREATING_DATABASE);
}
