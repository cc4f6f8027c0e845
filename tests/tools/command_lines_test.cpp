// What the tool says, as a table of command lines run on the sample, a
// damaged copy of it and standard input: the exit status, what stdout and
// stderr must hold, and what they must never hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "tests/tools/run_mli.h"

namespace {

// Members from out onward have defaults, so a row may stop after its status. The texts of out and
// err may hold the placeholders too, but those of never are searched for as they stand.
struct Row {
  const char* what;
  std::vector<std::string> args;  // {SAMPLE}, {SCENE}, {DAMAGED}, {OUT}: the fixture's paths
  int status;
  std::vector<std::string> out = {};    // texts stdout holds
  std::vector<std::string> err = {};    // texts stderr holds
  std::vector<std::string> never = {};  // texts neither holds
  std::string before = {};              // shell text before the command (a pipe into it)
};

// GoogleTest builds a new fixture for each test, so the damaged copy and the mixed folder are made
// anew each time. RunRows() carries the tables: it fills in the paths, runs a row's command and
// checks its status and texts.
class CommandLines : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string bytes = ReadWholeFile(Sample());
    // Cut inside the third material entry: loading fails there.
    chunkwriter::Bytes cut(bytes.begin(), bytes.begin() + 700);
    // In the sample the second entry starts at 177 and is 289 bytes long, so the third starts at
    // 466 and byte 700 falls inside it.
    damaged_.Write(cut);
    // A folder of mixed files: chunk files under any name, and others.
    const std::filesystem::path mixed = Expand("{MIXED}");
    std::filesystem::create_directories(mixed / "sub");
    std::filesystem::copy_file(Sample(), mixed / "a.mli");
    std::filesystem::copy_file(Example("sample_scene.scn"), mixed / "scene.scn");
    std::filesystem::copy_file(Example("BRICK.GIF"), mixed / "BRICK.GIF");
    // A text that starts with MM, the bytes 0x4D 0x4D, must still be skipped: with BRICK.GIF it
    // makes the 2 files counted as no chunk files.
    std::ofstream(mixed / "notes.txt") << "MM is no root\n";
    // One level down, so reached with -r alone, and with its extension in capitals, unlike a.mli,
    // so that --ext has to match in any case.
    std::ofstream(mixed / "sub" / "cut.MLI", std::ios::binary)
        .write(reinterpret_cast<const char*>(cut.data()), static_cast<std::streamsize>(cut.size()));
  }

  // Appended piece by piece: GCC 12 at -O3 misreports a chain of `+`.
  static std::string Example(const char* name) {
    std::string path = MLI_SOURCE_DIR;
    path += "/examples/";
    path += name;
    return path;
  }
  static std::string Sample() { return Example("sample.mli"); }

  std::string Expand(const std::string& text) const {
    std::string out = text;
    const std::pair<const char*, std::string> names[] = {{"{SAMPLE}", Sample()},
                                                         {"{SCENE}", Example("sample_scene.scn")},
                                                         {"{DAMAGED}", damaged_.path()},
                                                         {"{OUT}", damaged_.dir() + "/out"},
                                                         {"{MIXED}", damaged_.dir() + "/mixed"}};
    for (const auto& [name, value] : names) {
      // Replaces until the name is gone, so a path must not hold its own placeholder, or this
      // would not end.
      for (std::size_t at; (at = out.find(name)) != std::string::npos;) {
        out.replace(at, std::strlen(name), value);
      }
    }
    return out;
  }

  void RunRows(const std::vector<Row>& rows) const {
    for (const Row& row : rows) {
#if defined(_WIN32)
      if (!row.before.empty()) continue;  // needs a POSIX shell's pipe
#endif
      std::vector<std::string> args;
      for (const std::string& arg : row.args) args.push_back(Expand(arg));
      const MliRun run = RunMli(args, Expand(row.before));
      // EXPECT lets the remaining rows run after a failure, and row.what tells which one failed.
      EXPECT_EQ(run.status, row.status) << row.what << "\n" << run.err;
      for (const std::string& text : row.out) {
        EXPECT_NE(run.out.find(Expand(text)), std::string::npos) << row.what << ": " << text << "\n"
                                                                 << run.out;
      }
      for (const std::string& text : row.err) {
        EXPECT_NE(run.err.find(Expand(text)), std::string::npos) << row.what << ": " << text << "\n"
                                                                 << run.err;
      }
      for (const std::string& text : row.never) {
        EXPECT_EQ(run.out.find(text), std::string::npos) << row.what << ": " << text;
        EXPECT_EQ(run.err.find(text), std::string::npos) << row.what << ": " << text;
      }
    }
  }

  // Starts empty; SetUp() fills it. Its folder also holds {OUT} and {MIXED}.
  chunkwriter::TempFile damaged_{{}, "damaged.mli"};
};

