// `mli preview` end to end: the sample's sheet against its committed
// reference image, the outputs for several files, selection, the page of
// several libraries, warnings folded into counts, and the refusals (a huge
// --size, a sheet too large, a file that cannot be read).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "preview/sheet.h"
#include "tests/materials/material_fixture.h"
#include "tests/tools/run_mli.h"
#include "textures/texture_image.h"

namespace {

namespace fs = std::filesystem;

// The ternary calls getenv before main runs and falls back to the working directory, so without
// MLI_SOURCE_DIR the tests must start in the source root. kSample and kReference are built from
// this path and must stay below it, since constants of one file are initialised in the order they
// are written.
const fs::path kSource = std::getenv("MLI_SOURCE_DIR") ? std::getenv("MLI_SOURCE_DIR") : ".";
const fs::path kSample = kSource / "examples" / "sample.mli";
const fs::path kReference = kSource / "tests" / "preview" / "reference" / "sample-sheet.png";

class PreviewCommand : public testing::Test {
 protected:
  fs::path Out(const std::string& name) const { return fs::path(temp_.dir()) / name; }
  // Only the folder of this temporary file is used, as the place for whatever a test writes or
  // asks the tool to write. GoogleTest builds a new fixture object for each test, so every test
  // gets its own member.
  chunkwriter::TempFile temp_{{}, "unused"};
};

// A file that cannot be opened gives an empty vector here instead of an exception. EXPECT is used
// because ASSERT needs a function returning void, so after a failed decode the caller goes on with
// whatever image the load holds.
TextureImage LoadPng(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  TextureLoad load = DecodeTextureImage(bytes);
  EXPECT_TRUE(load.ok) << file << ": " << load.error;
  // The move is spelled out because a member of a local object would otherwise be copied, pixels
  // and all.
  return std::move(load.image);
}

// The share of pixels whose channels differ by more than two levels.
double DifferingShare(const TextureImage& a, const TextureImage& b) {
  // The loop is bounded by the first image alone, so the second must hold at least as many bytes;
  // the caller asserts equal width and height first. An empty first image gives 0 / 0, which is
  // NaN, and NaN fails the EXPECT_LE on the result.
  std::size_t differing = 0;
  for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
    bool differs = false;
    for (std::size_t k = 0; k < 4; ++k)
      differs = differs || std::abs(a.rgba[i + k] - b.rgba[i + k]) > 2;
    // A pixel counts once however many of its channels differ: (10, 10, 10, 255) against (13, 14,
    // 10, 255) adds 1, while (12, 12, 12, 255) adds nothing, as a difference of two is still
    // allowed.
    differing += differs ? 1 : 0;
  }
  return static_cast<double>(differing) / static_cast<double>(a.rgba.size() / 4);
}

