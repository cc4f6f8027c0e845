// Sheets: the same bytes whatever the number of threads, a layout that
// keeps the order of the libraries and their materials, and every file of
// the fuzz corpus through the whole preview without a crash.
#include <gtest/gtest.h>

#include <filesystem>

#include "preview/sheet.h"
#include "tests/preview/preview_fixture.h"

namespace previewtest {
namespace {

std::vector<SheetSection> SmallLibrarySections() {
  std::vector<Bytes> entries;
  for (int i = 0; i < 11; ++i) {
    std::string name = "M";  // appended: GCC 12 at -O3 misreports "M" + std::string
    name += std::to_string(i);
    entries.push_back(Matte(name, static_cast<uint8_t>(20 * i), 100,
                            static_cast<uint8_t>(200 - 15 * i),
                            {Percent(0xA050, static_cast<int16_t>(7 * i))}));
  }
  const PreviewLibraryFiles files(Library(entries));
  return {SheetSection{"first.mli", files.Import().materials}, SheetSection{"second.mli", {}}};
}

TEST(Sheet, SameBytesWhateverTheThreadCount) {
  const std::vector<SheetSection> sections = SmallLibrarySections();
  ASSERT_EQ(sections[0].materials.size(), 11u);
  const Image one = RenderSheet(sections, {48, 3, 1});
  for (const unsigned threads : {2u, 4u, 7u}) {
    EXPECT_EQ(RenderSheet(sections, {48, 3, threads}).pixels, one.pixels) << threads;
  }
  const std::vector<Image> swatches = RenderSwatches(sections[0].materials, 48, 5);
  ASSERT_EQ(swatches.size(), 11u);
  EXPECT_EQ(swatches[4].pixels, RenderSwatches({sections[0].materials[4]}, 48, 1)[0].pixels);
}

TEST(Sheet, LayoutHasARowPerColumnsOfSwatchesAndAHeadingPerLibrary) {
  const SheetLayout layout = LayOutSheet(SmallLibrarySections(), {48, 3, 1});
  EXPECT_EQ(layout.columns, 3);
  ASSERT_EQ(layout.sectionTops.size(), 2u);
  // Eleven swatches in rows of three: four rows before the second heading.
  EXPECT_EQ(layout.sectionTops[1],
            static_cast<uint32_t>(layout.headingHeight + 4 * layout.cellHeight));
  EXPECT_EQ(layout.height, layout.sectionTops[1] +
                               static_cast<uint32_t>(layout.headingHeight + layout.cellHeight));
  EXPECT_TRUE(SheetSizeError(layout).empty());
  SheetLayout huge = layout;
  huge.height = 70000;
  EXPECT_NE(SheetSizeError(huge).find("larger than allowed"), std::string::npos);
}

TEST(Sheet, FuzzCorpusPreviewsWithoutCrashing) {
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(MLI_FUZZ_CORPUS)) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().string());
    const ImportedSwatches imported = ImportSwatches(entry.path());
    const std::vector<SheetSection> sections{
        {entry.path().filename().string(), imported.materials}};
    const SheetLayout layout = LayOutSheet(sections, {24, 0, 2});
    ASSERT_TRUE(SheetSizeError(layout).empty());
    const Image sheet = RenderSheet(sections, {24, 0, 2});
    EXPECT_EQ(sheet.pixels.size(), static_cast<std::size_t>(layout.width) * layout.height * 4);
    ++files;
  }
  EXPECT_GT(files, 10u);
}

}  // namespace
}  // namespace previewtest