TEST_F(CommandLines, SelectionReportsWhatItChoseAndNamesAChoiceThatMatchesNothing) {
  const std::string none = "--select \"RED\" matches no material (the file has 8 materials";
  // A plain choice has to match a whole name, so RED does not choose RED PLASTIC, and `red*` fails
  // under --case-sensitive because the name is in capitals. When one choice matches and another
  // does not, the chosen material is still printed but the status is 1. In the dump row, `position
  // 6` would be the first entry, which was not chosen.
  RunRows({
      {"materials, in any case",
       {"materials", "{SAMPLE}", "--select", "red plastic"},
       0,
       {"material 0: \"RED PLASTIC\""},
       {"{SAMPLE}: --select chose 1 of 8 materials\n"}},
      {"materials, exact case",
       {"materials", "{SAMPLE}", "--select", "red*", "--case-sensitive"},
       1,
       {},
       {"--select \"red*\" matches no material"}},
      {"materials, a name that is no whole name",
       {"materials", "{SAMPLE}", "--select", "RED"},
       1,
       {},
       {none}},
      {"materials, out of range",
       {"materials", "{SAMPLE}", "--select", "99"},
       1,
       {},
       {"--select \"99\" matches no material (the file has 8 materials, indexes 0 to 7)"}},
      {"one choice of two matches",
       {"materials", "{SAMPLE}", "--select", "0", "--select", "RED"},
       1,
       {"material 0:"},
       {none, "chose 1 of 8 materials"}},
      {"materials from standard input",
       {"materials", "-", "--select", "*glass*"},
       0,
       {"\"STAINED GLASS\""},
       {"-: --select chose 1 of 8 materials"},
       {},
       "cat {SAMPLE} |"},
      {"check", {"check", "{SAMPLE}", "--select", "RED"}, 1, {}, {none}},
      {"check, chosen",
       {"check", "{SAMPLE}", "--select", "1"},
       0,
       {},
       {"--select chose 1 of 8 materials", "1 file read, 1 material, 0 files with problems"}},
      {"dump", {"dump", "{SAMPLE}", "--select", "RED"}, 1, {}, {none}},
      {"dump, chosen",
       {"dump", "{SAMPLE}", "--select", "oak floor", "--depth", "1"},
       0,
       {"  0xAFFF MATERIAL_ENTRY  length 289  position 177\n"},
       {"chose 1 of 8"},
       {"position 6\n"}},
      {"export writes nothing",
       {"export", "{SAMPLE}", "-o", "{OUT}.glb", "--select", "RED"},
       1,
       {},
       {none}},
      {"preview writes nothing",
       {"preview", "{SAMPLE}", "-o", "{OUT}.png", "--select", "RED"},
       1,
       {},
       {none}},
      {"a damaged file says its errors, not the selection",
       {"materials", "{DAMAGED}", "--select", "RED"},
       1,
       {},
       {"could not be read"},
       {"matches no material"}},
  });
  // A refused selection must stop before the output file is created, not leave an empty one.
  EXPECT_FALSE(std::filesystem::exists(Expand("{OUT}.glb")));
  EXPECT_FALSE(std::filesystem::exists(Expand("{OUT}.png")));
}

