// Loading a chunk database: the tree and its header values, the root tags,
// where each tag's sub-chunks begin, extended entries, the error chains of
// cut or corrupt files, the nesting bound, and releasing databases and
// name indexes.
#include <sstream>

#include "tests/toolkit/toolkit_test_support.h"
#include "toolkit/codec/codec.h"
#include "toolkit/codec/records.h"
#include "toolkit/database.h"
#include "toolkit/limits.h"
#include "toolkit/loading_steps.h"

namespace {

using chunkwriter::Bytes;
using chunkwriter::Cat;
using chunkwriter::ChunkBytes;
using chunkwriter::ChunkWithLength;
using chunkwriter::Filled;
using chunkwriter::Str;
using chunkwriter::U16;
using chunkwriter::U8;
using toolkit_test::Chain;
using toolkit_test::OpenedFile;
using toolkit_test::Repeated;
using LoadingTest = toolkit_test::ToolkitTest;

// A file loaded into a fresh database; both are released with the object.
class Loaded {
 public:
  // Load errors are not checked here. They stay in the error list, so a test reads ErrorPending or
  // RecordedCodes after constructing this, and clears the list first when it loads several files
  // in a loop.
  explicit Loaded(const Bytes& bytes, const char* mode = "r") : file_(bytes, mode) {
    InitChunkDatabase(&database_);
    LoadChunkDatabase(file_.get(), database_);
  }
  // The body runs before the members are destroyed, so the database is released while the file it
  // was loaded from is still open.
  ~Loaded() { FreeChunkDatabase(&database_); }
  // A copy would hold the same database pointer, and both destructors would free it.
  Loaded(const Loaded&) = delete;
  Loaded& operator=(const Loaded&) = delete;

  // Null when the load gave the database no root, so tests that expect a tree assert this before
  // using it.
  Chunk* root() const { return database_->root; }
  ChunkFile* file() const { return file_.get(); }

