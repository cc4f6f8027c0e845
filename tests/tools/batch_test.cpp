// The many-files framework through `mli materials`: standard input and
// pipes, folders, -o, -j, the summary, foreign files and output failures.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/tools/run_mli.h"

using namespace chunkwriter;

namespace {

namespace fs = std::filesystem;

// Builds a material library with one entry per name. The root starts as an empty chunk, the
// entries are appended behind it, and its length is patched last because it has to cover them all.
Bytes Library(std::initializer_list<const char*> names) {
  Bytes root = ChunkBytes(0x3DAA);
  for (const char* name : names) {
    const Bytes entry = ChunkBytes(0xAFFF, {ChunkBytes(0xA000, {Str(name)})});
    root.insert(root.end(), entry.begin(), entry.end());
  }
  const uint32_t length = static_cast<uint32_t>(root.size());
  // The length field follows the two-byte tag and is little-endian. For the single name "B1" the
  // root is 6 + 6 + 6 + 3 = 21 bytes, so bytes 2 to 5 become 15 00 00 00.
  for (int i = 0; i < 4; ++i) root[2 + i] = static_cast<uint8_t>(length >> (8 * i));
  return root;
}

// Three libraries in one folder (one damaged) and one in a subfolder.
class LibraryFolder {
 public:
  LibraryFolder() : a_(Library({"A1", "A2"}), "a.mli") {
    const fs::path dir = a_.dir();
    Write(dir / "b.mli", Library({"B1"}));
    Bytes cut = Library({"C1", "C2"});
    cut.resize(cut.size() - 3);
    Write(dir / "c.mli", cut);
    Write(dir / "notes.txt", Bytes{'h', 'i'});
    fs::create_directory(dir / "sub");
    Write(dir / "sub" / "d.MLI", Library({"D1"}));
  }
  std::string Dir() const { return a_.dir(); }
  // As a folder's listing names it, in the system's separators.
  std::string File(const char* name) const {
    return (fs::path(a_.dir()) / name).make_preferred().string();
  }

