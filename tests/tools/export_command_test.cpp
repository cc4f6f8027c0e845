// `mli export` as a user runs it: one file or many, -o as a file or a
// folder, standard input, --select, and the errors that write nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include "tests/tools/run_mli.h"

namespace {

// Each test runs the mli program through RunMli, then judges it by its exit status, its two output
// streams and the files left in the fixture's folder. Inputs are the sample files under
// MLI_SOURCE_DIR, which must be set because its value goes straight into a std::string, or small
// files that a test writes itself. A .glb is checked through the JSON inside it, and a --json run
// by parsing its stdout. Status 0 means success, 1 an input that failed and 2 a command line that
// was refused.
std::string Example(const std::string& name) {
  return std::string(std::getenv("MLI_SOURCE_DIR")) + "/examples/" + name;
}

// A GLB file has a 12-byte header, then the JSON chunk's length at byte 12, its type at 16 and its
// text from 20 on. The length is copied in host byte order, which suits little-endian machines;
// the file must already exist and hold at least that much.
nlohmann::ordered_json GlbJson(const std::string& path) {
  const std::string bytes = ReadWholeFile(path);
  uint32_t length = 0;
  std::memcpy(&length, bytes.data() + 12, 4);
  return nlohmann::ordered_json::parse(bytes.substr(20, length));
}

class ExportCommandTest : public ::testing::Test {
 protected:
  // Made only for the folder it brings: the file itself is empty, and Out() builds paths beside
  // it. gtest constructs a fresh fixture for each test.
  chunkwriter::TempFile place_{{}, "unused"};
  std::string Out(const std::string& name) const { return place_.dir() + "/" + name; }
};

TEST_F(ExportCommandTest, OneInputWritesTheFileThatOutNames) {
  // A .gltf keeps its buffer in a separate file that shares its stem, so lib.gltf must bring
  // lib.bin with it.
  const MliRun gltf = RunMli({"export", Example("sample.mli"), "-o", Out("lib.gltf")});
  EXPECT_EQ(gltf.status, 0) << gltf.err;
  EXPECT_TRUE(gltf.out.empty());
  EXPECT_TRUE(std::filesystem::exists(Out("lib.bin")));
  const MliRun glb = RunMli({"export", Example("sample_scene.scn"), "-o", Out("scene.glb")});
  EXPECT_EQ(glb.status, 0) << glb.err;
  EXPECT_EQ(GlbJson(Out("scene.glb"))["nodes"][0]["name"], "FLOOR");
}

TEST_F(ExportCommandTest, SeveralInputsGoIntoAFolderNamedAfterEachWithASummary) {
  // With two inputs, -o names a folder, and each output takes its input's stem: sample.mli becomes
  // all/sample.glb.
  const MliRun run = RunMli({"export", Example("sample.mli"), Example("sample_scene.scn"), "-o",
                             Out("all"), "--into", "editor", "--select", "*O*"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("2 files read"), std::string::npos) << run.err;
  for (const char* name : {"sample.glb", "sample_scene.glb"}) {
    const nlohmann::ordered_json gltf = GlbJson(Out("all/") + name);
    for (const auto& node : gltf["nodes"]) {
      EXPECT_NE(node["name"].get<std::string>().find('O'), std::string::npos);
    }
  }
}

// The scene's top node goes by "-", not by the name of the private copy.
TEST_F(ExportCommandTest, StandardInputIsReadWholeAndNamedDash) {
#if defined(_WIN32)
  GTEST_SKIP() << "feeds standard input through a POSIX shell's pipe";
#endif
  // The second number is how many materials the whole sample must yield, so input cut short at the
  // pipe would show up as a smaller count.
  const std::pair<const char*, std::size_t> examples[] = {{"sample.mli", 8},
                                                          {"sample_scene.scn", 3}};
  for (const auto& [example, materials] : examples) {
    // The second argument is shell text that goes before the command, hence the trailing pipe
    // sign; quoting keeps a path with spaces in one piece.
    const MliRun run =
        RunMli({"export", "-", "-o", Out("in.glb")}, "cat " + ShellQuoted(Example(example)) + " |");
    EXPECT_EQ(run.status, 0) << example << run.err;
    const nlohmann::ordered_json gltf = GlbJson(Out("in.glb"));
    EXPECT_EQ(gltf["materials"].size(), materials) << example;
    // glTF scenes list their top nodes as indices into the "nodes" array, so the name takes a
    // second lookup.
    const int top = gltf["scenes"][0]["nodes"][0];
    EXPECT_EQ(gltf["nodes"][top]["name"], "-") << example;
  }
}

TEST_F(ExportCommandTest, WhatCannotBeExportedWritesNothing) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  const std::string png = Out("x.mli");
  // The eight bytes of the PNG signature under an .mli name: the error must come from the content,
  // not from the extension. None of them is NUL, so streaming the literal writes them all.
  std::ofstream(png, std::ios::binary) << "\x89PNG\r\n\x1a\n";
  // A bad output extension is a usage error with status 2; an input that is missing or of the
  // wrong kind gives 1.
  const Case cases[] = {
      {{"export", Example("sample.mli"), "-o", Out("x.obj")}, 2, "must end in .gltf or .glb"},
      {{"export", png, "-o", Out("x.glb")}, 1, "PNG"},
      {{"export", Out("missing.mli"), "-o", Out("x.glb")}, 1, "missing.mli"},
  };
  for (const Case& c : cases) {
    const MliRun run = RunMli(c.args);
    EXPECT_EQ(run.status, c.status) << c.args.back() << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // These two names cover the outputs of all three cases.
  EXPECT_FALSE(std::filesystem::exists(Out("x.obj")));
  EXPECT_FALSE(std::filesystem::exists(Out("x.glb")));
}

// Without its texture files beside it, -q tells the sample's missing maps
// as one count.
TEST_F(ExportCommandTest, QuietTellsMissingTexturesAsOneCount) {
  // Copying the library alone into the fixture's folder leaves its texture files behind.
  std::filesystem::copy_file(Example("sample.mli"), Out("alone.mli"));
  const MliRun run = RunMli({"export", Out("alone.mli"), "-q", "-o", Out("alone.glb")});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string start = "mli: " + Out("alone.mli") + ": warning: ";
  ASSERT_EQ(run.err.rfind(start, 0), 0u) << run.err;
  // The first newline is also the last character, so stderr holds exactly one line.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  EXPECT_NE(run.err.find(" map files not found\n"), std::string::npos) << run.err;
}

// A warning record keeps the map's text as the file has it (JSON escapes what
// it must) and its kind; only the stderr line is made printable.
TEST_F(ExportCommandTest, MapWarningRecordsHoldTheTextAsItStandsAndTheirKind) {
  using namespace chunkwriter;
  const Bytes name = ChunkBytes(0xA000, {Str("BELL")});
  // In this literal \a is the single control byte 0x07, not a backslash and a letter.
  const Bytes map =
      ChunkBytes(0xA200, {ChunkBytes(0x0030, {U16(100)}), ChunkBytes(0xA300, {Str("BELL\a.GIF")})});
  const TempFile library(ChunkBytes(0x3DAA, {ChunkBytes(0xAFFF, {name, map})}));
  const MliRun run = RunMli({"export", "--json", library.path(), "-o", Out("bell.glb")});
  EXPECT_EQ(run.status, 0) << run.err;
  const auto warnings = nlohmann::ordered_json::parse(run.out)["warnings"];
  ASSERT_EQ(warnings.size(), 1u) << run.out;
  EXPECT_EQ(warnings[0]["code"], "MAP_NOT_FOUND");
  // Parsing has undone the JSON escape, so the message is compared with the raw 0x07 byte in it.
  EXPECT_EQ(warnings[0]["message"],
            "material 0 \"BELL\": texture1: map file \"BELL\a.GIF\" not found");
  // On stderr the same byte appears as the four visible characters \x07.
  EXPECT_NE(run.err.find("map file \"BELL\\x07.GIF\" not found\n"), std::string::npos) << run.err;
}

// export and preview --json: per input one document of what was written and
// what came of each map's file; a damaged input still gives its document,
// and -o - is refused as it would mix the two on stdout.
TEST_F(ExportCommandTest, JsonOfExportAndPreviewTellsTheFilesAndEachTexture) {
  std::filesystem::copy_file(Example("sample.mli"), Out("alone.mli"));
  const std::string png = Out("not.mli");
  std::ofstream(png) << "\x89PNG\r\n";
  struct Case {
    std::string command;
    std::vector<std::string> args;
    int status;
    // An empty list means that the document may hold no textures at all, since the check below
    // would reject the first one.
    std::vector<std::string> states;  // of the first document's textures, any order
    bool written;
    std::size_t files;
  };
  const std::vector<Case> cases = {
      {"export", {Example("sample.mli"), "-o", Out("lib.gltf")}, 0, {"converted"}, true, 0},
      {"export", {Out("alone.mli"), "-o", Out("alone.glb")}, 0, {"missing"}, true, 1},
      {"export", {png, "-o", Out("png.glb")}, 1, {}, false, 0},
      {"preview", {Example("sample.mli"), "-o", Out("lib.png")}, 0, {"drawn"}, true, 0},
      {"preview", {Out("alone.mli"), "-o", Out("alone.png")}, 0, {"missing"}, true, 1},
      {"preview", {png, "-o", Out("png.png")}, 1, {}, false, 0},
  };
  for (const Case& each : cases) {
    // Every case lists its input, -o and its output in that order, so args[0] is the expected
    // "file" and args[2] the first entry of "files".
    std::vector<std::string> args = {each.command, "--json", "-q"};
    args.insert(args.end(), each.args.begin(), each.args.end());
    const MliRun run = RunMli(args);
    EXPECT_EQ(run.status, each.status) << each.args[0] << run.err;
    const auto doc = nlohmann::ordered_json::parse(run.out);
    EXPECT_EQ(doc["format"], "mli-" + each.command + "/1");
    EXPECT_EQ(doc["file"], each.args[0]);
    EXPECT_EQ(doc["written"], each.written) << run.out;
    // Errors must be present exactly when the status is not 0; a missing texture alone leaves it
    // at 0.
    EXPECT_EQ(doc["errors"].empty(), each.status == 0) << run.out;
    if (each.written) {
      EXPECT_EQ(doc["files"][0], each.args[2]) << run.out;
    }
    for (const auto& texture : doc["textures"]) {
      EXPECT_NE(std::find(each.states.begin(), each.states.end(), texture["state"]),
                each.states.end())
          << texture;
      EXPECT_GE(texture["material"].get<int>(), 1);
      EXPECT_FALSE(texture["field"].get<std::string>().empty()) << texture;
      if (texture["state"] == "missing") {
        EXPECT_EQ(texture["message"],
                  "map file \"" + texture["fileName"].get<std::string>() + "\" not found");
      }
    }
    // The loop above passes on an empty array, so cases that expect a state must also show at
    // least one texture.
    if (!each.states.empty()) {
      EXPECT_FALSE(doc["textures"].empty()) << run.out;
    }
  }
  // A .gltf names its buffer and images among the files written.
  const auto gltf = nlohmann::ordered_json::parse(
      RunMli({"export", "--json", Example("sample.mli"), "-o", Out("two.gltf")}).out);
  // The .gltf and its buffer make two, so a third entry is needed to show that images are listed.
  EXPECT_GT(gltf["files"].size(), 2u) << gltf;
  for (const auto& file : gltf["files"])
    EXPECT_TRUE(std::filesystem::exists(file.get<std::string>()));

  // Besides -o -, preview refuses --json together with --one-sheet. Each refusal must name --json
  // and leave stdout empty.
  const std::vector<std::vector<std::string>> refused = {
      {"export", "--json", Example("sample.mli"), "-o", "-"},
      {"preview", "--json", Example("sample.mli"), "-o", "-"},
      {"preview", "--json", Example("sample.mli"), "--one-sheet", "-o", Out("one.png")},
  };
  for (const std::vector<std::string>& args : refused) {
    const MliRun run = RunMli(args);
    EXPECT_EQ(run.status, 2) << args.back() << run.err;
    EXPECT_NE(run.err.find("--json"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
  }

  // Several inputs: one line each, in argument order, also from workers.
  const MliRun several = RunMli({"export", "--json", "-q", "-j", "2", Example("sample.mli"),
                                 Out("alone.mli"), "-o", Out("folder/")});
  // Parsing line by line also proves that no document spreads over several lines, and comparing
  // the whole list fixes the order even if the second worker finishes first.
  std::istringstream lines(several.out);
  std::vector<std::string> files;
  for (std::string line; std::getline(lines, line);)
    files.push_back(nlohmann::ordered_json::parse(line)["file"]);
  EXPECT_EQ(files, (std::vector<std::string>{Example("sample.mli"), Out("alone.mli")}))
      << several.out << several.err;
}

}  // namespace
