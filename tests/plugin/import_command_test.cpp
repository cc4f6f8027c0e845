// `mli import` as a user runs it: the dialog answered from the flags, the
// report on stdout, the toolkit's own check on stderr, and the exit status.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/chunk_writer.h"
#include "tests/tools/run_mli.h"

namespace {

using chunkwriter::Bytes;
using chunkwriter::ChunkBytes;
using chunkwriter::Str;
using chunkwriter::TempFile;

// Runs the mli import command on small libraries built in memory and checks its exit status, its
// text and JSON reports and its error output. The byte arrays are written to temporary files,
// RunMli runs the command with the given arguments, and the tests examine the captured status and
// streams. Two shared libraries serve most tests: a clean one with two entries, and one whose
// second entry is damaged after its name.
Bytes Entry(const char* name, Bytes extra = {}) {
  return ChunkBytes(0xAFFF, {ChunkBytes(0xA000, {Str(name)}), extra});
}

const Bytes kClean = ChunkBytes(0x3DAA, {Entry("RED"), Entry("GREEN")});
// The second entry holds a tag no entry may hold.
const Bytes kDamaged = ChunkBytes(0x3DAA, {Entry("RED"), Entry("GREEN", ChunkBytes(0xA0FF))});

struct StatusCase {
  const char* name;
  // Points at one of the arrays above, which live at namespace scope and so outlast the registered
  // cases.
  const Bytes* file;
  std::vector<std::string> flags;
  int status;
};

class ImportCommandStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ImportCommandStatus, ExitsWithTheStatusOfWhatHappened) {
  const StatusCase& run = GetParam();
  TempFile library(*run.file);
  std::vector<std::string> args = {"import", library.path()};
  // The flags follow the file name here; the help test below puts them in front of it.
  args.insert(args.end(), run.flags.begin(), run.flags.end());
  const MliRun result = RunMli(args);
  EXPECT_EQ(result.status, run.status) << result.err;
}

// Cancelling alone ends in 3, but cancelling together with a destination ends in 2, the same
// status as an unknown destination. A damaged file and a module that cannot serve as one both end
// in 1.
INSTANTIATE_TEST_SUITE_P(
    Runs, ImportCommandStatus,
    ::testing::Values(StatusCase{"CleanFile", &kClean, {}, 0},
                      StatusCase{"CleanFileIntoEditor", &kClean, {"--into", "editor"}, 0},
                      StatusCase{"DamagedFile", &kDamaged, {"--json"}, 1},
                      StatusCase{"Cancel", &kClean, {"--cancel"}, 3},
                      StatusCase{
                          "CancelWithDestination", &kClean, {"--cancel", "--into", "scene"}, 2},
                      StatusCase{"UnknownDestination", &kClean, {"--into", "attic"}, 2},
                      StatusCase{"ModuleThatIsNoModule", &kClean, {"--plugin", "/dev/null"}, 1}),
    [](const ::testing::TestParamInfo<StatusCase>& param) {
      return std::string(param.param.name);
    });

