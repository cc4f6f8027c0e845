// What a swatch shows for the host values of small libraries: colour,
// highlight, transparency, self-illumination, texture coordinates, and the
// placeholder of a missing or refused texture file.
#include <gtest/gtest.h>

#include <cmath>

#include "preview/shading.h"
#include "preview/sphere.h"
#include "preview/swatch_renderer.h"
#include "tests/preview/preview_fixture.h"

namespace previewtest {
namespace {

constexpr int kSize = 128;

SwatchMaterial OnlyMaterial(const Bytes& library) {
  const PreviewLibraryFiles files(library);
  ImportedSwatches imported = files.Import();
  EXPECT_EQ(imported.materials.size(), 1u);
  // EXPECT_EQ does not stop the function, so an empty import returns a default material instead of
  // calling front() on an empty vector.
  return imported.materials.empty() ? SwatchMaterial{} : imported.materials.front();
}

// The pixel facing the viewer: the centre of the swatch.
Color Centre(const Image& image) {
  // An even size has no middle pixel. This is pixel 64 of 0 to 127, whose own centre at 64.5 lies
  // half a pixel from the middle of the image.
  return PixelColor(image, kSize / 2, kSize / 2);
}

TEST(SwatchPixels, MatteRedIsRedAtTheCentre) {
  const SwatchMaterial red = OnlyMaterial(Library({Matte("RED", 230, 0, 0)}));
  const Color c = Centre(RenderSwatch(red, kSize));
  EXPECT_GT(c.r, 0.5f);
  EXPECT_LT(c.g, 0.05f);
  EXPECT_LT(c.b, 0.05f);
}

TEST(SwatchPixels, HighlightSitsWhereTheKeyLightPutsItAndIsNearWhite) {
  const SwatchMaterial shiny = OnlyMaterial(Library({Material(
      "SHINY", {ColorBlock(0xA010, 10, 10, 40), ColorBlock(0xA020, 40, 40, 160),
                ColorBlock(0xA030, 255, 255, 255), Percent(0xA040, 80), Percent(0xA041, 100)})}));
  const Image image = RenderSwatch(shiny, kSize);
  int bestX = 0, bestY = 0;
  // Starting below zero lets even a black first pixel replace the initial value. The strict
  // comparison keeps the first of several equally bright pixels in reading order.
  float best = -1;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float l = Luminance(PixelColor(image, x, y));
      if (l > best) best = l, bestX = x, bestY = y;
    }
  }
  float hx, hy;
  // The highlight is brightest where the surface normal lies halfway between the directions to the
  // light and to the viewer; adding the two and normalising gives that normal.
  PixelOfNormal(Normalized(KeyLight().direction + kViewDirection), kSize, hx, hy);
  // Half a pixel is added because hx and hy are positions in the image, while bestX and bestY are
  // pixel indices.
  EXPECT_NEAR(static_cast<float>(bestX) + 0.5f, hx, 2.0f);
  EXPECT_NEAR(static_cast<float>(bestY) + 0.5f, hy, 2.0f);
  const Color peak = PixelColor(image, bestX, bestY);
  // The smallest channel is tested because the material itself is blue: only a white highlight
  // lifts red and green this high as well.
  EXPECT_GT(std::min({peak.r, peak.g, peak.b}), 0.9f);
}

TEST(SwatchPixels, HalfTransparentMaterialShowsTheCheckerThrough) {
  const SwatchMaterial glass =
      OnlyMaterial(Library({Matte("GLASS", 200, 200, 200, {Percent(0xA050, 50)})}));
  const SwatchMaterial solid = OnlyMaterial(Library({Matte("SOLID", 200, 200, 200)}));
  EXPECT_FLOAT_EQ(glass.opacity, 0.5f);
  // Two neighbouring pixels on either side of a checker edge, inside the sphere.
  const int square = kSize / kCheckerSquares;
  // x is the last pixel of the fourth square and x + 1 the first of the fifth. With squares of 16
  // pixels these would be 63 and 64.
  const int x = 4 * square - 1, y = kSize / 2 + 2;
  auto step = [&](const SwatchMaterial& m) {
    const Image image = RenderSwatch(m, kSize);
    return std::fabs(Luminance(PixelColor(image, x, y)) - Luminance(PixelColor(image, x + 1, y)));
  };
  EXPECT_GT(step(glass), 0.1f);
  // The opaque sphere shows how much shading alone changes between the two neighbours, so the
  // larger step of the glass must come from the checker behind it.
  EXPECT_LT(step(solid), 0.02f);
}