// A library of `count` materials whose texture files are all missing.
void WriteMissingMapsLibrary(const fs::path& file, int count) {
  std::vector<chunkwriter::Bytes> entries;
  for (int i = 0; i < count; ++i) {
    // Appended piece by piece: GCC 12 at -O3 misreports `"M" + std::string`.
    std::string name = "M", map = "GONE";
    // The index goes into both the material name and the file name, so material 9 is M9 with the
    // map GONE9.GIF. The tests rely on that pairing to recognise a single warning.
    name += std::to_string(i);
    map += std::to_string(i);
    map += ".GIF";
    entries.push_back(materialtest::Entry(
        {materialtest::Name(name),
         materialtest::Tag(0xA200, {materialtest::IntPercent(50), materialtest::MapName(map)})}));
  }
  const chunkwriter::Bytes bytes = materialtest::Library(entries);
  // The stream is a temporary that is destroyed at the end of the statement, which flushes and
  // closes the file before the tool is started on it.
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// How many warnings of one kind are printed in full before the rest become a count. It is a size_t
// so that it compares with the result of Count without mixing signs.
constexpr std::size_t kWarningsShown = 10;

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa". An empty piece would be found at every position and give the length of the
// text plus one.
std::size_t Count(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++count;
  return count;
}

TEST_F(PreviewCommand, SampleSheetMatchesTheReferenceImage) {
  const MliRun run = RunMli({"preview", kSample.string(), "-o", Out("sheet.png").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");  // every texture file of the sample is found beside it
  // In update mode the new sheet replaces the reference before either is loaded, so the comparison
  // below then compares a file with its own copy and passes. The status assertion above keeps a
  // failed run from overwriting the reference, and overwrite_existing is needed because copy_file
  // otherwise fails on an existing target.
  if (std::getenv("MLI_UPDATE_REFERENCE") != nullptr) {
    fs::copy_file(Out("sheet.png"), kReference, fs::copy_options::overwrite_existing);
  }
  const TextureImage got = LoadPng(Out("sheet.png"));
  const TextureImage want = LoadPng(kReference);
  // Both sizes are asserted, not just expected, because DifferingShare indexes the two images with
  // the same offsets.
  ASSERT_EQ(got.width, want.width);
  ASSERT_EQ(got.height, want.height);
  // One pixel in a hundred may differ by more than two levels: in a sheet of 200,000 pixels, up to
  // 2,000.
  EXPECT_LE(DifferingShare(got, want), 0.01)
      << "the sample's sheet changed; if that is intended, rerun this test with "
         "MLI_UPDATE_REFERENCE=1 and commit the new reference with the change";
}

TEST_F(PreviewCommand, MissingTexturesAreWarningsOfTheChosenMaterials) {
  // The sample alone, without its texture files.
  fs::copy_file(kSample, Out("alone.mli"));
  // One material is chosen by its index and the other by a pattern on its name, which covers both
  // forms of --select in one run.
  const MliRun run = RunMli({"preview", Out("alone.mli").string(), "--select", "0", "--select",
                             "*GLASS", "-o", Out("chosen.png").string(), "--size", "32"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Materials are numbered from 0 by their place in the library, not by their place in the
  // selection: this one is still material 2 although only two were chosen.
  EXPECT_NE(run.err.find("alone.mli: warning: material 2 \"STAINED GLASS\": opacityMap: map file "
                         "\"LEADING.GIF\" not found"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("OAK FLOOR"), std::string::npos) << run.err;
  // Two swatches, in one row.
  const SheetLayout two = LayOutSheet({{"alone.mli", std::vector<SwatchMaterial>(2)}}, {32, 0, 1});
  // The zero in the options leaves the number of columns to the layout, as the command line above
  // does. The materials are default ones, because only their number matters for the size of the
  // sheet.
  EXPECT_EQ(two.columns, 2);
  // The expected height is taken from the layout instead of a fixed number, so a change of margins
  // or headings does not break the test, while an extra row of swatches does.
  EXPECT_EQ(LoadPng(Out("chosen.png")).height, two.height);
}

TEST_F(PreviewCommand, SeveralFilesGiveASheetEachOrOneSheet) {
  const std::string sample = kSample.string();
  fs::copy_file(kSample, Out("other.mli"));
  // With more than one input, -o names a folder, and each sheet in it takes the name of its
  // library with the extension changed to .png.
  MliRun run = RunMli(
      {"preview", sample, Out("other.mli").string(), "-o", Out("sheets").string(), "--size", "32"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::is_regular_file(Out("sheets") / "sample.png"));
  EXPECT_TRUE(fs::is_regular_file(Out("sheets") / "other.png"));
  EXPECT_NE(run.err.find("2 files read, 16 materials, 0 files with problems"), std::string::npos)
      << run.err;
  // Worker processes give the same sheets.
  run = RunMli({"preview", sample, Out("other.mli").string(), "-j", "2", "-o",
                Out("workers").string(), "--size", "32"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The PNG files are compared byte for byte, so work split over processes may change neither the
  // pixels nor the encoding.
  EXPECT_EQ(ReadWholeFile((Out("workers") / "other.png").string()),
            ReadWholeFile((Out("sheets") / "other.png").string()));

  run = RunMli({"preview", sample, Out("other.mli").string(), "--one-sheet", "-o",
                Out("one.png").string(), "--size", "32"});
  ASSERT_EQ(run.status, 0) << run.err;
  const TextureImage one = LoadPng(Out("one.png"));
  const TextureImage single = LoadPng(Out("sheets") / "sample.png");
  // Equal width together with the doubled height below means that the second library is placed
  // under the first and not beside it.
  EXPECT_EQ(one.width, single.width);
  // Two libraries, each under its own heading.
  EXPECT_EQ(one.height, 2 * single.height);
}

TEST_F(PreviewCommand, RefusesWhatItCannotDoWithAClearError) {
  // Each row's arguments are appended to "preview" and the sample's path. Status 2 stands for a
  // command line that is refused; the unreadable file after the loop gives status 1 instead. A
  // message may be just the part of the error text that matters.
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"--size", "100000", "-o", "x.png"}, 2, "--size 100000 is outside 16 to 1024 pixels"},
      {{"--size", "4", "-o", "x.png"}, 2, "--size 4 is outside"},
      {{"--one-sheet"}, 2, "--one-sheet needs -o SHEET.png (or -)"},
      {{"-o", "x.png", "--html", "dir"}, 2, "give either"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"preview", kSample.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const MliRun run = RunMli(args);
    EXPECT_EQ(run.status, c.status) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  const MliRun missing =
      RunMli({"preview", Out("nowhere.mli").string(), "-o", Out("n.png").string()});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("nowhere.mli"), std::string::npos) << missing.err;
  // A failed input must not leave an output file behind that could pass for a finished sheet.
  EXPECT_FALSE(fs::exists(Out("n.png")));
}

TEST_F(PreviewCommand, HtmlPageHasTheIndexAndOneImagePerSwatch) {
  const MliRun run =
      RunMli({"preview", kSample.string(), "--html", Out("page").string(), "--size", "32"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string html = ReadWholeFile(Out("page/index.html").string());
  EXPECT_NE(html.find("<span class=\"name\">GLOW PANEL</span>"), std::string::npos);
  // Swatch files are numbered from 0 with four digits, so 0007 belongs to the eighth and last
  // material of the sample.
  EXPECT_NE(html.find("src=\"swatch-0007.png\""), std::string::npos);
  // The image is exactly as wide as --size asks, with no margin of a sheet cell around it.
  EXPECT_EQ(LoadPng(Out("page") / "swatch-0007.png").width, 32u);
  EXPECT_EQ(html.find("<script"), std::string::npos);
}

TEST_F(PreviewCommand, WarningsOfOneKindFoldIntoACountAndQuietKeepsTheCountAlone) {
  WriteMissingMapsLibrary(Out("gone.mli"), 25);
  MliRun run =
      RunMli({"preview", Out("gone.mli").string(), "-o", Out("a.png").string(), "--size", "16"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The piece stops before the digits, so it matches GONE0 as well as GONE24. The folded line has
  // no "texture1:" in it and is not counted.
  EXPECT_EQ(Count(run.err, "texture1: map file \"GONE"), kWarningsShown) << run.err;
  // With ten warnings shown and numbering from 0, material 9 is the last one printed in full; the
  // other 15 of the 25 go into the count.
  EXPECT_NE(run.err.find("material 9 \"M9\": texture1: map file \"GONE9.GIF\" not found"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("gone.mli: warning: ... and 15 more map files not found\n"),
            std::string::npos)
      << run.err;
  run = RunMli(
      {"preview", Out("gone.mli").string(), "-q", "-o", Out("b.png").string(), "--size", "16"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The whole error output is compared, so -q must leave this one line and nothing else. The count
  // is then all 25 files and not the 15 left over in the run above.
  EXPECT_EQ(run.err, "mli: " + Out("gone.mli").string() + ": warning: 25 map files not found\n");
}

TEST_F(PreviewCommand, SheetTooLargeIsRefusedBeforeAnyTextureWithAHintThatFits) {
  // 80 swatches of 1024 pixels make 9 x 9 cells of about a megapixel.
  WriteMissingMapsLibrary(Out("many.mli"), 80);
  const MliRun run = RunMli(
      {"preview", Out("many.mli").string(), "-o", Out("big.png").string(), "--size", "1024"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("is larger than allowed"), std::string::npos) << run.err;
  // The largest size whose sheet fits, found for this count.
  SheetOptions fitting{0, 0, 1};
  // Walks down from 1024 one pixel at a time and stops at the first size whose layout has no size
  // error, so the hint must name exactly the largest size that fits. At kMinSwatchSize the loop
  // ends without testing that size.
  for (fitting.swatchSize = 1024; fitting.swatchSize > kMinSwatchSize; --fitting.swatchSize) {
    if (SheetSizeError(LayOutSheet(std::vector<std::size_t>{80}, fitting)).empty()) break;
  }
  EXPECT_NE(run.err.find("--size " + std::to_string(fitting.swatchSize) + " fits"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("--select"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("--html"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("not found"), std::string::npos) << "textures were looked up: " << run.err;
  EXPECT_FALSE(fs::exists(Out("big.png")));
  // Libraries that fit alone but not together: the one sheet is refused once.
  WriteMissingMapsLibrary(Out("half.mli"), 50);
  // The same file given twice makes two sections of 50 swatches, which is enough to push the
  // shared sheet over the limit.
  const MliRun both = RunMli({"preview", Out("half.mli").string(), Out("half.mli").string(),
                              "--one-sheet", "-o", Out("both.png").string(), "--size", "1024"});
  EXPECT_EQ(both.status, 1);
  // The error belongs to the shared sheet and not to an input, so it appears once and, as the next
  // check shows, under the name of the output file.
  EXPECT_EQ(Count(both.err, "larger than allowed"), 1u) << both.err;
  EXPECT_NE(both.err.find("both.png: a sheet of"), std::string::npos) << both.err;
  EXPECT_NE(both.err.find("give fewer files per sheet"), std::string::npos) << both.err;
  EXPECT_EQ(both.err.find("not found"), std::string::npos) << both.err;
  EXPECT_FALSE(fs::exists(Out("both.png")));
}

TEST_F(PreviewCommand, PageOfSeveralLibrariesHasASectionEachAndSaysWhichWasDamaged) {
  const std::string sample = ReadWholeFile(kSample.string());
  // The sample must be longer than 100 bytes. The size is unsigned, so for a shorter file the
  // subtraction would wrap and substr would return the whole text uncut.
  std::ofstream(Out("cut.mli"), std::ios::binary) << sample.substr(0, sample.size() - 100);
  std::ofstream(Out("text.mli")) << "not a library";
  fs::copy_file(kSample, Out("other.mli"));
  const MliRun run =
      RunMli({"preview", Out("cut.mli").string(), kSample.string(), Out("text.mli").string(),
              Out("other.mli").string(), "--html", Out("page").string(), "--size", "16"});
  // Two damaged inputs make the run end with status 1, yet the page is still written and read
  // below.
  EXPECT_EQ(run.status, 1) << run.err;
  const std::string html = ReadWholeFile(Out("page/index.html").string());
  // Every input gets a section, even one that cannot be read, and the ids library-0 to library-3
  // follow the order of the command line.
  EXPECT_EQ(Count(html, "<section"), 4u);
  EXPECT_NE(html.find("<h2 id=\"library-0\">cut.mli</h2>\n<p class=\"warning\">could not be "
                      "read cleanly: ERR_"),
            std::string::npos);
  EXPECT_NE(html.find("<h2 id=\"library-2\">text.mli</h2>\n<p class=\"warning\">could not be "
                      "read: "),
            std::string::npos);
  // Swatch images are numbered through the page.
  EXPECT_EQ(Count(html, "<li class=\"swatch\""), 16u);
  // The numbers run on across sections: the eight swatches of the sample take 0 to 7 and those of
  // its copy 8 to 15, so the two damaged files add none.
  EXPECT_NE(html.find("src=\"swatch-0015.png\""), std::string::npos);
  EXPECT_TRUE(fs::is_regular_file(Out("page") / "swatch-0015.png"));
  // The values are labelled for people, not by the host's paths.
  EXPECT_NE(html.find("<th scope=\"row\">texture 1: scale</th><td>4.0 \u00d7 4.0</td>"),
            std::string::npos);
  EXPECT_EQ(html.find("maps.1"), std::string::npos);
}

}  // namespace