 private:
  // Binary mode matters, since the chunk bytes must reach the file unchanged.
  static void Write(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  TempFile a_;
};

// With several inputs the command prints one JSON document on each line, so the lines can be
// parsed separately.
std::vector<std::string> JsonLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string FileOf(const std::string& line) {
  return nlohmann::ordered_json::parse(line)["file"];
}

TEST(Batch, StandardInputAndPipesReadAsTheFile) {
  TempFile file(Library({"RED", "BLUE"}));
  const MliRun direct = RunMli({"materials", file.path(), "--json"});
  ASSERT_EQ(direct.status, 0) << direct.err;
  std::vector<std::string> names = {"-"};
#if !defined(_WIN32)
  names.push_back("/dev/stdin");
#endif
  for (const std::string& arg : names) {
    const MliRun piped = RunMliWith({"materials", arg, "--json"}, PipedFrom(file.path()));
    EXPECT_EQ(piped.status, 0) << arg << piped.err;
    auto json = piped.Json();
    EXPECT_EQ(json["file"], arg);
    json["file"] = file.path();
    EXPECT_EQ(json, direct.Json()) << arg;
  }
  const MliRun redirected = RunMliWith({"materials", "-", "--json"}, InputFrom(file.path()));
  EXPECT_EQ(redirected.Json()["materialCount"], 2);
}

// The dummy is named after the file as given: "-" for standard input,
// whatever the private copy that the plug-in reads is called.
TEST(Batch, ImportOfStandardInputNamesTheDummyDash) {
  TempFile file(Library({"RED", "BLUE"}));
  auto direct = RunMli({"import", "--into", "scene", "--json", file.path()}).Json();
  const MliRun piped =
      RunMliWith({"import", "--into", "scene", "--json", "-"}, PipedFrom(file.path()));
  ASSERT_EQ(piped.status, 0) << piped.err;
  direct["file"] = "-";
  direct["scene"][0]["name"] = "-";
  EXPECT_EQ(piped.Json(), direct);
}

TEST(Batch, FilesOfAnotherKindAreNamed) {
  const std::vector<std::pair<Bytes, std::string>> cases = {
      {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0},
       "not a chunk file (looks like a PNG image)"},
      {{0xFF, 0xD8, 0xFF, 0xE0, 0, 0}, "not a chunk file (looks like a JPEG image)"},
      {{'G', 'I', 'F', '8', '9', 'a'}, "not a chunk file (looks like a GIF image)"},
      {{'P', 'K', 3, 4, 0, 0}, "not a chunk file (looks like a ZIP archive)"},
      {{'h', 'e', 'l', 'l', 'o', '\n'}, "not a chunk file (looks like text)"},
      {{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06},
       "not a chunk file (no library, scene or project root)"},
      {{}, "empty file, not a chunk file"},
      {{0xAA, 0x3D, 0x01}, "damaged root header: the file ends after 3 bytes"},
      {{0xAA, 0x3D, 0x02, 0, 0, 0}, "damaged root header: length 2"},
  };
  for (const auto& [bytes, message] : cases) {
    TempFile file(bytes, "x.png");
    for (const char* command : {"materials", "dump", "check"}) {
      const MliRun run = RunMli({command, file.path()});
      EXPECT_EQ(run.status, 1) << command << message;
      // check prints its problems on stdout; the others tell them on stderr.
      const bool check = std::string(command) == "check";
      const std::string& told = check ? run.out : run.err;
      EXPECT_EQ(told.rfind((check ? "" : "mli: ") + file.path() + ": " + message + "\n", 0), 0u)
          << command << "\n"
          << told;
    }
  }
#if !defined(_WIN32)
  const MliRun zero = RunMli({"materials", "/dev/zero"});
  EXPECT_EQ(zero.status, 1);
  EXPECT_EQ(zero.err, "mli: /dev/zero: not a chunk file (no library, scene or project root)\n");
#endif
}

TEST(Batch, FoldersGiveTheirLibrariesInOrderWithASummary) {
  LibraryFolder folder;
  const MliRun flat = RunMli({"materials", "--json", folder.Dir()});
  EXPECT_EQ(flat.status, 1) << "c.mli is cut";
  std::vector<std::string> files;
  for (const std::string& line : JsonLines(flat.out)) files.push_back(FileOf(line));
  EXPECT_EQ(files, (std::vector<std::string>{folder.File("a.mli"), folder.File("b.mli"),
                                             folder.File("c.mli")}));
  EXPECT_NE(flat.err.find("mli: 3 files read, 3 materials, 1 file with problems, 1 file skipped "
                          "as no chunk files\n"),
            std::string::npos)
      << flat.err;

  const MliRun deep = RunMli({"materials", "--json", "-r", folder.Dir(), "-q"});
  EXPECT_EQ(JsonLines(deep.out).size(), 4u);
  EXPECT_EQ(FileOf(JsonLines(deep.out)[3]), folder.File("sub/d.MLI"));
  EXPECT_EQ(deep.err.find("files read"), std::string::npos) << "-q silences the summary";
}

TEST(Batch, ProgressShowsOnATerminalForManyFiles) {
#if defined(_WIN32)
  GTEST_SKIP() << "the terminal is given by a POSIX tool";
#endif
  LibraryFolder folder;
  std::vector<std::string> args = {"check"};
  for (int i = 0; i < 101; ++i) args.push_back(folder.File("a.mli"));
  std::string line = ShellQuoted(MLI_EXECUTABLE);
  for (const std::string& arg : args) {
    line += ' ';
    line += ShellQuoted(arg);
  }
  // script gives the command a terminal; stdout goes to a file.
  const TempFile capture({}, "terminal.txt");
  const std::string command = "script -qec " + ShellQuoted(line + " >/dev/null") + " " +
                              ShellQuoted(capture.path()) + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string terminal = ReadWholeFile(capture.path());
  EXPECT_NE(terminal.find("\rmli: 101/101 files"), std::string::npos) << terminal;
  EXPECT_NE(terminal.find("\r\033[K"), std::string::npos) << "the line is cleared at the end";

  EXPECT_NE(terminal.find("mli: 101 files read"), std::string::npos) << terminal;

  const MliRun piped = RunMli(args);
  EXPECT_EQ(piped.err, "mli: 101 files read, 202 materials, 0 files with problems\n")
      << "no progress when stderr is no terminal";
}

TEST(Batch, WorkersKeepTheOrderOfTheArguments) {
  LibraryFolder folder;
  std::vector<std::string> args = {"materials", "--json"};
  // Enough files that most go to the workers, after the first few read here.
  for (int i = 0; i < 60; ++i) {
    for (const char* name : {"c.mli", "a.mli", "b.mli"}) args.push_back(folder.File(name));
  }
  const MliRun one = RunMli(args);
  args.insert(args.end(), {"-j", "4"});
  const MliRun four = RunMli(args);
  EXPECT_EQ(four.status, 1);
  EXPECT_EQ(four.out, one.out);
  EXPECT_EQ(four.err, one.err);
  EXPECT_NE(four.err.find("180 files read, 180 materials, 60 files with problems"),
            std::string::npos);
}

TEST(Batch, OutputIsAFileForOneInputAndAFolderForSeveral) {
  LibraryFolder folder;
  const TempFile place({}, "unused");
  const std::string single = place.dir() + "/one.json";
  const MliRun one = RunMli({"materials", "--json", folder.File("a.mli"), "-o", single});
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out, "");
  EXPECT_EQ(nlohmann::ordered_json::parse(ReadWholeFile(single))["materialCount"], 2);

  const std::string out = place.dir() + "/out";
  const MliRun many = RunMli({"materials", "-r", folder.Dir(), "-o", out, "-j", "2"});
  EXPECT_EQ(many.status, 1);
  for (const char* name : {"a.txt", "b.txt", "c.txt", "sub/d.txt"}) {
    EXPECT_TRUE(fs::is_regular_file(out + "/" + name)) << name;
  }
  EXPECT_NE(ReadWholeFile(out + "/b.txt").find("material 0: \"B1\""), std::string::npos);
  for (const auto& entry : fs::recursive_directory_iterator(out)) {
    EXPECT_NE(entry.path().filename().string()[0], '.') << "no temporary file is left";
  }
}

TEST(Batch, OutputThatCannotBeWrittenIsAnErrorButAReaderStoppingIsNot) {
  TempFile file(Library({"RED", "BLUE", "GREEN"}));
#if !defined(_WIN32)
  const MliRun full = RunMli({"materials", file.path()}, "", ">/dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "mli: cannot write output: No space left on device\n");
#endif

  std::vector<std::string> many = {"materials", "--json"};
  for (int i = 0; i < 200; ++i) many.push_back(file.path());
  const MliRun head = RunMliWith(many, ReaderStopsAfter(10));
  EXPECT_EQ(head.status, 0) << head.err;
  EXPECT_EQ(head.err, "");
  EXPECT_EQ(head.out.size(), 10u);

  const fs::path missing = fs::path(file.dir()) / "no" / "such";
  const MliRun nowhere = RunMli({"materials", file.path(), "-o", "/proc/none/x.txt"});
  EXPECT_EQ(nowhere.status, 1);
  EXPECT_NE(nowhere.err.find("mli: cannot make the folder /proc/none: "), std::string::npos)
      << nowhere.err;
}

}  // namespace
