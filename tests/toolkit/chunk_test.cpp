// The chunk record: creation defaults, deep and sibling search, and linking
// by tag order.
#include "toolkit/chunk.h"
#include "tests/toolkit/toolkit_test_support.h"
#include "toolkit/codec/codec.h"

namespace {

using ChunkTest = toolkit_test::ToolkitTest;

// Owns a parent chunk with children of the given tags, freed with its tree.
class Family {
 public:
  // Children are appended in list order, so child(i) is the chunk made from the i-th tag.
  explicit Family(std::initializer_list<uint32_t> childTags = {}, uint32_t parentTag = 0x3DAA) {
    parent_ = Make(parentTag);
    for (uint32_t tag : childTags) AppendChild(parent_, Make(tag));
  }
  // Frees the parent and everything linked below it, so a chunk handed to the family, through
  // AppendChild or by setting a link, must not be freed by the test as well.
  ~Family() { FreeChunkTree(&parent_); }
  Family(const Family&) = delete;
  Family& operator=(const Family&) = delete;

  // The new chunk has no parent yet and belongs to the caller until it is linked into a tree.
  static Chunk* Make(uint32_t tag) {
    Chunk* chunk = nullptr;
    CreateChunk(&chunk);
    chunk->tag = tag;
    return chunk;
  }
  Chunk* parent() const { return parent_; }
  // Steps along the sibling links without a bounds check, so index must be below the number of
  // children.
  Chunk* child(int index) const {
    Chunk* chunk = parent_->firstChild;
    while (index-- > 0) chunk = chunk->next;
    return chunk;
  }
  std::vector<uint32_t> ChildTags() const {
    std::vector<uint32_t> tags;
    for (Chunk* c = parent_->firstChild; c != nullptr; c = c->next) tags.push_back(c->tag);
    return tags;
  }

