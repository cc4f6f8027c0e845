// An object's operation order keeps every operation in call order, also
// past the room the object has for them itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/operation_order.h"

namespace {

TEST(OperationOrderTest, KeepsCallOrderWithinAndPastItsOwnRoom) {
  for (const std::size_t count : {0u, 1u, 3u, 4u, 5u, 9u, 40u}) {
    OperationOrder<4> order;
    std::vector<uint16_t> expected;
    for (std::size_t i = 0; i < count; ++i) {
      const auto id = static_cast<uint16_t>((i * 7) % 11);
      order.Add(id);
      expected.push_back(id);
    }
    EXPECT_EQ(std::vector<uint16_t>(order.View().begin(), order.View().end()), expected) << count;
  }
}

}  // namespace