TEST_F(CommandLines, OptionValuesAreRefusedInPlainWordsWithStatusTwo) {
  // Cut to 16 bits, 0x1AFFF would be 0xAFFF, a tag the sample does hold, so it has to be refused
  // and not shortened. `-1` must reach --depth as its value and not be taken for an option.
  RunRows({
      {"a tag beyond 16 bits",
       {"dump", "{SAMPLE}", "--tag", "0x1AFFF"},
       2,
       {},
       {"--tag: not a tag: 0x1AFFF (tags are 16-bit, 0x0000 to 0xFFFF)"}},
      {"a tag name in any case",
       {"dump", "{SAMPLE}", "--tag", "map_options"},
       0,
       {"0xA351 MAP_OPTIONS  length 8  position 378\n"}},
      {"a negative depth",
       {"dump", "{SAMPLE}", "--depth", "-1"},
       2,
       {},
       {"--depth: must be a whole number, 0 or more, not -1"},
       {"179769"}},
      {"no worker", {"materials", "{SAMPLE}", "-j", "0"}, 2, {}, {"--jobs"}, {"179769"}},
  });
}

TEST_F(CommandLines, DumpNamesTheTagsTheCodecKnows) {
  // A tag with a name shows it; the one without shows its record type in brackets or, with --data,
  // at the end of the line beside the value. Its length of 10 is a 6-byte chunk header and a
  // 4-byte integer.
  RunRows({
      {"scene geometry by name, other records by their type",
       {"dump", "{SCENE}"},
       0,
       {"  0x0002 (Int32Data)  length 10  position 6\n", " 0x4000 NAMED_OBJECT  length ",
        " 0x4100 TRIANGLE_MESH  length ", " 0x4110 POINTS  length ", " 0x4120 FACES  length "}},
      {"the record type once with --data",
       {"dump", "{SCENE}", "--data", "--depth", "1"},
       0,
       {"  0x0002  length 10  position 6  Int32Data  Value=3\n"}},
  });
}

TEST_F(CommandLines, FoldersGiveEveryChunkFileAndCountTheOthers) {
  // Without -r the folder gives a.mli and scene.scn, 8 + 3 = 11 materials. With -r, sub/cut.MLI
  // comes in and makes the status 1. `--ext MLI` takes a.mli and cut.MLI, hence 2 files and 1 with
  // problems. The extension works with or without its dot, and one that no file has is an error
  // rather than an empty success.
  RunRows({
      {"every chunk file, under any name",
       {"materials", "{MIXED}"},
       0,
       {"a.mli: 8 materials\n", "scene.scn: 3 materials\n"},
       {"mli: 2 files read, 11 materials, 0 files with problems, 2 files skipped as no chunk "
        "files\n"},
       {"notes.txt", "BRICK.GIF:"}},
      {"every level", {"check", "-r", "-q", "{MIXED}"}, 1, {"cut.MLI: could not be read"}},
      {"narrowed by extension, in any case",
       {"dump", "-r", "--ext", "MLI", "--depth", "0", "{MIXED}"},
       1,
       {"0x3DAA MATERIAL_LIBRARY_ROOT  length 2136"},
       {"mli: 2 files read, 0 materials, 1 file with problems\n"},
       {"scene.scn"}},
      {"two extensions",
       {"materials", "--ext", "scn", "--ext", ".mli", "{MIXED}"},
       0,
       {"a.mli: 8 materials\n", "scene.scn: 3 materials\n"}},
      {"an extension no file has",
       {"materials", "--ext", "xyz", "{MIXED}"},
       1,
       {},
       {"no chunk files (library, scene or project files) with the extension xyz in it"}},
  });
}

