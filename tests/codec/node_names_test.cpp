// The keyframe node-name pass: scene files are written, opened and loaded,
// and each node's header is checked for the parent name the pass added.
#include <string>
#include <vector>

#include "tests/codec/codec_support.h"
#include "toolkit/codec/records.h"
#include "toolkit/database.h"
#include "toolkit/node_names.h"

namespace codectest {
namespace {

using namespace chunkwriter;

// Builds small scene files in memory, loads them from a temporary file and compares the parent
// names found under the node headers with the expected ones. Scene wraps the nodes, Loaded runs
// the load, which includes the name pass, and ParentNames turns the resulting tree into a list in
// node order. Two tests work differently: one builds its tree by hand and calls ResolveNodeNames
// itself, the other strips a loaded tree and runs the pass again under a failing allocator. The
// fixture's error list is shared state, so the checks on it depend on what ran before them.
constexpr uint16_t kNoParent = 0xFFFF;

// The children go behind the parent number, so a header can carry sub-chunks such as a reference
// that was already in the file.
Bytes Header(std::string_view name, uint16_t parent, const Bytes& children = {}) {
  return ChunkBytes(0xB010, {Str(name), I16(0), I16(0), U16(parent), children});
}
Bytes Number(uint16_t number) {
  return ChunkBytes(0xB030, {U16(number)});
}
Bytes Instance(std::string_view name) {
  return ChunkBytes(0xB011, {Str(name)});
}
Bytes Node(uint16_t tag, std::initializer_list<Bytes> parts) {
  return ChunkBytes(tag, parts);
}
Bytes Scene(std::initializer_list<Bytes> nodes) {
  return ChunkBytes(0x4D4D, {ChunkBytes(0x3D3D, {}), ChunkBytes(0xB000, {Cat(nodes)})});
}

// Keeps the file open for as long as the tree lives, because chunks read from it decode their
// records through its slot.
class Loaded {
 public:
  explicit Loaded(const Bytes& bytes) : temp_(bytes) {
    file_ = OpenChunkFile(temp_.path().c_str(), "r");
    InitChunkDatabase(&database_);
    // The name pass runs inside this load, so the tests can look for references as soon as the
    // constructor returns.
    LoadChunkDatabase(file_, database_);
  }
  ~Loaded() {
    // The tree goes before the file it reads from; temp_ is destroyed after this body, so the file
    // on disk outlasts both.
    FreeChunkDatabase(&database_);
    CloseChunkFile(file_);
  }
  Loaded(const Loaded&) = delete;
  Loaded& operator=(const Loaded&) = delete;
  Chunk* root() const { return database_->root; }
  uint8_t slot() const { return file_->slot; }

