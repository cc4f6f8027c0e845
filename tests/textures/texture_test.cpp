// The texture lookup (names written on other systems, case, search order)
// and the image decoder's limits. The bounds on decoding and the cache are
// in map_images_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "textures/texture_image.h"
#include "textures/texture_lookup.h"
#include "writer/png_writer.h"

namespace {

namespace fs = std::filesystem;

class TextureLookupTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("mli-textures-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "lib");
    fs::create_directories(root_ / "maps");
    Touch(root_ / "lib" / "wood.gif");
    Touch(root_ / "maps" / "Marble.PNG");
    Touch(root_ / "maps" / "wood.gif");
  }
  void TearDown() override { fs::remove_all(root_); }
  static void Touch(const fs::path& file) { std::ofstream(file) << "x"; }

  fs::path root_;
};

TEST(TextureBaseName, TakesTheLastComponentOfAnySystem) {
  EXPECT_EQ(TextureBaseName("D:\\MAPS\\WOOD.GIF"), "WOOD.GIF");
  EXPECT_EQ(TextureBaseName("maps/wood.gif"), "wood.gif");
  EXPECT_EQ(TextureBaseName("C:WOOD.GIF"), "WOOD.GIF");
  EXPECT_EQ(TextureBaseName("WOOD.GIF"), "WOOD.GIF");
  EXPECT_EQ(TextureBaseName("D:\\MAPS\\"), "");
}

TEST_F(TextureLookupTest, LooksBesideTheInputFirstThenInEachFolderIgnoringCase) {
  const TextureLookup lookup(root_ / "lib" / "sample.mli", MapSearch{{root_ / "maps"}});
  EXPECT_EQ(lookup.Find("D:\\MAPS\\WOOD.GIF"), root_ / "lib" / "wood.gif");
  EXPECT_EQ(lookup.Find("marble.png"), root_ / "maps" / "Marble.PNG");
  EXPECT_EQ(lookup.Find("missing.tga"), std::nullopt);
  EXPECT_EQ(lookup.Find(""), std::nullopt);
  EXPECT_EQ(lookup.Find("D:\\..\\"), std::nullopt);
  EXPECT_EQ(lookup.Find(".."), std::nullopt);
}

TEST_F(TextureLookupTest, HasAnswersAsFindDoesAndTheExactNameWinsOverOtherCases) {
#if !defined(_WIN32)  // a case-blind system keeps one of the two names
  Touch(root_ / "maps" / "WOOD.GIF");
#endif
  fs::create_directories(root_ / "maps" / "folder.gif");
  const TextureLookup lookup(root_ / "lib" / "sample.mli", MapSearch{{root_ / "maps"}});
  for (const char* name : {"D:\\MAPS\\WOOD.GIF", "marble.png", "MARBLE.png", "missing.tga", "",
                           "..", "folder.gif", "C:wood.gif"}) {
    EXPECT_EQ(lookup.Has(name), lookup.Find(name).has_value()) << name;
    std::string field(name);
    field.resize(std::max(field.size(), kMapNameField));
    EXPECT_EQ(lookup.HasInField(field.data(), std::strlen(name)), lookup.Has(name)) << name;
  }
  EXPECT_FALSE(lookup.Has("folder.gif"));
#if !defined(_WIN32)
  const TextureLookup mapsOnly(root_ / "maps" / "sample.mli", {});
  EXPECT_EQ(mapsOnly.Find("WOOD.GIF"), root_ / "maps" / "WOOD.GIF");
  EXPECT_EQ(mapsOnly.Find("wood.gif"), root_ / "maps" / "wood.gif");
  EXPECT_TRUE(mapsOnly.Has("Wood.Gif"));
#endif
}

// Names that miss are answered from the folder's listing before any copy
// or hash: a near miss must still miss, and every case of a listed name,
// its first and last letters too, must still be found.
TEST_F(TextureLookupTest, NearMissesMissAndEveryCaseOfAListedNameIsFound) {
  const fs::path folder = root_ / "many";
  fs::create_directories(folder);
  // Appended, not added: GCC 12 sees a false overflow in "t" + std::string.
  const auto name = [](const char* front, int i, const char* back) {
    std::string text = front;
    text.append(std::to_string(i)).append(back);
    return text;
  };
  for (int i = 0; i < 300; ++i) Touch(folder / name("t", i, ".gif"));
  Touch(folder / "a");
  const TextureLookup lookup(folder / "sample.mli", {});
  for (int i = 0; i < 300; ++i) {
    EXPECT_TRUE(lookup.Has(name("T", i, ".GIF"))) << i;
    EXPECT_TRUE(lookup.Has(name("D:\\MAPS\\t", i, ".giF"))) << i;
    EXPECT_FALSE(lookup.Has(name("t", i, ".gi"))) << i;
    EXPECT_FALSE(lookup.Has(name("x", i, ".gif"))) << i;
    EXPECT_FALSE(lookup.Has(name("t", i, "x.gif"))) << i;
  }
  EXPECT_TRUE(lookup.Has("A"));
  EXPECT_FALSE(lookup.Has("b"));
  EXPECT_EQ(lookup.Find("T7.GIF"), folder / "t7.gif");
}

