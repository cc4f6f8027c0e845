// The map-images module: the cost of a decode told before decoding, the
// decoder held to it, links kept inside the searched folders, one cache by
// the file found with a budget, and the one wording of a map problem.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "tests/support/chunk_writer.h"
#include "tests/support/image_files.h"
#include "textures/image_check.h"
#include "textures/map_images.h"
#include "textures/map_warning.h"
#include "textures/texture_image.h"
#include "writer/png_writer.h"

namespace {

namespace fs = std::filesystem;
using imagefiles::Bytes;

void Write(const fs::path& file, const Bytes& bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

Bytes SmallPng() {
  const uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 128};
  return EncodePng(pixels, 2, 2);
}

// Each claims far more than it holds; each must be refused from its header
// (or its markers) before anything is decoded, with a reason that says so.
TEST(ImageCheck, RefusesWhatWouldCostTooMuchBeforeDecoding) {
  struct Case {
    const char* what;
    Bytes bytes;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"PNG of 16384 x 4096", imagefiles::Png(16384, 4096, 8, 6, false), "would take"},
      {"16-bit PNG of 4096 x 4096", imagefiles::Png(4096, 4096, 16, 6, false), "would take"},
      {"PNG wider than a side may be", imagefiles::Png(16385, 16, 8, 6, false), "larger than"},
      {"HDR of 8192 x 8192", imagefiles::RunLengthHdr(8192, 8192, 4), "would take"},
      {"JPEG of 20000 scans", imagefiles::ProgressiveJpeg(16384, 4096, 20000), "scans"},
      {"progressive JPEG of 8192 x 8192", imagefiles::ProgressiveJpeg(8192, 8192, 2), "would take"},
      {"TGA of 16384 x 4096", imagefiles::RunLengthTga(16384, 4096, 1024), "would take"},
  };
  for (const Case& c : cases) {
    const ImageCheck check = CheckImage(c.bytes);
    EXPECT_FALSE(check.ok) << c.what;
    EXPECT_NE(check.error.find(c.reason), std::string::npos) << c.what << ": " << check.error;
    const TextureLoad load = DecodeTextureImage(c.bytes);
    EXPECT_FALSE(load.ok) << c.what;
    EXPECT_LT(LastDecodePeakBytes(), 64u * 1024) << c.what << ": decoded before refusing";
  }
}

// The check's expected peak is what the decoder really holds at most:
// measured here through the decoder's counting allocator.
TEST(ImageCheck, ExpectedPeakCoversWhatTheDecoderHolds) {
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const std::vector<Case> cases = {
      {"RGBA PNG", imagefiles::Png(300, 200, 8, 6)},
      {"grey PNG", imagefiles::Png(300, 200, 8, 0)},
      {"RGB PNG", imagefiles::Png(300, 200, 8, 2)},
      {"16-bit RGBA PNG", imagefiles::Png(300, 200, 16, 6)},
      {"16-bit grey PNG", imagefiles::Png(300, 200, 16, 0)},
      {"palette PNG", imagefiles::Png(300, 200, 8, 3)},
      {"HDR", imagefiles::RunLengthHdr(300, 200)},
      {"TGA", imagefiles::RunLengthTga(300, 200)},
      {"progressive JPEG", imagefiles::ProgressiveJpeg(300, 200, 3)},
  };
  for (const Case& c : cases) {
    const ImageCheck check = CheckImage(c.bytes);
    ASSERT_TRUE(check.ok) << c.what << ": " << check.error;
    const TextureLoad load = DecodeTextureImage(c.bytes);
    ASSERT_TRUE(load.ok) << c.what << ": " << load.error;
    EXPECT_EQ(load.image.rgba.size(), 300u * 200 * 4) << c.what;
    EXPECT_GT(LastDecodePeakBytes(), 0u) << c.what;
    EXPECT_LE(LastDecodePeakBytes(), check.decodeBytes) << c.what;
  }
}

TEST(ImageCheck, CountsTheScansOfAJpeg) {
  EXPECT_EQ(CheckImage(imagefiles::ProgressiveJpeg(64, 64, 10)).scans, 10u);
  EXPECT_TRUE(CheckImage(imagefiles::ProgressiveJpeg(64, 64, kMaxJpegScans)).ok);
  EXPECT_FALSE(CheckImage(imagefiles::ProgressiveJpeg(64, 64, kMaxJpegScans + 1)).ok);
}

class MapImagesTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = chunkwriter::MakeTempDir();
    fs::create_directories(root_ / "lib");
    fs::create_directories(root_ / "maps");
    fs::create_directories(root_ / "elsewhere");
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path Library() const { return root_ / "lib" / "x.mli"; }

  fs::path root_;
};