TEST(SwatchPixels, SelfIlluminationLiftsTheDarkSide) {
  const Bytes flag = Tag(0xA080);
  const SwatchMaterial plain = OnlyMaterial(Library({Matte("PLAIN", 0, 180, 0)}));
  // The glowing material differs from the plain one only by the flag and the 80 percent, so a
  // difference at the same pixel comes from self-illumination.
  const SwatchMaterial glowing =
      OnlyMaterial(Library({Matte("GLOW", 0, 180, 0, {flag, Percent(0xA084, 80)})}));
  EXPECT_FLOAT_EQ(glowing.selfIllumination, 0.8f);
  // A point turned away from the key light.
  float x, y;
  PixelOfNormal(Normalized({0.55f, -0.6f, 0.58f}), kSize, x, y);
  const Color dark = PixelColor(RenderSwatch(plain, kSize), int(x), int(y));
  const Color lifted = PixelColor(RenderSwatch(glowing, kSize), int(x), int(y));
  EXPECT_GT(lifted.g - dark.g, 0.3f);
  // Red staying low means that the glow takes the green of the material and does not add white.
  EXPECT_LT(lifted.r, 0.05f);
}

// A 2 x 2 checker of four colours, row 0 on top.
const std::vector<uint8_t> kChecker = {255, 0, 0,   255, 0,   255, 0,   255,
                                       0,   0, 255, 255, 255, 255, 255, 255};

Color CheckerTexel(int column, int row) {
  // Four bytes per texel, two texels per row: column 0 of row 1 starts at byte 8 and is blue,
  // column 1 of row 1 starts at byte 12 and is white.
  const uint8_t* p = &kChecker[static_cast<std::size_t>((row * 2 + column) * 4)];
  return ToColor(p);
}

TEST(SwatchPixels, TextureShowsItsColoursAtTheCoordinatesOfOffsetsAndScales) {
  using materialtest::Float;
  // Full self-illumination shows the textured diffuse colour unshaded.
  const Bytes map =
      Tag(0xA200, {materialtest::IntPercent(100), materialtest::MapName("CHECK.PNG"),
                   Float(0xA354, 3), Float(0xA356, 2), Float(0xA358, 0.1f), Float(0xA35A, 0.3f)});
  const PreviewLibraryFiles files(
      Library({Matte("TEXTURED", 128, 128, 128, {Tag(0xA080), Percent(0xA084, 100), map})}));
  // The library names CHECK.PNG while the file is written in lower case, so the lookup has to
  // match names without regard to case.
  files.AddImage("check.png", kChecker, 2, 2);
  const ImportedSwatches imported = files.Import();
  ASSERT_EQ(imported.materials.size(), 1u);
  EXPECT_TRUE(imported.warnings.empty());
  const SwatchMaterial& m = imported.materials.front();
  const PreviewMap& bitmap = m.maps.at(kTextureMap).map;
  ASSERT_NE(bitmap.image, nullptr);
  EXPECT_EQ(bitmap.uScale, 3.0f);
  EXPECT_EQ(bitmap.vOffset, 0.3f);
  const Image image = RenderSwatch(m, kSize);
  int checked[2][2] = {};
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const SphereHit hit = HitSphere(x, y, kSize);
      // Pixels on the rim are only partly covered by the sphere and mix in the background, so
      // their colour says nothing exact about the texture.
      if (hit.coverage < 1) continue;
      // Scales about the map's centre, then offsets (angle 0 here).
      const float mu = (hit.u - 0.5f) * 3 + 0.5f + 0.1f, mv = (hit.v - 0.5f) * 2 + 0.5f + 0.3f;
      // Subtracting the floor wraps negative values into 0 to 1 as well, so -0.6 becomes 0.4. For
      // u = 0.72 and v = 0.48, mu is 1.26 and mv 0.76, so fu is 0.26 and fv 0.76. Both lie within
      // 0.02 of a texel centre at 0.25 or 0.75, and the pixel is compared with the blue texel of
      // column 0, row 1.
      const float fu = mu - std::floor(mu), fv = mv - std::floor(mv);
      // Only near texel centres, where filtering leaves the texel's own colour.
      if (std::fabs(std::fmod(fu, 0.5f) - 0.25f) > 0.02f ||
          std::fabs(std::fmod(fv, 0.5f) - 0.25f) > 0.02f)
        continue;
      const int column = fu < 0.5f ? 0 : 1, row = fv < 0.5f ? 0 : 1;
      const Color want = CheckerTexel(column, row), got = PixelColor(image, x, y);
      EXPECT_NEAR(got.r, want.r, 0.15f) << x << "," << y;
      EXPECT_NEAR(got.g, want.g, 0.15f) << x << "," << y;
      EXPECT_NEAR(got.b, want.b, 0.15f) << x << "," << y;
      ++checked[row][column];
    }
  }
  // Without this count the loop could skip every pixel and still pass; each of the four texels
  // must have been compared at least four times.
  for (auto& row : checked)
    for (int count : row) EXPECT_GT(count, 3);
}