 private:
  OpenedFile file_;
  ChunkDatabase* database_ = nullptr;
};

// The tree as tags in hex, children in brackets: "3DAA[AFFF[A000],AFFF]".
std::string Shape(const Chunk* chunk) {
  std::ostringstream out;
  out << std::hex << std::uppercase;
  // The width holds for the next output only, while base, case and fill persist. The tag is thus
  // padded to four digits, 0x11 giving "0011", and a tag that was not read shows as "0000".
  out.width(4);
  out.fill('0');
  out << chunk->tag;
  if (chunk->firstChild != nullptr) {
    out << '[';
    // Only the children's siblings are followed, not those of the chunk passed in, so the shape of
    // one entry leaves out the entries after it.
    for (const Chunk* child = chunk->firstChild; child != nullptr; child = child->next) {
      out << Shape(child) << (child->next != nullptr ? "," : "");
    }
    out << ']';
  }
  return out.str();
}

// Counts from 0 and gives null when the list is shorter. It walks the links on each call, so the
// same index can name another chunk once the tree has been relinked.
Chunk* NthChild(Chunk* parent, int index) {
  Chunk* chunk = parent->firstChild;
  while (chunk != nullptr && index-- > 0) chunk = chunk->next;
  return chunk;
}

// For a three-letter name the lengths are 10 for 0xA000 (6 + 4 with the terminator), 9 for 0x0011
// and 15 for 0xA010, so the entry takes 6 + 10 + 15 = 31 bytes. The positions expected below rest
// on these sums.
Bytes Entry(const char* name) {
  return ChunkBytes(0xAFFF, {ChunkBytes(0xA000, {Str(name)}),
                             ChunkBytes(0xA010, {ChunkBytes(0x0011, {U8(255), U8(0), U8(0)})})});
}

const std::vector<int32_t> kNone;

TEST_F(LoadingTest, LibraryLoadsIntoTheTreeOfItsHeaders) {
  Loaded loaded(ChunkBytes(0x3DAA, {Entry("RED"), Entry("BLU")}));
  EXPECT_FALSE(ErrorPending);
  ASSERT_NE(loaded.root(), nullptr);
  EXPECT_EQ(Shape(loaded.root()), "3DAA[AFFF[A000,A010[0011]],AFFF[A000,A010[0011]]]");

  // The rows below are filled in by position, so the order of these fields matters: the file
  // position comes before the length.
  struct Expected {
    uint32_t tag, position, length;
  };
  // The second entry starts at 6 + 31 = 37, and the root's length is 6 + 2 * 31 = 68.
  const Expected preorder[] = {{0x3DAA, 0, 68},  {0xAFFF, 6, 31},  {0xA000, 12, 10},
                               {0xA010, 22, 15}, {0x0011, 28, 9},  {0xAFFF, 37, 31},
                               {0xA000, 43, 10}, {0xA010, 53, 15}, {0x0011, 59, 9}};
  std::vector<Chunk*> chunks;
  // Pre-order with an explicit stack: children are pushed in reverse, so the first child is popped
  // next and its whole subtree comes before its sibling.
  std::vector<Chunk*> pending{loaded.root()};
  while (!pending.empty()) {
    Chunk* chunk = pending.back();
    pending.pop_back();
    chunks.push_back(chunk);
    std::vector<Chunk*> children;
    for (Chunk* c = chunk->firstChild; c != nullptr; c = c->next) children.push_back(c);
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  // Must stop the test on a mismatch, as the loop below indexes the expected rows by the number of
  // chunks found.
  ASSERT_EQ(chunks.size(), std::size(preorder));
  for (size_t i = 0; i < chunks.size(); ++i) {
    EXPECT_EQ(chunks[i]->tag, preorder[i].tag) << i;
    EXPECT_EQ(chunks[i]->position, preorder[i].position) << i;
    EXPECT_EQ(chunks[i]->length, preorder[i].length) << i;
    EXPECT_EQ(chunks[i]->readSlot, loaded.file()->slot) << i;
    // Loading these tags leaves only header values in the tree; a record appears when
    // DecodeChunkData is called on a chunk.
    EXPECT_EQ(chunks[i]->data, nullptr) << i;
  }
  // Loading leaves its file selected as the current one.
  EXPECT_EQ(CurrentChunkFile(), loaded.file());
}

TEST_F(LoadingTest, OnlyTheThreeRootTagsLoadChildren) {
  // 0xAFFF gets children when it lies inside a library, but not as the root, so the root check is
  // separate from the rule for nested tags.
  for (uint32_t tag : {0x3DAAu, 0x4D4Du, 0xC23Du, 0x1234u, 0xAFFFu}) {
    ClearErrorList();
    Loaded loaded(ChunkBytes(uint16_t(tag), {Entry("RED")}));
    EXPECT_FALSE(ErrorPending) << tag;
    ASSERT_NE(loaded.root(), nullptr);
    EXPECT_EQ(loaded.root()->tag, tag);
    // 6 + 31: the header is kept for a foreign root too, although its content is not loaded.
    EXPECT_EQ(loaded.root()->length, 37u);
    const bool isRoot = tag == 0x3DAA || tag == 0x4D4D || tag == 0xC23D;
    EXPECT_EQ(loaded.root()->firstChild != nullptr, isRoot) << tag;
  }
  // Nothing behind a foreign root is read, so even a length no chunk could
  // have is kept as read and is no error.
  for (uint32_t length : {2u, 0x80000000u, 0xFFFFFFFFu}) {
    ClearErrorList();
    Loaded loaded(ChunkWithLength(0x1234, length, {Entry("RED")}));
    EXPECT_FALSE(ErrorPending) << length;
    ASSERT_NE(loaded.root(), nullptr);
    EXPECT_EQ(loaded.root()->length, length);
    EXPECT_EQ(loaded.root()->firstChild, nullptr);
  }
}

// Such a file is passed over without an error, so a caller can tell it from a loaded one only by
// the null root.
TEST_F(LoadingTest, FileOpenedForWritingIsNotLoaded) {
  Loaded loaded(ChunkBytes(0x3DAA, {Entry("RED")}), "w");
  EXPECT_FALSE(ErrorPending);
  EXPECT_EQ(loaded.root(), nullptr);
}

TEST_F(LoadingTest, CutFileRecordsOneReadingDatabasePerLevel) {
  // root@0 > AFFF@6 > A000@12, A010@22 > 0011@28; 37 bytes in all.
  const Bytes whole = ChunkBytes(0x3DAA, {Entry("RED")});
  struct Case {
    // The number of bytes kept from the front of the file.
    size_t cut;
    int failingDepth;  // -1: the root header itself
    const char* shape;
  };
  // A chunk joins the tree only once its header is complete. Cut at 30, the tag of 0x0011 is there
  // but its length is not, so the shape is the same as for 28. The root exists beforehand, so at 4
  // its tag already shows.
  const Case cases[] = {
      {0, -1, "0000"},
      {4, -1, "3DAA"},
      {6, 0, "3DAA"},
      {22, 1, "3DAA[AFFF[A000]]"},
      {28, 2, "3DAA[AFFF[A000,A010]]"},
      {30, 2, "3DAA[AFFF[A000,A010]]"},
  };
  for (const Case& c : cases) {
    ClearErrorList();
    Loaded loaded(Bytes(whole.begin(), whole.begin() + long(c.cut)));
    // The failure is recorded once, then once more by each level it passes through on the way up.
    // Cut at 28, the children of 0xA010 at depth 2 fail, which gives three ERR_READING_DATABASE
    // between the first and last codes. A depth of -1 gives none.
    EXPECT_EQ(RecordedCodes(), Chain({{ERR_READING_FILE},
                                      Repeated(ERR_READING_DATABASE, c.failingDepth + 1),
                                      {ERR_CREATING_DATABASE}}))
        << c.cut;
    // A failed load still leaves the database the part of the tree read before the failure.
    ASSERT_NE(loaded.root(), nullptr);
    EXPECT_EQ(Shape(loaded.root()), c.shape) << c.cut;
  }
}

TEST_F(LoadingTest, CorruptLengthStopsLoadingWithInvalidChunk) {
  struct Case {
    const char* name;
    Bytes bytes;
    int failingDepth;
  };
  // The smallest sound length is the header's 6. For a child at position 6, length 0xFFFFFFFE ends
  // at 4 after wrapping in 32 bits, and 0x80000000 ends past the largest signed offset,
  // 0x7FFFFFFF. A value chunk of length 3 fits inside its entry, so it is to be kept and its
  // length is tested.
  const Case cases[] = {
      {"root below header", ChunkWithLength(0x3DAA, 2, {Entry("RED")}), -1},
      {"child of five", ChunkBytes(0x3DAA, {ChunkWithLength(0xA000, 5, {Str("x")})}), 0},
      {"leaf of zero", ChunkBytes(0x3DAA, {ChunkBytes(0xAFFF, {ChunkWithLength(0x1234, 0, {})})}),
       1},
      {"end wraps", ChunkBytes(0x3DAA, {ChunkWithLength(0x1234, 0xFFFFFFFE, {})}), 0},
      {"end beyond offsets", ChunkBytes(0x3DAA, {ChunkWithLength(0x1234, 0x80000000, {})}), 0},
      {"extended value of three",
       ChunkBytes(0x3DAA,
                  {ChunkBytes(0x8000, {ChunkBytes(0x8001, {ChunkWithLength(0x8002, 3, {})})})}),
       2},
  };
  for (const Case& c : cases) {
    ClearErrorList();
    Loaded loaded(c.bytes);
    // The same chain as for a cut file except for its first code, which tells a bad length from
    // missing bytes.
    EXPECT_EQ(RecordedCodes(), Chain({{ERR_INVALID_CHUNK},
                                      Repeated(ERR_READING_DATABASE, c.failingDepth + 1),
                                      {ERR_CREATING_DATABASE}}))
        << c.name;
  }
}

// Builds from the inside out: the empty chunk made first ends up deepest, at depth `levels` below
// a root at depth 0.
Bytes Nested(int levels) {
  Bytes bytes = ChunkBytes(0x3D3D);
  for (int i = 1; i < levels; ++i) bytes = ChunkBytes(0x3D3D, {bytes});
  return ChunkBytes(0x3DAA, {bytes});
}

// Follows first children only, which is enough for files from Nested, where no chunk has more than
// one child.
int Depth(const Chunk* chunk) {
  int depth = 0;
  while (chunk->firstChild != nullptr) {
    chunk = chunk->firstChild;
    ++depth;
  }
  return depth;
}

TEST_F(LoadingTest, NestingDeeperThanTheBoundIsRefused) {
  {
    Loaded loaded(Nested(kMaxChunkDepth));
    EXPECT_FALSE(ErrorPending);
    EXPECT_EQ(Depth(loaded.root()), kMaxChunkDepth);
  }
  Loaded loaded(Nested(kMaxChunkDepth + 1));
  // The full chain has more codes than the list has slots, so it cannot be compared whole as in
  // the tests above; only its start and its overflow are checked.
  EXPECT_EQ(RecordedError(0).code, ERR_INVALID_CHUNK);
  EXPECT_EQ(RecordedError(1).code, ERR_READING_DATABASE);
  EXPECT_EQ(RecordedError(kErrorSlots).code, N_ERRORS);  // the chain outgrows the list
  // The levels down to the bound stay in the tree; only the chunk below it is refused.
  EXPECT_EQ(Depth(loaded.root()), kMaxChunkDepth);
}

TEST_F(LoadingTest, FixedDataDecidesWhereSubChunksBegin) {
  // Eight bytes with a sound header, so it is found only if loading skips exactly the fixed data
  // in front of it.
  const Bytes leaf = ChunkBytes(0x1234, {Str("x")});
  struct Case {
    const char* name;
    Bytes chunk;
    uint32_t firstChildOffset;  // behind the chunk's header start; 0: no children
  };
  // Each offset is the header plus the fixed data: 6 + 2 + 2 * 8 = 24 for two counted items of
  // 0x4120, 6 + 6 + 6 = 18 for 0xB010, 6 + 13 = 19 for 0xA300 and 6 + 2 + 5 + 4 = 17 for 0xB00A.
  // The last row holds a sound chunk that is left unread because of its parent's tag.
  const Case cases[] = {
      {"0x4120 count 2", ChunkBytes(0x4120, {U16(2), Filled(16, 0xEE), leaf}), 24},
      {"0xB010 five characters", ChunkBytes(0xB010, {Str("Box01"), Filled(6, 0xEE), leaf}), 18},
      {"0xB010 without children", ChunkBytes(0xB010, {Str("Box01"), Filled(6, 0xEE)}), 0},
      {"0xA300 twelve characters", ChunkBytes(0xA300, {Str("abcdefgh.gif"), leaf}), 19},
      {"0xB00A", ChunkBytes(0xB00A, {U16(1), Str("name"), Filled(4, 0xEE), leaf}), 17},
      {"unlisted tag is a leaf", ChunkBytes(0x1234, {leaf}), 0},
  };
  for (const Case& c : cases) {
    ClearErrorList();
    Loaded loaded(ChunkBytes(0x3DAA, {c.chunk}));
    EXPECT_FALSE(ErrorPending) << c.name;
    const Chunk* chunk = loaded.root()->firstChild;
    ASSERT_NE(chunk, nullptr) << c.name;
    // The leaf must hang below the chunk, not beside it.
    EXPECT_EQ(chunk->next, nullptr) << c.name;
    if (c.firstChildOffset == 0) {
      EXPECT_EQ(chunk->firstChild, nullptr) << c.name;
    } else {
      ASSERT_NE(chunk->firstChild, nullptr) << c.name;
      EXPECT_EQ(chunk->firstChild->tag, 0x1234u) << c.name;
      EXPECT_EQ(chunk->firstChild->position, chunk->position + c.firstChildOffset) << c.name;
    }
  }
}

TEST_F(LoadingTest, MapNameLongerThanTheLoadBoundFailsTheLoad) {
  // Thirteen and sixteen characters. The twelve of "abcdefgh.gif" load in the test above, so the
  // first name is just one past the bound.
  for (const char* name : {"abcdefghi.gif", "abcdefghijkl.gif"}) {
    ClearErrorList();
    Loaded loaded(ChunkBytes(0x3DAA, {ChunkBytes(0xA200, {ChunkBytes(0xA300, {Str(name)})})}));
    const std::vector<int32_t> codes = RecordedCodes();
    // front() and back() need at least one code.
    ASSERT_FALSE(codes.empty()) << name;
    // An overlong name counts as a failed read, not as an invalid chunk.
    EXPECT_EQ(codes.front(), ERR_READING_FILE) << name;
    EXPECT_EQ(codes.back(), ERR_CREATING_DATABASE) << name;
  }
}

TEST_F(LoadingTest, NextSiblingFollowsFixedDataLongerThanTheLength) {
  Loaded loaded(ChunkBytes(
      0x3DAA, {ChunkWithLength(0x0010, 10, {Filled(12)}), ChunkBytes(0xA000, {Str("x")})}));
  EXPECT_FALSE(ErrorPending);
  // The first child starts at 6 and claims 10 bytes, but its fixed data runs to 6 + 6 + 12 = 24.
  // Going by the length alone, the next header would be read at 16, in the middle of that data.
  EXPECT_EQ(Shape(loaded.root()), "3DAA[0010,A000]");
  EXPECT_EQ(NthChild(loaded.root(), 1)->position, 24u);
}

TEST_F(LoadingTest, ChunkWithVeryManyChildrenKeepsThemInFileOrder) {
  // Must stay below 65536, or the 16-bit loop counter would wrap and the loop would not end.
  constexpr uint16_t kChildren = 50000;
  Bytes body;
  for (uint16_t i = 0; i < kChildren; ++i) {
    const Bytes child = ChunkBytes(0x0030, {U16(i)});
    body.insert(body.end(), child.begin(), child.end());
  }
  Loaded loaded(ChunkBytes(0x3DAA, {body}));
  EXPECT_FALSE(ErrorPending);
  uint32_t count = 0;
  for (const Chunk* c = loaded.root()->firstChild; c != nullptr; c = c->next, ++count) {
    // Each child takes 6 + 2 = 8 bytes, so the last one is at 6 + 8 * 49999 = 399998. A lost,
    // doubled or swapped child shows at the first wrong position.
    ASSERT_EQ(c->position, 6 + 8 * count);
  }
  EXPECT_EQ(count, kChildren);
}

TEST_F(LoadingTest, ExtendedEntryKeepsOnlyValueChunksThatFitInside) {
  // Behind a nested 0x8001, which ends the search for value chunks, so this one is dropped
  // although its tag and length are sound.
  const Bytes stray = ChunkBytes(0x8002, {Str("lost")});
  const Bytes entry = ChunkBytes(
      0x8001,
      {ChunkBytes(0x8002, {Str("a")}), ChunkBytes(0x8003, {Str("b")}), ChunkBytes(0x8001), stray});
  // The 0x8003 claims 1000 bytes and overruns the entry. Only its header is skipped, and the
  // search goes on right behind it, where the 0x8002 is found and becomes the entry's own child.
  const Bytes overrun =
      ChunkBytes(0x8001, {ChunkWithLength(0x8003, 1000, {ChunkBytes(0x8002, {Str("in")})})});
  Loaded loaded(
      ChunkBytes(0x3DAA, {ChunkBytes(0x8000, {entry, overrun, ChunkBytes(0xA000, {Str("x")})})}));
  EXPECT_FALSE(ErrorPending);
  EXPECT_EQ(Shape(loaded.root()), "3DAA[8000[8001[8002,8003],8001[8002],A000]]");
  const Chunk* second = NthChild(loaded.root()->firstChild, 1);
  // The entry's header and the dropped one, 6 bytes each.
  EXPECT_EQ(second->firstChild->position, second->position + 12);
}

// The bytes behind an entry's value chunks are free data, so a header there
// is tested for its tag first, then for overrunning the entry, and only a
// value chunk that is kept must have a sound length.
TEST_F(LoadingTest, ExtendedEntryTestsTagAndOverrunBeforeLength) {
  const Bytes value = ChunkBytes(0x8003, {Str("kept")});
  struct Case {
    const char* name;
    Bytes entryData;
    const char* entryShape;
  };
  // A foreign tag or a nested entry ends the search whatever its length, while an overrunning
  // value chunk is stepped over by its header. A wrapped end has to count as an overrun, not as a
  // small offset. A value chunk that is kept is passed by its length, so headers inside its data
  // are not looked at.
  const Case cases[] = {
      {"foreign tag of length 0", Cat({ChunkWithLength(0x1234, 0, {}), value}), "8001"},
      {"foreign tag of length 5", Cat({ChunkWithLength(0x1234, 5, {}), value}), "8001"},
      {"foreign tag of length 0xFFFFFFF0", Bytes{0x34, 0x12, 0xF0, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4},
       "8001"},
      {"value chunk past the entry, then one inside",
       Cat({ChunkWithLength(0x8002, 0x7FFFFF00, {}), value}), "8001[8003]"},
      {"value chunk whose end wraps, then one inside",
       Cat({ChunkWithLength(0x8002, 0xFFFFFFFF, {}), value}), "8001[8003]"},
      {"nested entry of length 0", Cat({value, ChunkWithLength(0x8001, 0, {}), value}),
       "8001[8003]"},
      {"value chunk whose data holds a header of length 0",
       Cat({ChunkBytes(0x8002, {ChunkWithLength(0x1234, 0, {})}), value}), "8001[8002,8003]"},
  };
  for (const Case& c : cases) {
    ClearErrorList();
    // The entries on both sides show that the next sibling is found from the length of the 0x8001
    // chunk, wherever the search inside it stopped.
    Loaded loaded(
        ChunkBytes(0x3DAA, {Entry("BEFORE"), ChunkBytes(0x8001, {c.entryData}), Entry("AFTER")}));
    EXPECT_EQ(RecordedCodes(), kNone) << c.name;
    EXPECT_EQ(Shape(loaded.root()),
              std::string("3DAA[AFFF[A000,A010[0011]],") + c.entryShape + ",AFFF[A000,A010[0011]]]")
        << c.name;
  }
  // The kept value chunk is the one right behind the dropped header.
  Loaded loaded(
      ChunkBytes(0x3DAA, {ChunkBytes(0x8001, {ChunkWithLength(0x8002, 0xFFFFFFFF, {}), value})}));
  const Chunk* entry = loaded.root()->firstChild;
  ASSERT_NE(entry->firstChild, nullptr);
  EXPECT_EQ(entry->firstChild->position, entry->position + 12);
}

TEST_F(LoadingTest, ReleasingFreesTreeAndIndexesWhateverIsPending) {
  OpenedFile file(ChunkBytes(0x3DAA, {Entry("RED"), Entry("BLU")}));
  // Made after the file is opened, because the count of live blocks has to reach zero while the
  // file is still open.
  TestAllocator allocator;
  ChunkDatabase* database = nullptr;
  InitChunkDatabase(&database);
  ASSERT_NE(database, nullptr);
  // A new database starts with its three indexes marked stale.
  EXPECT_TRUE(database->firstIndexStale && database->materialIndexStale &&
              database->thirdIndexStale);
  LoadChunkDatabase(file.get(), database);
  // Two pairs, of which only the first is filled, so releasing also meets an unused pair.
  InitNameIndex(&database->materialIndex, 2);
  // The index owns its names and frees them, hence the copy; the chunk in the pair belongs to the
  // tree.
  database->materialIndex->pairs[0].name = DuplicateString("RED");
  database->materialIndex->pairs[0].chunk = database->root->firstChild;
  // An index of no pairs is still an object to be freed, even though its array is null.
  InitNameIndex(&database->thirdIndex, 0);
  EXPECT_EQ(database->thirdIndex->pairCount, 0u);
  EXPECT_EQ(database->thirdIndex->pairs, nullptr);
  EXPECT_FALSE(ErrorPending);

  // Releasing has to work with an error pending, since databases are also freed after a failed
  // load.
  PushError(ERR_READING_FILE);
  FreeChunkDatabase(&database);
  EXPECT_EQ(database, nullptr);
  EXPECT_EQ(allocator.liveBlocks(), 0u);
  // The first release set the pointer to null, so a repeated call has nothing to free; a null
  // argument is accepted as well.
  FreeChunkDatabase(&database);
  FreeChunkDatabase(nullptr);
  // The allocator is a local object, so the toolkit must let go of it before it is destroyed. The
  // file was declared earlier and is closed after that.
  SetToolkitAllocator(nullptr);
}

// A loaded tree is released with its arena, whatever was done to it: the
// records decoded on it, chunks made in memory and hung anywhere in it (with
// records and children of their own), a part freed and unlinked before.
Chunk* InMemoryChunk(uint32_t tag, const char* text) {
  Chunk* chunk = nullptr;
  CreateChunk(&chunk);
  // Set before AllocChunkData, which gets nothing but the chunk to go by. With a text, the tag
  // must be one whose record is a StringData.
  chunk->tag = tag;
  if (text != nullptr)
    static_cast<StringData*>(AllocChunkData(chunk))->Text = DuplicateString(text);
  return chunk;
}

ChunkDatabase* LoadedDatabase(ChunkFile* file) {
  ChunkDatabase* database = nullptr;
  InitChunkDatabase(&database);
  LoadChunkDatabase(file, database);
  return database;
}

TEST_F(LoadingTest, ReleasingFreesRecordsAndChunksMadeInMemoryInALoadedTree) {
  OpenedFile file(ChunkBytes(0x3DAA, {Entry("RED"), Entry("GRN"), Entry("BLU")}));
  TestAllocator allocator;
  ChunkDatabase* database = LoadedDatabase(file.get());
  Chunk* first = database->root->firstChild;
  for (Chunk* entry = first; entry != nullptr; entry = entry->next) {
    auto* name = static_cast<StringData*>(DecodeChunkData(entry->firstChild));
    ASSERT_NE(name, nullptr);
  }
  Chunk* last = first->next->next;
  Chunk* reference = InMemoryChunk(0x80F0, "RED");
  AppendChild(reference, InMemoryChunk(0x80F0, "GRN"));
  InsertChildOrdered(last->firstChild, reference);
  InsertChildOrdered(last, InMemoryChunk(0x80F0, "BLU"));  // among the loaded children
  AppendChild(database->root, InMemoryChunk(0x0002, nullptr));
  Chunk* gone = first->next;
  AppendChild(gone, InMemoryChunk(0x0002, nullptr));
  first->next = last;
  gone->next = nullptr;
  FreeChunkTree(&gone);
  EXPECT_EQ(Shape(database->root),
            "3DAA[AFFF[A000,A010[0011]],AFFF[A000[80F0[80F0]],A010[0011],80F0],0002]");
  EXPECT_FALSE(ErrorPending);

  FreeChunkDatabase(&database);
  EXPECT_EQ(allocator.liveBlocks(), 0u);
  SetToolkitAllocator(nullptr);
}

// Nothing given to a loaded tree is left behind: records decoded (one of
// them over and over), heap chunks linked from loaded ones by each way of
// linking, a loaded chunk moved in front of a heap one, children loaded
// again by the loading steps alone.
TEST_F(LoadingTest, ReleasingFindsEverythingGivenToALoadedTree) {
  struct Case {
    int entries;
    int decodeEvery;  // decode the name of every n-th entry
  };
  // Three entries, or 64 with every name or every 16th decoded.
  for (const Case c : {Case{3, 1}, Case{64, 1}, Case{64, 16}}) {
    SCOPED_TRACE(c.entries * 100 + c.decodeEvery);
    Bytes entries;
    for (int i = 0; i < c.entries; ++i) entries = Cat({entries, Entry("RED")});
    OpenedFile file(ChunkBytes(0x3DAA, {entries}));
    TestAllocator allocator;
    ChunkDatabase* database = LoadedDatabase(file.get());
    Chunk* const root = database->root;
    for (int i = 0; i < c.entries; i += c.decodeEvery) {
      ASSERT_NE(DecodeChunkData(NthChild(NthChild(root, i), 0)), nullptr);
    }
    Chunk* again = NthChild(NthChild(root, 1), 0);
    const std::size_t live = allocator.liveBlocks();
    for (int i = 0; i < 1000; ++i) {
      DecodeChunkData(again);
      ReleaseChunkData(again);
    }
    // The name decoded before the loop (its record and text, one block) is gone.
    EXPECT_EQ(allocator.liveBlocks() + (c.decodeEvery == 1 ? 1 : 0), live);
    DecodeChunkData(again);

    Chunk* first = NthChild(root, 0);
    Chunk* moved = NthChild(root, 1);
    AppendChild(moved, InMemoryChunk(0x0002, nullptr));
    InsertChildOrdered(moved->firstChild, InMemoryChunk(0x80F0, "GRN"));
    first->next = moved->next;
    moved->next = nullptr;
    AppendChild(root, InMemoryChunk(0xA000, "BLU"));
    InsertChildOrdered(root, moved);  // among the entries, before the single name
    EXPECT_EQ(moved->next, NthChild(root, c.entries));
    SelectChunkFile(file.get());
    SeekCurrentFile(static_cast<int32_t>(first->position + CHUNK_HEADER_SIZE));
    LoadChunkChildren(first, 1);
    EXPECT_EQ(Shape(first), "AFFF[A000,A010[0011],A000,A010[0011]]");
    EXPECT_EQ(Shape(moved), "AFFF[A000[80F0],A010[0011],0002]");
    EXPECT_FALSE(ErrorPending);

    FreeChunkDatabase(&database);
    EXPECT_EQ(allocator.liveBlocks(), 0u);
    SetToolkitAllocator(nullptr);
  }
}

// Links set by hand, with no toolkit call, are found too; and a loaded chunk
// that is unlinked and freed gives up its links, so that a heap chunk its
// next still names is freed once, where the tree holds it.
TEST_F(LoadingTest, ReleasingFollowsLinksSetByHandOnce) {
  OpenedFile file(ChunkBytes(0x3DAA, {Entry("RED"), Entry("GRN"), Entry("BLU")}));
  TestAllocator allocator;
  ChunkDatabase* database = LoadedDatabase(file.get());
  Chunk* root = database->root;
  Chunk* first = root->firstChild;
  Chunk* last = first->next->next;
  last->firstChild->next->firstChild->next = InMemoryChunk(0x80F0, "RED");
  Chunk* between = InMemoryChunk(0xA000, "TAN");
  between->next = first->next;
  first->next = between;
  root->firstChild = between;
  FreeChunkTree(&first);
  EXPECT_EQ(Shape(root), "3DAA[A000,AFFF[A000,A010[0011]],AFFF[A000,A010[0011,80F0]]]");
  EXPECT_FALSE(ErrorPending);

  FreeChunkDatabase(&database);
  EXPECT_EQ(allocator.liveBlocks(), 0u);
  SetToolkitAllocator(nullptr);
}

TEST_F(LoadingTest, MissingFileOrDatabaseIsAnInvalidArgument) {
  OpenedFile file(ChunkBytes(0x3DAA));
  ChunkDatabase* database = nullptr;
  InitChunkDatabase(&database);
  LoadChunkDatabase(nullptr, database);
  LoadChunkDatabase(file.get(), nullptr);
  // Each call records a single code, without the ERR_CREATING_DATABASE that ends the chain of a
  // failed load.
  EXPECT_EQ(RecordedCodes(), (std::vector<int32_t>{ERR_INVALID_ARG, ERR_INVALID_ARG}));
  EXPECT_EQ(database->root, nullptr);
  FreeChunkDatabase(&database);
}

}  // namespace