// One file named six ways is one entry: read, decoded and embedded once.
TEST_F(MapImagesTest, OneFileNamedManyWaysIsOneEntry) {
  Write(root_ / "lib" / "P0.PNG", SmallPng());
  MapImages images(Library(), {});
  EmbeddableImage first;
  const MapImage found = images.Embeddable("0\\P0.PNG", first);
  ASSERT_EQ(found.state, MapImage::kFound) << found.refusal;
  EXPECT_EQ(first.mimeType, "image/png");
  EXPECT_EQ(first.bytes, SmallPng());
  for (const char* spelling :
       {"1\\P0.PNG", "D:\\MAPS\\p0.png", "c:P0.png", "x/y/P0.PnG", "P0.PNG"}) {
    EmbeddableImage again;
    const MapImage same = images.Embeddable(spelling, again);
    EXPECT_EQ(same.key, found.key) << spelling;
    EXPECT_TRUE(again.bytes.empty()) << spelling << ": embedded twice";
  }
  const MapImage decoded = images.Decoded("P0.png");
  ASSERT_NE(decoded.image, nullptr);
  EXPECT_EQ(images.Decoded("9\\p0.PNG").image, decoded.image);
}

// A format other than PNG and JPEG is converted; a damaged file is refused
// as a missing one is not found, each with its reason.
TEST_F(MapImagesTest, ConvertsOtherFormatsAndRefusesDamagedFiles) {
  Write(root_ / "lib" / "T.TGA", imagefiles::RunLengthTga(4, 4));
  Bytes damaged = SmallPng();
  damaged.resize(40);
  Write(root_ / "lib" / "BAD.PNG", damaged);
  Write(root_ / "lib" / "BOMB.PNG", imagefiles::Png(16384, 4096, 8, 6, false));
  MapImages images(Library(), {});
  EmbeddableImage embed;
  EXPECT_EQ(images.Embeddable("T.TGA", embed).state, MapImage::kFound);
  EXPECT_TRUE(embed.converted);
  EXPECT_EQ(embed.mimeType, "image/png");
  EXPECT_TRUE(DecodeTextureImage(embed.bytes).ok);
  EXPECT_EQ(images.Decoded("BAD.PNG").state, MapImage::kRefused);
  const MapImage bomb = images.Checked("BOMB.PNG");
  EXPECT_EQ(bomb.state, MapImage::kRefused);
  EXPECT_NE(bomb.refusal.find("MiB"), std::string::npos) << bomb.refusal;
  EXPECT_EQ(images.Decoded("NONE.PNG").state, MapImage::kNotFound);
}

// Decoded images beyond the budget go least recently used first.
TEST_F(MapImagesTest, HoldsDecodedImagesWithinItsBudget) {
  // Appended, not added: GCC 12 sees a false overflow in "I" + std::string.
  for (int i = 0; i < 4; ++i)
    Write(root_ / "lib" / std::string("I").append(std::to_string(i)).append(".PNG"),
          imagefiles::Png(64, 64));
  const uint64_t one = 64 * 64 * 4;
  MapImages images(Library(), {}, 2 * one);
  ASSERT_NE(images.Decoded("I0.PNG").image, nullptr);
  ASSERT_NE(images.Decoded("I1.PNG").image, nullptr);
  ASSERT_NE(images.Decoded("I0.PNG").image, nullptr);  // I1 is now the oldest
  ASSERT_NE(images.Decoded("I2.PNG").image, nullptr);
  EXPECT_EQ(images.HeldBytes(), 2 * one);
  // I0 stayed; I1 went and is decoded again from its file on need.
  const auto i0 = images.Decoded("I0.PNG").image;
  EXPECT_NE(images.Decoded("I1.PNG").image, nullptr);
  EXPECT_LE(images.HeldBytes(), 2 * one);
  EXPECT_NE(i0, nullptr);
}

// Images a user still holds count against the budget: one more than it
// allows is refused for now, and decoded once the user lets go.
TEST_F(MapImagesTest, ImagesInUseCountAgainstTheBudget) {
  for (const char* name : {"A.PNG", "B.PNG", "C.PNG"})
    Write(root_ / "lib" / name, imagefiles::Png(64, 64));
  const uint64_t one = 64 * 64 * 4;
  MapImages images(Library(), {}, 2 * one);
  auto a = images.Decoded("A.PNG").image;
  auto b = images.Decoded("B.PNG").image;
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  const MapImage c = images.Decoded("C.PNG");
  EXPECT_EQ(c.state, MapImage::kRefused);
  EXPECT_NE(c.refusal.find("alive at once"), std::string::npos) << c.refusal;
  EXPECT_EQ(images.AliveBytes(), 2 * one);
  a.reset();
  b.reset();
  EXPECT_NE(images.Decoded("C.PNG").image, nullptr);
  EXPECT_LE(images.AliveBytes(), 2 * one);
}

