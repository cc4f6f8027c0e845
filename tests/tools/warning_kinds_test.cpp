// Export and preview warnings are coded by the kind their maker gave them,
// whatever their words: a node or object named like a map problem keeps
// the command's code, and a refusal whose reason ends like a missing file
// is still a refusal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textures/map_warning.h"
#include "tools/mli/diagnostics.h"

namespace {

TEST(WarningKinds, CodesComeFromTheKindNotTheWords) {
  const std::vector<WarningText> made = {
      {WarningKind::kOther, "object map file \"A\" not found: its mesh has no faces"},
      MapWarning({1, "OAK", "texture1"}, "OAK.GIF"),
      MapWarning({2, "ELM", "bumpMap"}, "ELM.GIF", "a part not found"),
  };
  const std::vector<Warning> records = WarningsOf(made, "EXPORT");
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].code, "EXPORT");
  EXPECT_EQ(records[1].code, "MAP_NOT_FOUND");
  EXPECT_EQ(records[2].code, "MAP_UNUSABLE");
  for (std::size_t i = 0; i < made.size(); ++i) EXPECT_EQ(records[i].message, made[i].text);
}

}  // namespace