TEST_F(CommandLines, RecoverMarksWhatWasNotRead) {
  // The cut at byte 700 lies in the third material, so that one is still printed, with the fields
  // the reader had not come to named; the status stays 1.
  RunRows({
      {"text",
       {"materials", "--recover", "{DAMAGED}"},
       1,
       {"material 2: \"STAINED GLASS\"\n",
        "  (not read)           useReflectionBlur, selfIlluminated, wireInUnits, faceMap, soften, "
        "autoReflection, texture1, "},
       {"could not be read (at offset 700 in chunk 0xAFFF MATERIAL_ENTRY)"}},
  });
  const MliRun json = RunMli({"materials", "--recover", "--json", Expand("{DAMAGED}")});
  const auto notRead = json.Json()["notRead"];
  ASSERT_EQ(notRead.size(), 1u) << json.out;
  EXPECT_EQ(notRead[0]["material"], 2);
  const auto fields = notRead[0]["fields"].get<std::vector<std::string>>();
  EXPECT_EQ(std::count(fields.begin(), fields.end(), "opacityMap"), 0) << "read before the cut";
  EXPECT_EQ(std::count(fields.begin(), fields.end(), "bumpMap"), 1);
  // For a file read whole the member is absent, not an empty list.
  EXPECT_FALSE(RunMli({"materials", "--json", Sample()}).Json().contains("notRead"));
}

TEST_F(CommandLines, TextSaysWhatEachValueMeans) {
  // The wedge's last point lies at 90 degrees on a circle of radius 2: its x is 2 cos 90°, which
  // floating point makes a tiny number and not 0, so `e-0`, as in 1e-08, must not show up. The
  // failed import tells its outcome on stdout and the read errors on stderr.
  RunRows({
      {"modes, tints and units",
       {"materials", "{SAMPLE}"},
       0,
       {"  shading              3 (the default; imported as Phong shading)\n",
        "  shading              0 (wire frame; imported as Phong shading)\n",
        "  wireSize             2.5 units\n", "  wireSize             1 pixels\n",
        "tint mode 4 (tinted by the red, green and blue tints; option bit 0x0200, imported as "
        "mode 2)",
        "scale 4 4, offset 0 0, rotation 0.5 rad\n"}},
      {"the wedges' zeros read 0",
       {"import", "{SAMPLE}"},
       0,
       {"(0, 0, 0) (1.41421, 1.41421, 0) (0, 2, 0)\n"},
       {},
       {"e-0"}},
      {"a failed import says so first",
       {"import", "{DAMAGED}", "--into", "editor"},
       1,
       {"{DAMAGED}: import failed, the file could not be read whole; 0 materials handed to the "
        "material editor\n"},
       {"{DAMAGED}: could not be read"}},
  });
  // Checked apart from the table, since a row finds a text wherever it stands and here it has to
  // come first.
  const MliRun failed = RunMli({"import", Expand("{DAMAGED}")});
  EXPECT_EQ(failed.out.rfind(Expand("{DAMAGED}: import failed, the file could not be read whole; "
                                    "what it delivered into the scene:\n"),
                             0),
            0u)
      << failed.out;
}

// The real system's help lookup searches its own path after the folder given.
#if defined(_WIN32)
constexpr const char* kHelpSearched = "help: no help file mtlimp.hlp in {OUT}, then the system's";
#else
constexpr const char* kHelpSearched =
    "help: no help file mtlimp.hlp in {OUT}, the current folder (";
#endif

TEST_F(CommandLines, HelpGivesExamplesAndTheStatusesOfItsCommand) {
  // Status 3 stands for a cancelled options dialog, which the help of import lists; in the help of
  // these five it must not appear.
  for (const char* command : {"materials", "dump", "check", "export", "preview"}) {
    RunRows({{command,
              {command, "--help"},
              0,
              {std::string("Examples:\n  mli ") + command + " ", "  2  usage: "},
              {},
              {"  3  "}}});
  }
  // Nothing is made at {OUT} here, so the help search finds no file there; that is told on stderr
  // and the import still ends with 0.
  RunRows({
      {"import",
       {"import", "--help"},
       0,
       {"Examples:\n  mli import ", "  3  the options dialog was cancelled\n",
        "Press Cancel in the options dialog (not with --into)\n"},
       {},
       {"Excludes"}},
      {"the folders searched for help",
       {"import", "--press-help", "--help-dir", "{OUT}", "{SAMPLE}"},
       0,
       {},
       {kHelpSearched}},
      {"--cancel with --into",
       {"import", "--cancel", "--into", "scene", "{SAMPLE}"},
       2,
       {},
       {"--cancel and --into exclude each other"}},
  });
}

