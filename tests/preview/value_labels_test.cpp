// The library page's value labels (the report's paths in, words out) and its texts.
#include <gtest/gtest.h>

#include <string>

#include "preview/html_page.h"
#include "preview/value_labels.h"

namespace {

TEST(ValueLabels, MapsAreNamedByRoleLayerAndMaskAndUVPairsShareARow) {
  // The texture of two layers, the second masked; a bump map; the rest.
  const ValueList report = {
      {"maps.1.kind", "composite"},
      {"maps.1.subMaps.0.kind", "bitmap"},
      {"maps.1.subMaps.0.fileName", "OAK.GIF"},
      {"maps.1.subMaps.0.coords.uScale", "4.0"},
      {"maps.1.subMaps.0.coords.vScale", "2.0"},
      {"maps.1.subMaps.1.kind", "mask"},
      {"maps.1.subMaps.1.subMaps.0.kind", "bitmap"},
      {"maps.1.subMaps.1.subMaps.0.coords.vOffset", "0.5"},
      {"maps.1.subMaps.1.subMaps.0.coords.uOffset", "0.25"},
      {"maps.1.subMaps.1.subMaps.1.fileName", "MASK.GIF"},
      {"maps.8.coords.angle", "-0.5"},
      {"mapAmounts.8", "3.5"},
      {"mapAmounts.1", "1.0"},
      {"shininessStrength", "0.25"},
      {"ambient", "0.5 0.5 0.5"},
  };
  const ValueList want = {
      {"texture: kind", "composite"},
      {"texture 1: kind", "bitmap"},
      {"texture 1: file", "OAK.GIF"},
      {"texture 1: scale", "4.0 \u00d7 2.0"},
      {"texture 2: kind", "mask"},
      {"texture 2: kind", "bitmap"},
      {"texture 2: offset", "0.25, 0.5"},
      {"texture 2 mask: file", "MASK.GIF"},
      {"bump: angle", "-0.5 rad (-28.65\u00b0)"},
      {"bump: amount", "350 %"},
      {"texture: amount", "100 %"},
      {"shininess strength", "25 %"},
      {"ambient colour", "0.5 0.5 0.5"},
  };
  EXPECT_EQ(ReadableValues(report), want);
}

// Names from a file reach the page as text: the controls a terminal or a
// browser would obey (ESC, BEL, a raw 0x9B, U+009B) are shown as escapes.
TEST(LibraryPage, ControlsInNamesAreShownAsEscapes) {
  const std::string page = PageStart("A\x1b[31m\x07\x9b") +
                           SectionStart(0, "B\xc2\x9b", 0, "line one\nline\x1b two") + PageEnd();
  EXPECT_NE(page.find("A\\x1b[31m\\x07\\u009b"), std::string::npos);
  EXPECT_NE(page.find("B\\u009b"), std::string::npos);
  EXPECT_NE(page.find("line one\nline\\x1b two"), std::string::npos);
  for (std::size_t i = 0; i < page.size(); ++i) {
    const auto byte = static_cast<unsigned char>(page[i]);
    EXPECT_TRUE(byte >= 0x20 ? byte != 0x7F : byte == '\n') << "control at " << i;
    const bool c1 =
        byte == 0xC2 && i + 1 < page.size() && static_cast<unsigned char>(page[i + 1]) < 0xA0;
    EXPECT_FALSE(c1) << "C1 control at " << i;
  }
}

}  // namespace
