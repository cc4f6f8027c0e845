// The per-index values of host objects: index order whatever the order of
// the calls, the last value of an index kept, and lookups that tell a
// missing index apart.
#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

#include "host/index_map.h"

namespace {

// The same whether the entries stay inline, move out on the way or never
// were inline; a copy keeps them either way.
template <std::size_t kInline>
void ExpectIndexOrderAndLastValues() {
  IndexMap<float, kInline> values;
  EXPECT_TRUE(values.empty());
  for (const auto& [index, value] : std::vector<std::pair<int32_t, float>>{
           {8, 1.0f}, {-2, 2.0f}, {1, 3.0f}, {12, 4.0f}, {1, 5.0f}, {0, 6.0f}}) {
    values[index] = value;
  }
  using Entries = std::vector<std::pair<int32_t, float>>;
  const Entries expected = {{-2, 2.0f}, {0, 6.0f}, {1, 5.0f}, {8, 1.0f}, {12, 4.0f}};
  EXPECT_EQ(Entries(values.begin(), values.end()), expected);
  EXPECT_EQ(values.rbegin()->first, 12);
  EXPECT_EQ(values.size(), 5u);
  const IndexMap<float, kInline> copy = values;
  values[3] = 7.0f;
  EXPECT_EQ(Entries(copy.begin(), copy.end()), expected);
  EXPECT_EQ(values.at(3), 7.0f);
}

TEST(IndexMapTest, KeepsIndexOrderAndTheLastValueOfEachIndex) {
  ExpectIndexOrderAndLastValues<0>();
  ExpectIndexOrderAndLastValues<3>();
  ExpectIndexOrderAndLastValues<8>();
}

TEST(IndexMapTest, LookupsFindOnlyIndexesThatWereGiven) {
  IndexMap<int> values;
  values[3] = 30;
  EXPECT_EQ(values.at(3), 30);
  EXPECT_EQ(values.count(3), 1u);
  EXPECT_EQ(values.count(4), 0u);
  EXPECT_EQ(values.find(2), values.end());
  EXPECT_THROW(static_cast<void>(values.at(4)), std::out_of_range);
}

}  // namespace
