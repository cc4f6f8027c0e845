// Loading a database reads most headers straight from the read window into
// blocks of records; the loading steps read each one through the file. Both
// must give the same tree, the same final position and the same recorded
// errors, for files that cross the window's edges at every offset, fill
// more than one block, and are cut or damaged anywhere.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "tests/toolkit/toolkit_test_support.h"
#include "toolkit/codec/codec.h"
#include "toolkit/database.h"
#include "toolkit/limits.h"
#include "toolkit/loading_steps.h"
#include "toolkit/readers.h"

namespace {

using chunkwriter::Bytes;
using chunkwriter::Cat;
using chunkwriter::ChunkBytes;
using chunkwriter::Filled;
using chunkwriter::I32;
using chunkwriter::Str;
using chunkwriter::U16;
using chunkwriter::U8;
using toolkit_test::OpenedFile;
using LoadPathsTest = toolkit_test::ToolkitTest;

constexpr int kNone = -1;

// An entry with every kind of fixed data: names of each length their bound
// allows, containers, counted pairs, an extended entry, a node instance and
// a leaf of unlisted tag. `tooLong` gives the name more than its bound.
Bytes MixedEntry(int i, bool tooLong) {
  const std::string name(tooLong ? 20 : static_cast<std::size_t>(i % 17), 'N');
  const std::string map(static_cast<std::size_t>(i % 13), 'M');
  return ChunkBytes(
      0xAFFF,
      {ChunkBytes(0xA000, {Str(name)}),
       ChunkBytes(0xA010, {ChunkBytes(0x0011, {U8(1), U8(2), U8(3)})}),
       ChunkBytes(0xA200, {ChunkBytes(0x0030, {U16(50)}), ChunkBytes(0xA300, {Str(map)}),
                           ChunkBytes(0xA351, {U16(0)})}),
       i % 5 == 0 ? ChunkBytes(0x4120, {U16(1), Filled(8)}) : Bytes{},
       i % 7 == 0 ? ChunkBytes(0x8001, {ChunkBytes(0x8002, {U8(1)}), ChunkBytes(0x8003, {})})
                  : Bytes{},
       i % 11 == 0 ? ChunkBytes(0xB00A, {U16(1), Str("NODE"), I32(-1)}) : Bytes{},
       ChunkBytes(0x0F00, {Filled(static_cast<std::size_t>(i % 9))})});
}

struct Damage {
  int longNameAt = kNone;     // that entry's name overruns its bound
  int shortLengthAt = kNone;  // that entry claims a length below a header's
};

// A library whose first entry starts `firstAt` bytes into the file (a leaf
// in front fills the space), then `count` mixed entries.
Bytes Library(int count, uint32_t firstAt, Damage damage = {}) {
  Bytes entries;
  for (int i = 0; i < count; ++i) {
    Bytes entry = MixedEntry(i, i == damage.longNameAt);
    if (i == damage.shortLengthAt) {
      const Bytes shortLength = {3, 0, 0, 0};
      std::copy(shortLength.begin(), shortLength.end(), entry.begin() + 2);
    }
    entries.insert(entries.end(), entry.begin(), entry.end());
  }
  const Bytes pad = ChunkBytes(0x0F01, {Filled(firstAt - 2 * CHUNK_HEADER_SIZE)});
  return ChunkBytes(0x3DAA, {pad, entries});
}

// A loaded tree in pre-order, one row per chunk: tag, length, position,
// slot, depth and whether it has data.
using Row = std::array<uint32_t, 6>;

void Walk(const Chunk* chunk, uint32_t depth, std::vector<Row>& rows) {
  for (; chunk != nullptr; chunk = chunk->next) {
    rows.push_back({chunk->tag, chunk->length, chunk->position, chunk->readSlot, depth,
                    chunk->data != nullptr ? 1u : 0u});
    Walk(chunk->firstChild, depth + 1, rows);
  }
}

struct Outcome {
  std::vector<Row> tree;
  std::vector<int32_t> codes;
  int32_t position;
};

// Every chunk a database's load reads comes from its arena; the root, made
// before the load, is a heap chunk of its own.
void ExpectRecordsOfTheArena(const Chunk* root) {
  ASSERT_NE(root, nullptr);
  EXPECT_FALSE(root->inArena);
  const auto check = [](const Chunk* chunk, const auto& self) -> void {
    for (; chunk != nullptr; chunk = chunk->next) {
      ASSERT_TRUE(chunk->inArena) << "chunk at " << chunk->position;
      self(chunk->firstChild, self);
    }
  };
  check(root->firstChild, check);
}

Outcome LoadedAsADatabase(ChunkFile* file) {
  ClearErrorList();
  ChunkDatabase* database = nullptr;
  InitChunkDatabase(&database);
  LoadChunkDatabase(file, database);
  Outcome outcome{{}, RecordedCodes(), TellCurrentFile()};
  ExpectRecordsOfTheArena(database->root);
  Walk(database->root, 0, outcome.tree);
  FreeChunkDatabase(&database);
  return outcome;
}

// The same load by the loading steps alone, one record of its own a chunk.
Outcome LoadedStepByStep(ChunkFile* file) {
  ClearErrorList();
  Chunk* root = nullptr;
  CreateChunk(&root);
  root->readSlot = file->slot;
  SelectChunkFile(file);
  SeekCurrentFile(0);
  ReadChunkHeader(&root->tag, &root->length);
  LoadChunkChildren(root, 0);
  if (ErrorPending) PushError(ERR_CREATING_DATABASE);
  Outcome outcome{{}, RecordedCodes(), TellCurrentFile()};
  Walk(root, 0, outcome.tree);
  FreeChunkTree(&root);
  return outcome;
}

// The number of chunks loaded.
std::size_t ExpectSameLoad(const Bytes& bytes) {
  ClearErrorList();
  OpenedFile file(bytes);
  EXPECT_NE(file.get(), nullptr);
  if (file.get() == nullptr) return 0;
  const Outcome fast = LoadedAsADatabase(file.get());
  const Outcome steps = LoadedStepByStep(file.get());
  EXPECT_EQ(fast.codes, steps.codes);
  EXPECT_EQ(fast.position, steps.position);
  EXPECT_EQ(fast.tree.size(), steps.tree.size());
  const auto differ =
      std::mismatch(fast.tree.begin(), fast.tree.end(), steps.tree.begin(), steps.tree.end());
  EXPECT_TRUE(differ.first == fast.tree.end() && differ.second == steps.tree.end())
      << "chunk " << differ.first - fast.tree.begin() << " in pre-order differs";
  return fast.tree.size();
}

// Each byte of an entry, the header, names and fixed data, in turn at the
// window's edge.
TEST_F(LoadPathsTest, EveryOffsetAtTheWindowEdgeLoadsAsTheSteps) {
  for (uint32_t before = 1; before <= 120; ++before) {
    SCOPED_TRACE(before);
    ExpectSameLoad(Library(12, static_cast<uint32_t>(FileWindowSize) - before));
  }
}

// Cut at many points (inside headers, names, counts, at the window's edges)
// or damaged, and long enough to fill more than one block of records.
TEST_F(LoadPathsTest, CutOrDamagedLibrariesLoadAsTheSteps) {
  const Bytes whole = Library(2600, 40);
  EXPECT_GT(ExpectSameLoad(whole), 16384u);  // more than a block of records
  std::vector<std::size_t> cuts = {FileWindowSize + 1, 2 * FileWindowSize - 3};
  for (std::size_t k = 1; k < 12; ++k) cuts.push_back(whole.size() * k / 12 + k);
  for (std::size_t cut : cuts) {
    SCOPED_TRACE(cut);
    ExpectSameLoad(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)));
  }
  for (const Damage damage : {Damage{1500, kNone}, Damage{kNone, 1700}, Damage{0, kNone}}) {
    SCOPED_TRACE(damage.longNameAt * 10000 + damage.shortLengthAt);
    ExpectSameLoad(Library(2600, 40, damage));
  }
}

