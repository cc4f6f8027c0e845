// The library page's value labels: the report's paths in, words out.
#include <gtest/gtest.h>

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

}  // namespace
