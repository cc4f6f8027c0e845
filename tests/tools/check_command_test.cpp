// `mli check`: only problems, one line each, then the summary; textures
// looked up beside the input and in --maps folders.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/image_files.h"
#include "tests/tools/run_mli.h"

using namespace chunkwriter;

namespace {

Bytes Name(const char* name) {
  return ChunkBytes(0xA000, {Str(name)});
}
Bytes Percent(uint16_t block, uint16_t percent) {
  return ChunkBytes(block, {ChunkBytes(0x0030, {U16(percent)})});
}
Bytes Map(uint16_t block, const char* file, uint16_t percent) {
  return ChunkBytes(block, {ChunkBytes(0x0030, {U16(percent)}), ChunkBytes(0xA300, {Str(file)})});
}

// A real image, whatever its name says: check reads the file's header.
void Touch(const std::filesystem::path& path) {
  const Bytes png = imagefiles::Png(2, 2);
  // Binary mode keeps Windows from changing line-feed bytes. The temporary stream closes at the
  // end of the statement, before check runs.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

TEST(CheckCommand, PrintsOnlyProblemsThenTheSummary) {
  // GOOD names its map with a folder and in capitals, yet the file beside the library is wood.gif:
  // the last part of the path is looked up, in any case. BAD gathers three faults: 150 %, an
  // amount without a file name, and a missing file. EXTRA's map lies in the --maps folder alone.
  const Bytes library = ChunkBytes(
      0x3DAA,
      {ChunkBytes(0xAFFF, {Name("GOOD"), Percent(0xA040, 50), Map(0xA200, "C:\\WOOD.GIF", 100)}),
       ChunkBytes(0xAFFF, {Name("BAD"), Percent(0xA040, 150), Percent(0xA050, 40),
                           ChunkBytes(0xA08A), Map(0xA230, "", 30), Map(0xA210, "GONE.GIF", 100),
                           Map(0xA33A, "NOISE.SXP", 100)}),
       ChunkBytes(0xAFFF, {Name("EXTRA"), Map(0xA204, "SPEC.PNG", 100)})});
  TempFile file(library);
  Touch(std::filesystem::path(file.dir()) / "wood.gif");
  const TempFile maps({}, "SPEC.png");
  Touch(maps.path());

  const MliRun run = RunMli({"check", file.path(), "--maps", maps.dir()});
  EXPECT_EQ(run.status, 1);
  const std::string prefix = file.path() + ": material 1 \"BAD\": ";
  // The whole output is compared, so a line for GOOD or EXTRA would fail the test.
  EXPECT_EQ(run.out, prefix + "shininess: 150 % is outside 0 to 100 %\n" + prefix +
                         "bumpMap: has an amount of 30 % but no file name\n" + prefix +
                         "opacityMap: map file \"GONE.GIF\" not found\n")
      << "a negative transparency is valid; procedural maps are no files";
  // Three lines, but one file with problems: the summary counts files.
  EXPECT_EQ(run.err, "mli: 1 file read, 3 materials, 1 file with problems\n");

  // Without --maps, EXTRA's map is missing too; -q drops the summary, so stderr stays empty.
  const MliRun withoutMaps = RunMli({"check", file.path(), "-q"});
  EXPECT_NE(
      withoutMaps.out.find("material 2 \"EXTRA\": specularMap: map file \"SPEC.PNG\" not found"),
      std::string::npos)
      << withoutMaps.out;
  EXPECT_EQ(withoutMaps.err, "");

  const MliRun json = RunMli({"check", file.path(), "--maps", maps.dir(), "--json"});
  const auto document = json.Json();
  EXPECT_EQ(document["format"], "mli-check/2");
  EXPECT_EQ(document["materialCount"], 3);
  // ASSERT, since the next lines index the third entry, which holds the missing map.
  ASSERT_EQ(document["problems"].size(), 3u);
  EXPECT_EQ(document["problems"][2]["kind"], "texture");
  EXPECT_EQ(document["problems"][2]["field"], "opacityMap");
}

// Plain names take a quicker way into the line than names that need
// escaping or a Latin-1 byte read as UTF-8: both must give the same form.
TEST(CheckCommand, MissingMapLinesEscapeNamesAsEveryLineDoes) {
  // None of the maps exists, so each gives a line. The byte 0xC9 is no valid UTF-8 where it
  // stands, so it is read as Latin-1 and written as 0xC3 0x89; the tab and the bell become \x09
  // and \x07.
  const Bytes library =
      ChunkBytes(0x3DAA, {ChunkBytes(0xAFFF, {Name("TAB\tMAT"), Map(0xA200, "PLAIN.GIF", 100),
                                              Map(0xA230, "CAF\xC9.GIF", 50)}),
                          ChunkBytes(0xAFFF, {Name("CAF\xC9"), Map(0xA200, "BELL\a.GIF", 100)})});
  const TempFile file(library);
  const MliRun run = RunMli({"check", file.path(), "-q"});
  EXPECT_EQ(run.status, 1);
  const std::string first = file.path() + ": material 0 \"TAB\\x09MAT\": ";
  const std::string second = file.path() + ": material 1 \"CAF\xC3\x89\": ";
  EXPECT_EQ(run.out, first + "texture1: map file \"PLAIN.GIF\" not found\n" + first +
                         "bumpMap: map file \"CAF\xC3\x89.GIF\" not found\n" + second +
                         "texture1: map file \"BELL\\x07.GIF\" not found\n");
}

TEST(CheckCommand, ErrorsAndDataAfterTheRootAreProblemsToo) {
  const Bytes clean = ChunkBytes(0x3DAA, {ChunkBytes(0xAFFF, {Name("A")})});
  Bytes trailing = clean;
  // The root's length does not cover these three bytes.
  trailing.insert(trailing.end(), {1, 2, 3});
  Bytes cut = clean;
  // The two bytes lost belong to the name chunk, whose length still promises them, so reading
  // fails at the end of the file, which is the offset expected below.
  cut.resize(cut.size() - 2);
  TempFile a(clean, "a.mli");
  const std::string dir = a.dir();
  auto write = [&](const char* name, const Bytes& bytes) {
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  };
  write("b.mli", trailing);
  write("c.mli", cut);
  // Given the folder, check reads all three files; a.mli has no problems and so no line.
  const MliRun run = RunMli({"check", dir});
  EXPECT_EQ(run.status, 1);
  // Files found in a folder are named with the system's separator.
  const auto in = [&](const char* name) { return (std::filesystem::path(dir) / name).string(); };
  // The stray bytes are worded as a warning but still count as a problem. An error raised several
  // times takes one line with its count.
  EXPECT_EQ(run.out, in("b.mli") + ": warning: 3 bytes after the root chunk, at offset " +
                         std::to_string(clean.size()) + ", are not read\n" + in("c.mli") +
                         ": could not be read (at offset " + std::to_string(cut.size()) +
                         " in chunk 0xA000 MATERIAL_NAME)\n"
                         "  ERR_READING_FILE: Error occured while reading file\n"
                         "  ERR_READING_DATABASE: Error occured while reading database (3 times)\n"
                         "  ERR_CREATING_DATABASE: Error occured while creating database\n")
      << run.out;
  // Two materials: one each from a.mli and b.mli, and none from c.mli.
  EXPECT_EQ(run.err, "mli: 3 files read, 2 materials, 2 files with problems\n");

  const MliRun good = RunMli({"check", dir + "/a.mli"});
  EXPECT_EQ(good.status, 0);
  EXPECT_EQ(good.out, "");
}

#if !defined(_WIN32)
// A map that is a symbolic link counts when its target lies inside a
// searched folder (the library's, or a --maps folder); else it is reported
// as refused, naming --follow-links, which makes it count.
TEST(CheckCommand, MapLinksCountOnlyInsideTheSearchedFoldersUnlessFollowed) {
  const Bytes library =
      ChunkBytes(0x3DAA, {ChunkBytes(0xAFFF, {Name("LINKED"), Map(0xA200, "T.GIF", 100)})});
  TempFile file(library);
  const std::filesystem::path lib(file.dir());
  // Both images are real and readable, so what decides between counting and refusal is where the
  // link's target lies.
  const TempFile maps({}, "REAL.GIF");
  const TempFile outside({}, "SECRET.GIF");
  Touch(maps.path());
  Touch(outside.path());
  struct Case {
    const char* target;
    bool withMaps, followLinks;
    int status;
  };
  // The same link into the maps folder counts with --maps and is refused without it, while
  // --follow-links lets in the one to the outside folder. Neither option helps a link to a missing
  // file.
  const Case cases[] = {
      {"maps", true, false, 0},   {"maps", false, false, 1}, {"outside", true, false, 1},
      {"outside", true, true, 0}, {"broken", true, true, 1},
  };
  for (const Case& c : cases) {
    // remove() takes away the link and not its target, so the images last for later rounds;
    // without it create_symlink would fail on the name already there. In the first round nothing
    // is there, which remove() reports without throwing.
    std::filesystem::remove(lib / "T.GIF");
    const std::string target = std::string(c.target) == "maps"      ? maps.path()
                               : std::string(c.target) == "outside" ? outside.path()
                                                                    : file.dir() + "/nothing";
    std::filesystem::create_symlink(target, lib / "T.GIF");
    std::vector<std::string> args = {"check", file.path()};
    if (c.withMaps) args.insert(args.end(), {"--maps", maps.dir()});
    if (c.followLinks) args.push_back("--follow-links");
    const MliRun run = RunMli(args);
    const std::string line = file.path() + ": material 0 \"LINKED\": texture1: map file \"T.GIF\" ";
    EXPECT_EQ(run.status, c.status) << c.target << " " << c.withMaps << c.followLinks << run.out;
    if (c.status == 0) {
      EXPECT_EQ(run.out, "") << c.target;
    } else if (std::string(c.target) == "broken") {
      EXPECT_EQ(run.out, line + "not found\n");
    } else {
      EXPECT_EQ(run.out, line +
                             "refused: a symbolic link to a file outside the searched folders "
                             "(--follow-links follows it)\n");
    }
  }
}
#endif

TEST(CheckCommand, AMapsFolderThatDoesNotExistIsAWarning) {
  // The material has no maps, so the missing folder does no harm and the status stays 0.
  const Bytes library = ChunkBytes(0x3DAA, {ChunkBytes(0xAFFF, {Name("PLAIN")})});
  TempFile file(library);
  // -q drops the summary but not this warning, so stderr can be compared whole.
  const MliRun run = RunMli({"check", file.path(), "--maps", file.dir() + "/none", "-q"});
  EXPECT_EQ(run.status, 0);
  // The folder is quoted, so the backslashes of a Windows path are escaped.
  std::string quoted;
  for (const char c : file.dir()) quoted += c == '\\' ? std::string("\\\\") : std::string(1, c);
  EXPECT_EQ(run.err, "mli: warning: --maps folder \"" + quoted +
                         "/none\" does not exist; its maps will not be found\n");
}

}  // namespace
