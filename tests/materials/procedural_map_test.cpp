// The procedural map's name, as a Windows path is split.
#include <gtest/gtest.h>

#include "materials/procedural_map.h"

namespace {

TEST(ProceduralMapName, UsesTheExtensionOfTheLastPathComponent) {
  const struct {
    const char* name;
    bool procedural;
  } cases[] = {
      {"WOOD.SXP", true},      {"D:\\MAPS\\WOOD.SXP", true},
      {"maps/wood.sXp", true}, {".sxp", true},
      {"WOOD.GIF", false},     {"SXP", false},
      {"A.SXP.GIF", false},    {"DIR.SXP\\FILE", false},
      {"DIR.SXP/FILE", false}, {"A.SXPX", false},
      {"A.SX", false},         {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsProceduralMapName(c.name), c.procedural) << c.name;
  // A name as long as its field is read no further than the field.
  EXPECT_TRUE(IsProceduralMapName(std::string_view("WOOD.SXPjunk", 8)));
  EXPECT_FALSE(IsProceduralMapName(std::string_view("WOOD.SX", 7)));
  EXPECT_FALSE(IsProceduralMapName(static_cast<const char*>(nullptr)));
}

}  // namespace