TEST(TextureImage, DecodesWhatItEncodes) {
  const uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 128};
  const std::vector<uint8_t> png = EncodePng(pixels, 2, 2);
  ASSERT_FALSE(png.empty());
  const TextureLoad load = DecodeTextureImage(png);
  ASSERT_TRUE(load.ok) << load.error;
  EXPECT_EQ(load.image.width, 2u);
  EXPECT_EQ(load.image.height, 2u);
  EXPECT_EQ(load.image.format, "png");
  EXPECT_EQ(std::vector<uint8_t>(load.image.rgba.begin(), load.image.rgba.end()),
            std::vector<uint8_t>(pixels, pixels + sizeof pixels));
}

// A baseline JPEG whose scans use a Huffman table the file never defines:
// the decoder reads that table, so its bytes must not be the heap's.
TEST(TextureImage, ADamagedJpegDecodesTheSameWhateverTheHeapHeld) {
  std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
  jpeg.insert(jpeg.end(), 64, 0x01);
  const uint8_t rest[] = {0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x10, 0x00, 0x10, 0x01, 0x01, 0x11,
                          0x00, 0xFF, 0xC4, 0x00, 0x1F, 0x00, 0x00, 0x01, 0x05, 0x01, 0x01, 0x01,
                          0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
                          0x02, 0x03, 0x04, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xDA,
                          0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xDA,
                          0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0xFE, 0x4F, 0xDF, 0xEA,
                          0x00, 0xFC, 0xBF, 0x7F, 0x21, 0x34, 0xEF, 0xFF, 0xD9};
  jpeg.insert(jpeg.end(), std::begin(rest), std::end(rest));
  const auto pixelsOf = [&jpeg] {
    const TextureLoad load = DecodeTextureImage(jpeg);
    return load.ok ? std::vector<uint8_t>(load.image.rgba.begin(), load.image.rgba.end())
                   : std::vector<uint8_t>{};
  };
  const std::vector<uint8_t> first = pixelsOf();
  for (const int fill : {0x00, 0x5A, 0xFF}) {
    // Blocks filled and given back, for the decoder's next allocations to reuse.
    std::vector<std::unique_ptr<uint8_t[]>> blocks;
    for (std::size_t size = 64; size <= 65536; size *= 2) {
      for (int i = 0; i < 4; ++i) {
        blocks.emplace_back(new uint8_t[size]);
        std::memset(blocks.back().get(), fill, size);
      }
    }
    blocks.clear();
    EXPECT_EQ(pixelsOf(), first) << fill;
  }
}

TEST(TextureImage, RefusesHugeClaimedSizesAndJunk) {
  // A GIF header claiming 65535 x 65535 pixels and nothing else.
  const std::vector<uint8_t> hugeGif = {'G',  'I',  'F',  '8', '9', 'a', 0xFF,
                                        0xFF, 0xFF, 0xFF, 0,   0,   0};
  const TextureLoad huge = DecodeTextureImage(hugeGif);
  EXPECT_FALSE(huge.ok);
  EXPECT_NE(huge.error.find("larger than"), std::string::npos) << huge.error;
  // A run-length HDR row of 8 pixels whose data ends after two runs.
  const std::string cutHdr = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 8\n";
  std::vector<uint8_t> cut(cutHdr.begin(), cutHdr.end());
  cut.insert(cut.end(), {2, 2, 0, 8, 0x88, 0x40, 0x07, 0x00, 0x40, 0x88, 0x80});
  const TextureLoad cutLoad = DecodeTextureImage(cut);
  EXPECT_FALSE(cutLoad.ok);
  EXPECT_EQ(cutLoad.error, "damaged HDR (its run-length data ends inside a row)");
  const std::vector<uint8_t> junkBytes = {1, 2, 3, 4, 5};
  const TextureLoad junk = DecodeTextureImage(junkBytes);
  EXPECT_FALSE(junk.ok);
  EXPECT_FALSE(junk.error.empty());
  EXPECT_FALSE(DecodeTextureImage(std::vector<uint8_t>{}).ok);
}

}  // namespace