 private:
  TempFile temp_;
  ChunkFile* file_ = nullptr;
  ChunkDatabase* database_ = nullptr;
};

// The tree must have a 0xB000 chunk, as callers use the result without a null check.
Chunk* Keyframes(Chunk* root) {
  Chunk* found = nullptr;
  FindChunk(root, 0xB000, &found);
  return found;
}

// The PARENT_REFERENCE texts the pass made, one per node in file order
// ("-" for none); each one must be a bare in-memory chunk last under its header.
std::vector<std::string> ParentNames(Chunk* root) {
  std::vector<std::string> names;
  for (Chunk* node = Keyframes(root)->firstChild; node != nullptr; node = node->next) {
    Chunk* header = nullptr;
    // A node without a header leaves this null, and the search below then has to find nothing, so
    // the node shows up as "-".
    FindChunk(node, 0xB010, &header);
    Chunk* reference = nullptr;
    FindChunk(header, 0x80F0, &reference);
    // The slot tells the two kinds of reference apart: one read from the file has that file's slot
    // and counts as "-", since the pass did not make it.
    if (reference == nullptr || reference->readSlot != NO_FILE_SLOT) {
      names.push_back("-");
      continue;
    }
    EXPECT_EQ(reference->next, nullptr);
    EXPECT_EQ(reference->firstChild, nullptr);
    EXPECT_EQ(reference->length, 0u);
    EXPECT_EQ(reference->position, 0u);
    // The record is read directly, without a decode, because a chunk made in memory has no file to
    // decode from.
    names.push_back(static_cast<const StringData*>(reference->data)->Text);
  }
  return names;
}

using Names = std::vector<std::string>;

class NodeNamesTest : public CodecTest {};

TEST_F(NodeNamesTest, MaterialLibraryGainsNothing) {
  // A library root has no keyframe section, which has to count as nothing to do and not as an
  // error.
  Loaded library(ChunkBytes(0x3DAA, {ChunkBytes(0xAFFF, {ChunkBytes(0xA000, {Str("RED")})})}));
  Chunk* reference = nullptr;
  FindChunk(library.root(), 0x80F0, &reference);
  EXPECT_EQ(reference, nullptr);
  EXPECT_FALSE(ErrorPending);
}

TEST_F(NodeNamesTest, ChildOfANumberedParentGetsItsName) {
  Loaded scene(Scene({Node(0xB002, {Header("BOX", kNoParent), Number(0)}),
                      Node(0xB002, {Header("SPHERE", 0), Number(1)})}));
  EXPECT_FALSE(ErrorPending);
  EXPECT_EQ(ParentNames(scene.root()), (Names{"-", "BOX"}));
}

// BOX is a 0xB002 node, so its child LID gets "BOX.LEFT"; CAM is a 0xB003 node, so TARGET gets
// plain "CAM" although CAM has an instance chunk too.
TEST_F(NodeNamesTest, InstanceNamesQualifyOnlyInstanceNodeParents) {
  Loaded scene(Scene({Node(0xB002, {Header("BOX", kNoParent), Instance("LEFT"), Number(0)}),
                      Node(0xB002, {Header("LID", 0), Number(1)}),
                      Node(0xB003, {Header("CAM", kNoParent), Instance("IGNORED"), Number(2)}),
                      Node(0xB003, {Header("TARGET", 2), Number(3)})}));
  EXPECT_EQ(ParentNames(scene.root()), (Names{"-", "BOX.LEFT", "-", "CAM"}));
}

// C asks for parent 9 while the nodes are numbered 0, 1 and 2. B still gets its name, so one bad
// number does not stop the pass.
TEST_F(NodeNamesTest, ParentNumberWithoutEntryGivesNothing) {
  Loaded scene(Scene({Node(0xB002, {Header("A", kNoParent), Number(0)}),
                      Node(0xB002, {Header("B", 0), Number(1)}),
                      Node(0xB002, {Header("C", 9), Number(2)})}));
  EXPECT_EQ(ParentNames(scene.root()), (Names{"-", "A", "-"}));
}

// Parent number 0 does lead to A, so the pass has a name it could add; the reference already there
// must keep it from doing so.
TEST_F(NodeNamesTest, ReferenceFromTheFileIsKeptAlone) {
  Loaded scene(
      Scene({Node(0xB002, {Header("A", kNoParent), Number(0)}),
             Node(0xB002, {Header("B", 0, ChunkBytes(0x80F0, {Str("OLD")})), Number(1)})}));
  Chunk* header = nullptr;
  FindChunk(Keyframes(scene.root())->firstChild->next, 0xB010, &header);
  ASSERT_NE(header->firstChild, nullptr);
  EXPECT_EQ(header->firstChild->tag, 0x80F0u);
  EXPECT_EQ(header->firstChild->readSlot, scene.slot());
  EXPECT_EQ(header->firstChild->next, nullptr);
  // A reference read from the file gives no record, unlike those the pass makes, whose text is set
  // in memory.
  EXPECT_EQ(DecodeChunkData(header->firstChild), nullptr);
}

// B has no number chunk: all entries are renumbered 0, 1, 2, and B can
// still be a parent although it gets no reference itself.
TEST_F(NodeNamesTest, MissingNumberRenumbersEveryEntry) {
  Loaded scene(Scene({Node(0xB002, {Header("A", kNoParent), Number(0)}),
                      Node(0xB002, {Header("B", 0)}), Node(0xB002, {Header("C", 1), Number(2)})}));
  EXPECT_EQ(ParentNames(scene.root()), (Names{"-", "-", "B"}));
}

// X has no header: it gets no entry, so A and B are renumbered 0 and 1.
TEST_F(NodeNamesTest, NodeWithoutHeaderDoesNotShiftTheNumbers) {
  Loaded scene(Scene({Node(0xB002, {Number(7)}), Node(0xB002, {Header("A", kNoParent)}),
                      Node(0xB002, {Header("B", 0), Number(1)})}));
  EXPECT_EQ(ParentNames(scene.root()), (Names{"-", "-", "A"}));
}

// The nodes form a chain in which each names the one before it, so a tag that was not collected
// would cost the next node its name, and one that was not visited would lack its own.
TEST_F(NodeNamesTest, EveryNodeTagIsCollectedAndVisited) {
  Loaded scene(Scene({Node(0xB004, {Header("ROOT", kNoParent), Number(0)}),
                      Node(0xB005, {Header("PART", 0), Number(1)}),
                      Node(0xB006, {Header("LIGHT", 1), Number(2)}),
                      Node(0xB007, {Header("SPOT", 2), Number(3)})}));
  EXPECT_EQ(ParentNames(scene.root()), (Names{"-", "ROOT", "PART", "LIGHT"}));
}

Chunk* AddChunk(Chunk* parent, uint32_t tag, uint32_t position, uint32_t length, uint8_t slot) {
  Chunk* chunk = NewChunk(tag, length, position, slot);
  AppendChild(parent, chunk);
  return chunk;
}

// The second node's header ends with the file after its name. Collected
// anyway, it would name GOOD as parent (its unread parent number reads as 0).
TEST_F(NodeNamesTest, HeaderWhoseDecodingFailsPartWayIsSkipped) {
  // GOOD's header takes 6 + 5 + 6 = 17 bytes and each number 8, which gives the positions 0, 17,
  // 25 and 33 used below. The last header claims 17 bytes, but only 10 are there: 6 of chunk
  // header and 4 of name.
  OpenFile file(Cat({Header("GOOD", kNoParent), Number(0), Number(1),
                     ChunkWithLength(0xB010, 17, {Str("BAD")})}));
  uint8_t slot = file.slot();
  Chunk* root = NewChunk(0x4D4D, 0, 0, slot);
  Chunk* keyframes = AddChunk(root, 0xB000, 0, 0, slot);
  Chunk* good = AddChunk(keyframes, 0xB002, 0, 0, slot);
  AddChunk(good, 0xB010, 0, 17, slot);
  AddChunk(good, 0xB030, 17, 8, slot);
  Chunk* bad = AddChunk(keyframes, 0xB002, 0, 0, slot);
  AddChunk(bad, 0xB030, 25, 8, slot);
  Chunk* badHeader = AddChunk(bad, 0xB010, 33, 17, slot);

  ResolveNodeNames(root);
  // No reference may be added here, even though the name itself was read before the decode failed.
  EXPECT_EQ(badHeader->firstChild, nullptr);
  EXPECT_TRUE(ErrorPending);
  EXPECT_EQ(RecordedCodes().front(), ERR_READING_FILE);
  FreeChunkTree(&root);
}

// Releases every record of the tree and drops the references the pass made.
void StripPassResults(Chunk* chunk) {
  // With the records gone, the next pass has to decode them again, so those allocations can be
  // made to fail as well.
  ReleaseChunkData(chunk);
  Chunk** link = &chunk->firstChild;
  while (*link != nullptr) {
    Chunk* child = *link;
    // References from the file stay, since they belong to the scene and not to the pass.
    if (child->tag == 0x80F0 && child->readSlot == NO_FILE_SLOT) {
      *link = child->next;
      // The link already leads to the following chunk, so the loop goes on without advancing;
      // moving on here would skip that chunk.
      child->next = nullptr;
      FreeChunkTree(&child);
      continue;
    }
    StripPassResults(child);
    link = &child->next;
  }
}

// Fails the first allocation of the pass, then the second and so on, until a run finishes with no
// fault injected; by then every allocation the pass makes has failed once.
TEST_F(NodeNamesTest, RunningOutOfMemoryLeavesNodesWithoutNamesAndLeaksNothing) {
  Loaded scene(Scene({Node(0xB002, {Header("BOX", kNoParent), Instance("LEFT"), Number(0)}),
                      Node(0xB002, {Header("LID", 0), Number(1)}),
                      Node(0xB003, {Header("CAM", 1), Number(2)})}));
  // The load has already run the pass once; its references and records must go, or the first round
  // would find its work done.
  StripPassResults(scene.root());
  for (std::size_t failAt = 1;; ++failAt) {
    // Codes left from the previous round would send this one into the wrong branch below.
    ClearErrorList();
    TestAllocator failing(failAt);
    ResolveNodeNames(scene.root());
    bool failed = failing.faultInjected();
    // Without its lookup index the pass walks the list instead: no error.
    if (RecordedCodes().empty()) {
      EXPECT_EQ(ParentNames(scene.root()), (Names{"-", "BOX.LEFT", "LID"}));
    } else {
      EXPECT_EQ(RecordedCodes().front(), ERR_NO_MEM) << "allocation " << failAt;
    }
    StripPassResults(scene.root());
    // Holds for failed runs too: whatever the pass had built before the fault must hang in the
    // tree, where the strip finds it, or be freed already.
    EXPECT_EQ(failing.liveBlocks(), 0u);
    if (!failed) break;
  }
}

TEST_F(NodeNamesTest, MissingRootIsAnInvalidArgument) {
  ResolveNodeNames(nullptr);
  EXPECT_EQ(RecordedCodes(), std::vector<int32_t>{ERR_INVALID_ARG});
}

}  // namespace
}  // namespace codectest