 private:
  Chunk* parent_;
};

TEST_F(ChunkTest, NewChunkIsEmptyAndFromNoFile) {
  Chunk* chunk = nullptr;
  CreateChunk(&chunk);
  ASSERT_NE(chunk, nullptr);
  EXPECT_EQ(chunk->tag, 0u);
  EXPECT_EQ(chunk->length, 0u);
  EXPECT_EQ(chunk->position, 0u);
  EXPECT_EQ(chunk->data, nullptr);
  EXPECT_EQ(chunk->next, nullptr);
  EXPECT_EQ(chunk->firstChild, nullptr);
  // Slot 0 is a real place in the file table, so "from no file" needs its own value and cannot be
  // zero like the other fields.
  EXPECT_EQ(chunk->readSlot, NO_FILE_SLOT);
  EXPECT_EQ(chunk->writeSlot, NO_FILE_SLOT);
  FreeChunkTree(&chunk);

  CreateChunk(nullptr);
  EXPECT_EQ(RecordedCodes(), std::vector<int32_t>{ERR_INVALID_ARG});
}

TEST_F(ChunkTest, DeepSearchIsPreOrderFromTheStartItself) {
  Family tree({0xA000, 0x3D3D});
  Chunk* a1 = Family::Make(0x3D3D);
  AppendChild(tree.child(0), a1);
  Chunk* found = nullptr;
  // The first child 0xA000 holds a1, and the second child is a 0x3D3D itself. Pre-order goes down
  // into the first child before moving to its sibling, so a1 wins; a level-by-level search would
  // return child(1).
  FindChunk(tree.parent(), 0x3D3D, &found);
  EXPECT_EQ(found, a1);
  FindChunk(tree.child(1), 0x3D3D, &found);
  EXPECT_EQ(found, tree.child(1));
  FindChunk(tree.parent(), 0x3DAA, &found);
  EXPECT_EQ(found, tree.parent());
  // found still holds the parent from the search before, so this also shows that a miss overwrites
  // the result with null.
  FindChunk(tree.child(0), 0xAFFF, &found);
  EXPECT_EQ(found, nullptr);
  FindChunk(nullptr, 0x3D3D, &found);
  EXPECT_EQ(found, nullptr);
  EXPECT_FALSE(ErrorPending);

  FindChunk(tree.parent(), 0x3D3D, nullptr);
  EXPECT_EQ(RecordedCodes(), std::vector<int32_t>{ERR_INVALID_ARG});
}

TEST_F(ChunkTest, DeepSearchWalksAVeryLongSiblingChain) {
  Family wide;
  // link is the address of the pointer where the next chunk goes. It is not advanced after the
  // last chunk, so *link is that 0xA000 chunk in the final check. A search that recursed once per
  // sibling would need 200000 nested calls here.
  Chunk** link = &wide.parent()->firstChild;
  for (int i = 0; i < 200000; ++i) {
    *link = Family::Make(0xAFFF);
    link = &(*link)->next;
  }
  *link = Family::Make(0xA000);
  Chunk* found = nullptr;
  FindChunk(wide.parent(), 0xA000, &found);
  EXPECT_EQ(found, *link);
}

TEST_F(ChunkTest, SiblingSearchStartsAtTheStartAndSkipsChildren) {
  Family tree({0xAFFF, 0xA000, 0xAFFF});
  AppendChild(tree.child(1), Family::Make(0xAFFF));
  Chunk* found = nullptr;
  FindSibling(tree.child(0), 0xAFFF, &found);
  EXPECT_EQ(found, tree.child(0));
  // The start itself can match, so a caller that wants the next match has to resume from
  // found->next. The 0xAFFF nested under child(1) is passed over and child(2) is found.
  FindSibling(found->next, 0xAFFF, &found);
  EXPECT_EQ(found, tree.child(2));
  FindSibling(found->next, 0xAFFF, &found);
  EXPECT_EQ(found, nullptr);
  FindSibling(nullptr, 0xAFFF, &found);
  EXPECT_EQ(found, nullptr);
}

TEST_F(ChunkTest, OrderedInsertGoesBeforeTheFirstLowerOrder) {
  struct Case {
    std::vector<uint32_t> children;
    uint32_t inserted;
    std::vector<uint32_t> expected;
  };
  // A new child goes before the first child whose TagOrder is lower, and last if there is none;
  // children already present are never sorted. With 0xAFFF, {0x4000, 0x3D3D} has a lower order at
  // once and it goes first, while in {0x3D3D, 0x4000} it goes between the two. An equal order is
  // not lower, so a second 0x3D3D lands after the first.
  const Case cases[] = {
      {{0x0002, 0x3D3D}, 0xB000, {0x0002, 0x3D3D, 0xB000}},
      {{0x0002, 0x3D3D}, 0x4D4D, {0x4D4D, 0x0002, 0x3D3D}},
      {{0x0002, 0x3D3D, 0xB000}, 0x3D3D, {0x0002, 0x3D3D, 0x3D3D, 0xB000}},
      {{0x0002, 0x3D3D}, 0x80F0, {0x0002, 0x3D3D, 0x80F0}},
      {{0x4000, 0x3D3D}, 0xAFFF, {0xAFFF, 0x4000, 0x3D3D}},
      {{0x3D3D, 0x4000}, 0xAFFF, {0x3D3D, 0xAFFF, 0x4000}},
      {{0xB002, 0xB001}, 0xB005, {0xB002, 0xB001, 0xB005}},
      {{}, 0xA000, {0xA000}},
  };
  for (const Case& c : cases) {
    Family family;
    for (uint32_t tag : c.children) AppendChild(family.parent(), Family::Make(tag));
    InsertChildOrdered(family.parent(), Family::Make(c.inserted));
    EXPECT_EQ(family.ChildTags(), c.expected) << std::hex << c.inserted;
  }
  EXPECT_FALSE(ErrorPending);
  EXPECT_EQ(TagOrder(0x0000), 35);
  EXPECT_EQ(TagOrder(0x4010), 1);
  EXPECT_EQ(TagOrder(0xB005), 0);

  Family family;
  InsertChildOrdered(family.parent(), nullptr);
  // The family's own parent is passed as the child here. The refused call must neither link nor
  // free it, because the family frees it later.
  InsertChildOrdered(nullptr, family.parent());
  EXPECT_EQ(family.ChildTags(), std::vector<uint32_t>{});
  EXPECT_EQ(RecordedCodes(), (std::vector<int32_t>{ERR_INVALID_ARG, ERR_INVALID_ARG}));
}

}  // namespace