// Nesting up to and past the bound, lengths at the edge of what is sound or
// reachable, fixed data overrunning its chunk, rare tags and strings at the
// file's end: each where the window holds all of it.
TEST_F(LoadPathsTest, EdgeCasesLoadAsTheSteps) {
  const auto nested = [](int levels, uint16_t tag) {
    Bytes bytes = ChunkBytes(tag, {ChunkBytes(0x0030, {U16(1)})});
    for (int i = 1; i < levels; ++i) bytes = ChunkBytes(tag, {bytes, ChunkBytes(0x0F00, {})});
    return ChunkBytes(0x3DAA, {bytes});
  };
  const auto withLength = [](Bytes chunk, uint32_t length) {
    for (int i = 0; i < 4; ++i) chunk[2 + i] = static_cast<uint8_t>(length >> (8 * i));
    return chunk;
  };
  const Bytes map =
      ChunkBytes(0xA200, {ChunkBytes(0x0030, {U16(1)}), ChunkBytes(0xA300, {Str("m")})});
  const std::vector<Bytes> cases = {
      nested(kMaxChunkDepth - 2, 0x3D3D),
      nested(kMaxChunkDepth - 1, 0xA200),
      nested(kMaxChunkDepth, 0x3D3D),
      nested(kMaxChunkDepth + 3, 0xB000),
      ChunkBytes(0x3DAA, {map, withLength(ChunkBytes(0x0F00, {}), 5), map}),
      ChunkBytes(0x3DAA, {map, withLength(ChunkBytes(0x0F00, {}), 0), map}),
      ChunkBytes(0x3DAA, {map, withLength(ChunkBytes(0x0F00, {}), 0x7FFFFFFF - 6 - 28), map}),
      ChunkBytes(0x3DAA, {map, withLength(ChunkBytes(0x0F00, {}), 0x7FFFFFFF - 6 - 27), map}),
      ChunkBytes(0x3DAA, {map, withLength(ChunkBytes(0x0F00, {}), 0xFFFFFFFF), map}),
      ChunkBytes(0x3DAA, {withLength(ChunkBytes(0x4641, {Filled(10)}), 6), map}),
      ChunkBytes(0x3DAA, {withLength(ChunkBytes(0xA000, {Str("name")}), 6), map}),
      ChunkBytes(0x3DAA, {ChunkBytes(0x3D3D, {ChunkBytes(0x0002, {I32(3)})}),
                          ChunkBytes(0xB000, {ChunkBytes(0xB00A, {U16(0), Str("n"), I32(0)})})}),
      ChunkBytes(0x3DAA, {map, ChunkBytes(0xA000, {Bytes{'a', 'b'}})}),
      ChunkBytes(0x3DAA, {map, ChunkBytes(0xB010, {Str("node"), Filled(5)})}),
      ChunkBytes(0x3DAA, {map, ChunkBytes(0xB010, {Str("ten chars."), Filled(6)}), map}),
      ChunkBytes(0x3DAA, {map, ChunkBytes(0xB010, {Str("eleven char"), Filled(6)}), map}),
      ChunkBytes(0x3DAA, {map, ChunkBytes(0xA300, {Str(std::string(30, 'x'))}), map}),
      ChunkBytes(0x3DAA, {map, ChunkBytes(0xA000, {Bytes(40, 'y')}), map}),
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectSameLoad(cases[i]);
  }
}

}  // namespace