#if !defined(_WIN32)
// A link counts when its target lies inside a searched folder; one that
// leads outside is passed over and named, unless links are followed.
TEST_F(MapImagesTest, FollowsLinksOnlyInsideTheSearchedFoldersUnlessAsked) {
  Write(root_ / "maps" / "IN.PNG", SmallPng());
  Write(root_ / "elsewhere" / "SECRET.PNG", SmallPng());
  fs::create_symlink(root_ / "maps" / "IN.PNG", root_ / "lib" / "TOMAPS.PNG");
  fs::create_symlink(root_ / "elsewhere" / "SECRET.PNG", root_ / "lib" / "OUT.PNG");
  fs::create_symlink("../elsewhere/SECRET.PNG", root_ / "maps" / "REL.PNG");
  struct Case {
    const char* name;
    bool followLinks;
    MapImage::State state;
  };
  const Case cases[] = {
      {"TOMAPS.PNG", false, MapImage::kFound}, {"OUT.PNG", false, MapImage::kRefused},
      {"REL.PNG", false, MapImage::kRefused},  {"OUT.PNG", true, MapImage::kFound},
      {"REL.PNG", true, MapImage::kFound},     {"IN.PNG", false, MapImage::kFound},
  };
  for (const Case& c : cases) {
    MapImages images(Library(), MapSearch{{root_ / "maps"}, c.followLinks});
    const MapImage found = images.Decoded(c.name);
    EXPECT_EQ(found.state, c.state) << c.name << " " << c.followLinks << ": " << found.refusal;
    EXPECT_EQ(found.image != nullptr, c.state == MapImage::kFound) << c.name;
    if (c.state == MapImage::kRefused) {
      EXPECT_NE(found.refusal.find("--follow-links"), std::string::npos) << found.refusal;
      EXPECT_EQ(images.Lookup().Find(c.name), std::nullopt) << c.name;
    }
  }
  // Without --maps the maps folder is outside too.
  MapImages besideOnly(Library(), {});
  EXPECT_EQ(besideOnly.Checked("TOMAPS.PNG").state, MapImage::kRefused);
}

TEST_F(MapImagesTest, AFifoInAFilesPlaceIsRefusedWithoutWaiting) {
  ASSERT_EQ(::mkfifo((root_ / "lib" / "F.PNG").c_str(), 0600), 0);
  MapImages images(Library(), {});
  EXPECT_EQ(images.Decoded("F.PNG").state, MapImage::kNotFound);
}
#endif

TEST(MapWarning, NamesTheMaterialTheFieldAndTheFile) {
  const WarningText missing = MapWarning({3, "OAK FLOOR", "texture1"}, "OAK_FLR.GIF");
  EXPECT_EQ(missing.text, "material 3 \"OAK FLOOR\": texture1: map file \"OAK_FLR.GIF\" not found");
  EXPECT_EQ(missing.kind, WarningKind::kMapNotFound);
  // A refusal that itself ends in the missing wording is still a refusal.
  const WarningText refused = MapWarning({3, "OAK FLOOR", "bumpMap"}, "B.PNG", "a part not found");
  EXPECT_EQ(refused.text,
            "material 3 \"OAK FLOOR\": bumpMap: map file \"B.PNG\" refused: a part not found");
  EXPECT_EQ(refused.kind, WarningKind::kMapUnusable);
  EXPECT_EQ(MapFileMessage("B.PNG", "empty file"), "map file \"B.PNG\" refused: empty file");
  using S = MapStep;
  struct Case {
    int32_t number;
    std::vector<MapStep> steps;
    std::string_view field;
  };
  const std::vector<Case> cases = {
      {1, {}, "texture1"},
      {1, {{S::kComposite, 0}}, "texture1"},
      {1, {{S::kComposite, 1}}, "texture2"},
      {1, {{S::kComposite, 1}, {S::kMask, 1}}, "texture2Mask"},
      {1, {{S::kComposite, 0}, {S::kMask, 0}, {S::kOther, 0}}, "texture1"},
      {8, {{S::kMask, 1}}, "bumpMask"},
      {2, {{S::kOther, 2}}, "specularMap"},
      {9, {}, "reflectionMap"},
      {4, {}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MapFieldName(c.number, c.steps), c.field) << c.field;
}

}  // namespace