TEST(ImportCommand, JsonReportsTheEditorDeliveryWithIndexesIntoMaterials) {
  TempFile library(kClean);
  const MliRun run = RunMli({"import", library.path(), "--into", "editor", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto report = run.Json();
  EXPECT_EQ(report["file"], library.path());
  EXPECT_EQ(report["result"], 1);
  EXPECT_EQ(report["destination"], "editor");
  EXPECT_TRUE(report["scene"].empty());
  ASSERT_EQ(report["materials"].size(), 2u);
  EXPECT_EQ(report["materials"][1]["name"], "GREEN");
  // The editor list holds positions in the materials array, not names, so 0 and 1 stand for RED
  // and GREEN.
  EXPECT_EQ(report["materialEditor"], nlohmann::ordered_json::array({0, 1}));
}

TEST(ImportCommand, JsonSceneHoldsTheDummyAndOneWedgePerMaterial) {
  TempFile library(kClean);
  const MliRun run = RunMli({"import", library.path(), "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The scene array has a single top node, named after the file, and the wedges are its children.
  // The dummy carries no transform at all, whereas a wedge carries one at time 0.
  const auto scene = run.Json()["scene"];
  ASSERT_EQ(scene.size(), 1u);
  EXPECT_EQ(scene[0]["name"], library.path());
  EXPECT_EQ(scene[0]["object"]["kind"], "dummy");
  EXPECT_FALSE(scene[0].contains("transform"));
  ASSERT_EQ(scene[0]["children"].size(), 2u);
  const auto& wedge = scene[0]["children"][1];
  EXPECT_EQ(wedge["name"], "GREEN");
  EXPECT_EQ(wedge["material"], 1);
  EXPECT_EQ(wedge["object"]["kind"], "mesh");
  EXPECT_EQ(wedge["object"]["faces"][0]["corners"], nlohmann::ordered_json::array({0, 1, 2}));
  EXPECT_EQ(wedge["object"]["faces"][0]["edgeVisibility"],
            nlohmann::ordered_json::array({1, 1, 1}));
  EXPECT_EQ(wedge["transform"]["time"], 0);
}

// The whole text form, line by line, for each destination.
TEST(ImportCommand, TextTellsTheSceneTreeOrTheEditorContents) {
  TempFile library(kClean);
  const std::string& file = library.path();
  // A node's name is quoted, so the backslashes of a Windows path are escaped.
  std::string quotedFile;
  for (const char c : file) quotedFile += c == '\\' ? std::string("\\\\") : std::string(1, c);
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{},
       file +
           ": imported into the scene\n"
           "node \"" +
           quotedFile +
           "\"\n"
           "  dummy, box (-0.1, -0.1, -0.1) to (0.1, 0.1, 0.1)\n"
           "  node \"RED\"\n"
           "    mesh, 3 vertices, 1 face: (0, 0, 0) (2, 0, 0) (-2, 0, 0)\n"
           "    material #0 \"RED\"\n"
           "  node \"GREEN\"\n"
           "    mesh, 3 vertices, 1 face: (0, 0, 0) (-2, 0, 0) (2, 0, 0)\n"
           "    material #1 \"GREEN\"\n"},
      {{"--into", "editor"},
       file + ": 2 materials handed to the material editor\n"
              "  material #0 \"RED\"\n"
              "  material #1 \"GREEN\"\n"},
      {{"--cancel"}, file + ": import cancelled\n"},
  };
  for (const auto& [flags, expected] : cases) {
    std::vector<std::string> args = {"import", file};
    args.insert(args.end(), flags.begin(), flags.end());
    // What is left of zero in the wedges' sines, whatever its last digits
    // on a platform, is below a millionth of the corner and reads 0.
    EXPECT_EQ(RunMli(args).out, expected);
  }
}

// The name comes before the bad tag in the entry, so GREEN still reaches the scene although the
// status is 1.
TEST(ImportCommand, DamagedFileIsStillImportedAndItsErrorsAreTold) {
  TempFile library(kDamaged);
  const MliRun run = RunMli({"import", library.path()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("node \"GREEN\""), std::string::npos) << run.out;
  // Materials are counted from 0, so material 1 is the second entry. The search text stops before
  // the offset's value, which keeps the test free of the exact file layout.
  EXPECT_NE(run.err.find(": could not be read (material 1, at offset "), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("\n  ERR_INVALID_CHUNK: "), std::string::npos) << run.err;
}

TEST(ImportCommand, JsonCarriesFormatErrorsAndWarnings) {
  struct Case {
    Bytes file;
    int status;
    const char* firstError;  // name of the first error, or empty
  };
  // One extra byte after the root chunk is worth a warning only: the status stays 0 and the errors
  // stay empty.
  Bytes trailing = kClean;
  trailing.push_back(0);
  // The last file holds just the eight-byte PNG signature, so it does not begin with a library's
  // root chunk and is refused as the wrong kind of database.
  const std::vector<Case> cases = {
      {kClean, 0, ""},
      {kDamaged, 1, "ERR_INVALID_CHUNK"},
      {trailing, 0, ""},
      {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, 1, "ERR_WRONG_DATABASE"},
  };
  for (const Case& each : cases) {
    TempFile library(each.file);
    const MliRun run = RunMli({"import", library.path(), "--json"});
    EXPECT_EQ(run.status, each.status) << run.err;
    const auto json = run.Json();
    EXPECT_EQ(json["format"], "mli-import/1");
    EXPECT_EQ(json["file"], library.path());
    // Both lists must be present as arrays even when there is nothing to tell, so a reader of the
    // report need not test for missing keys.
    ASSERT_TRUE(json["errors"].is_array());
    ASSERT_TRUE(json["warnings"].is_array());
    if (*each.firstError != '\0') {
      ASSERT_FALSE(json["errors"].empty());
      EXPECT_EQ(json["errors"][0]["name"], each.firstError);
    } else {
      EXPECT_TRUE(json["errors"].empty()) << run.out;
    }
  }
  // The loop checks only that warnings is an array, so the file with the extra byte is run again
  // to check the warning's code.
  TempFile withData(trailing);
  const auto json = RunMli({"import", withData.path(), "--json"}).Json();
  EXPECT_EQ(json["warnings"][0]["code"], "DATA_AFTER_ROOT");
}

TEST(ImportCommand, PressingHelpTellsWhichFileWouldOpen) {
  TempFile library(kClean);
  // A single byte is enough, because the command only tells which file it would open. The folder
  // that does not exist is given first, which shows that the search passes over it.
  TempFile help(Bytes{1}, "mtlimp.hlp");
  // --help-dir takes one folder each time, so FILE may follow it.
  const MliRun run = RunMli({"import", "--press-help", "--help-dir", "/nonexistent", "--help-dir",
                             help.dir(), library.path(), "--cancel"});
  // Help does not end the dialog: the cancel that follows does, hence the status of a plain
  // cancel.
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.err.find("help: would open " + help.path()), std::string::npos) << run.err;
}

}  // namespace
