// The material list's storage block, its bounds-tested indexing and the
// release of its storage.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/host.h"

namespace {

// Checks a material list whose contents live in one raw block: a count, a second word, then the
// pointers. AddMtl fills the block, indexing tests its bounds and reports to the host, and zfree
// releases it. The fixture holds a Host because the materials, asserts and zfree calls are
// recorded there.
class MaterialListTest : public ::testing::Test {
 protected:
  // The body runs before the members are destroyed, so host_ is still alive to record this last
  // release.
  ~MaterialListTest() override { zfree(&list_.storage); }

  Host host_;
  MtlList list_;
};

TEST_F(MaterialListTest, EmptyListHasNoStorageAndAssertsOnAnyIndex) {
  EXPECT_EQ(list_.storage, nullptr);
  EXPECT_EQ(list_.Count(), 0);
  // Each bad index returns null and adds one assert, giving the three counted below.
  for (int32_t index : {0, -1, 5}) EXPECT_EQ(list_[index], nullptr);
  ASSERT_EQ(host_.Asserts().size(), 3u);
  EXPECT_EQ(host_.Asserts()[0].line, 114);
  EXPECT_EQ(host_.Asserts()[0].file, "..\\include\\tab");
}

TEST_F(MaterialListTest, StorageHoldsCountSecondWordThenPointersAcrossGrowth) {
  std::vector<Mtl*> added;
  for (int i = 0; i < 20; ++i) {
    added.push_back(NewDefaultStdMat());
    EXPECT_EQ(list_.AddMtl(added.back(), 1), i);
  }
  ASSERT_NE(list_.storage, nullptr);
  int32_t count = 0;
  std::memcpy(&count, list_.storage, sizeof count);
  EXPECT_EQ(count, 20);
  // The pointers start 8 bytes in, after two 4-byte words.
  const auto* items = reinterpret_cast<Mtl* const*>(static_cast<const char*>(list_.storage) + 8);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(items[i], added[static_cast<size_t>(i)]);
    EXPECT_EQ(list_[i], added[static_cast<size_t>(i)]);
  }
  // With 20 entries, index 20 is the first one past the end.
  EXPECT_EQ(list_[20], nullptr);
  EXPECT_EQ(host_.Asserts().size(), 1u);
}

TEST_F(MaterialListTest, UniqueAddKeepsOneEntryAndNullIsRefused) {
  Mtl* material = NewDefaultStdMat();
  EXPECT_EQ(list_.AddMtl(material, 1), 0);
  // With 1 as second argument an entry already present is not added again and its index is
  // returned; with 0 a duplicate is appended.
  EXPECT_EQ(list_.AddMtl(material, 1), 0);
  EXPECT_EQ(list_.Count(), 1);
  EXPECT_EQ(list_.AddMtl(material, 0), 1);
  EXPECT_EQ(list_.AddMtl(nullptr, 0), -1);
  EXPECT_EQ(list_.Count(), 2);
  // Across growth, a unique add finds the first entry of each material.
  std::vector<Mtl*> more;
  for (int i = 0; i < 100; ++i) more.push_back(NewDefaultStdMat());
  // Two entries are already there, so material i lands at i + 2.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(list_.AddMtl(more[size_t(i)], 1), i + 2);
  // This duplicate of more[7] goes to 102, yet the unique adds that follow must still answer 9,
  // its first place.
  EXPECT_EQ(list_.AddMtl(more[7], 0), 102);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(list_.AddMtl(more[size_t(i)], 1), i + 2);
  EXPECT_EQ(list_.AddMtl(material, 1), 0);
  EXPECT_EQ(list_.Count(), 103);
}

TEST_F(MaterialListTest, ZfreeReleasesAndNullsAndAcceptsNull) {
  zfree(&list_.storage);  // nothing held yet
  list_.AddMtl(NewDefaultStdMat(), 1);
  zfree(&list_.storage);
  EXPECT_EQ(list_.storage, nullptr);
  EXPECT_EQ(list_.Count(), 0);
  zfree(nullptr);
  // True marks a call that had nothing to release: first a null storage, then a held block, then a
  // null argument.
  EXPECT_EQ(host_.ZfreeCalls(), (std::vector<bool>{true, false, true}));
}

}  // namespace