std::string Latin1ToUtf8(const std::string& text) {
  std::string out;
  for (const char c : text) {
    // char may be signed, and then a byte from 0x80 up would be negative, pass the test below and
    // be copied as it is.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      // Splits the byte in two: 0x9B gives 0xC0 | 2 and 0x80 | 0x1B, that is 0xC2 0x9B.
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return out;
}

// A name and a file name with ESC, BEL, a raw 0x9B (CSI to 8-bit
// terminals) and U+009B: no command lets any of them reach the terminal,
// and JSON keeps the exact text.
TEST_F(CommandLines, TextFromFilesNeverReachesTheTerminalAsControls) {
#if defined(_WIN32)
  GTEST_SKIP() << "the file name holds bytes a Windows file name cannot";
#endif
  using namespace chunkwriter;
  // The literal is split because a hex escape takes in every hex digit after it: unsplit, \x07 and
  // C would read as \x07C. The result has 15 bytes, within the 16 a name may have.
  const std::string name =
      "A\x1b[1mB\x07"
      "C\x9b"
      "D\xc2\x9b"
      "E\"Q";
  const Bytes library = ChunkBytes(
      0x3DAA,
      {ChunkBytes(0xAFFF, {ChunkBytes(0xA000, {Str(name.c_str())}),
                           ChunkBytes(0xA200, {ChunkBytes(0x0030, {U16(50)}),
                                               ChunkBytes(0xA300, {Str("M\x1b\x9b.GIF")})})})});
  const TempFile file(library, "e\x1b]0;t\x07\x9b\xc2\x9bz.mli");
  const std::string out = file.dir() + "/out";
  // Besides the plain runs, a --select that matches nothing and a file that does not exist put the
  // controls into error messages.
  const std::vector<std::vector<std::string>> commands = {
      {"materials", file.path()},
      {"materials", file.path(), "--select", "x\x1b"},
      {"dump", file.path(), "--data"},
      {"check", file.path()},
      {"import", file.path()},
      {"import", file.path(), "--into", "editor"},
      {"export", file.path(), "-o", out + ".glb"},
      {"preview", file.path(), "-o", out + ".png"},
      {"materials", file.path() + "\x1b[2J"},
  };
  for (const auto& args : commands) {
    const MliRun run = RunMli(args);
    // The byte 0x9B catches U+009B as well, which is 0xC2 0x9B in UTF-8.
    for (const char* control : {"\x1b", "\x07", "\x9b"}) {
      EXPECT_EQ(run.out.find(control), std::string::npos) << args[0] << " " << run.out;
      EXPECT_EQ(run.err.find(control), std::string::npos) << args[0] << " " << run.err;
    }
    // The escaped form has to be there, so a command cannot pass by leaving the text out.
    EXPECT_NE((run.out + run.err).find("\\x1b"), std::string::npos) << args[0];
  }
  const MliRun listing = RunMli({"materials", file.path()});
  EXPECT_NE(listing.out.find("material 0: \"A\\x1b[1mB\\x07"
                             "C\\u009bD\xc3\x82\\u009bE\\\"Q\"\n"),
            std::string::npos)
      << listing.out;
  const MliRun json = RunMli({"materials", "--json", file.path()});
  // Not UTF-8 as a whole, the name is read as Latin-1: each byte one character.
  EXPECT_EQ(json.Json()["materials"][0]["name"],
            "A\x1b[1mB\x07"
            "C\xc2\x9b"
            "D\xc3\x82\xc2\x9b"
            "E\"Q");
  EXPECT_EQ(json.Json()["file"], Latin1ToUtf8(file.path()));
}

}  // namespace