bool ShowsPlaceholder(const Image& image) {
  int marked = 0;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const Color c = PixelColor(image, x, y);
      // The placeholder is recognised by strong red and blue with little green, a mix the grey
      // materials of these tests do not have.
      if (c.r > 0.7f && c.b > 0.7f && c.g < 0.35f) ++marked;
    }
  }
  // A twentieth of 128 x 128 pixels is 819 in whole numbers, so at least 820 marked pixels are
  // needed and a few stray ones do not count as a placeholder.
  return marked > kSize * kSize / 20;
}

TEST(SwatchPixels, MissingOrRefusedTextureShowsThePlaceholderAndAWarning) {
  // Just the 13 bytes of a GIF header, with 0xFFFF for both width and height and no image data, so
  // the refusal has to come from the declared size of 65535 x 65535.
  const std::vector<uint8_t> hugeGif = {'G',  'I',  'F',  '8', '9', 'a', 0xFF,
                                        0xFF, 0xFF, 0xFF, 0,   0,   0};
  const struct {
    uint16_t block;
    const char* file;
    const char* warning;
    WarningKind kind;
  } cases[] = {
      {0xA200, "NOWHERE.GIF", "texture1: map file \"NOWHERE.GIF\" not found",
       WarningKind::kMapNotFound},
      {0xA33C, "NOWHERE.GIF", "shininessMap: map file \"NOWHERE.GIF\" not found",
       WarningKind::kMapNotFound},
      {0xA230, "NOWHERE.GIF", "bumpMap: map file \"NOWHERE.GIF\" not found",
       WarningKind::kMapNotFound},
      {0xA200, "HUGE.GIF", "texture1: map file \"HUGE.GIF\" refused: image of 65535 x 65535",
       WarningKind::kMapUnusable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.warning);
    const Bytes map = Tag(c.block, {materialtest::IntPercent(100), materialtest::MapName(c.file)});
    const PreviewLibraryFiles files(Library({Matte("MISSING", 90, 90, 90, {map})}));
    // The huge file is written in every case, though only the last one refers to it; the others
    // still have to report their own file as not found.
    files.AddFile("huge.gif", hugeGif);
    const ImportedSwatches imported = files.Import();
    ASSERT_EQ(imported.materials.size(), 1u);
    // Exactly one warning is asserted before element 0 is read, and a map that fails must not be
    // reported twice.
    ASSERT_EQ(imported.warnings.size(), 1u);
    EXPECT_NE(imported.warnings[0].text.find(c.warning), std::string::npos)
        << imported.warnings[0].text;
    EXPECT_EQ(imported.warnings[0].kind, c.kind);
    // The placeholder is required for the shininess and bump maps too, not just for a texture that
    // colours the surface.
    EXPECT_TRUE(ShowsPlaceholder(RenderSwatch(imported.materials[0], kSize)));
  }
  const SwatchMaterial plain = OnlyMaterial(Library({Matte("PLAIN", 90, 90, 90)}));
  // The same grey without a map shows no placeholder, so the marked pixels above come from the map
  // and not from the material's own shading.
  EXPECT_FALSE(ShowsPlaceholder(RenderSwatch(plain, kSize)));
}

}  // namespace
}  // namespace previewtest
