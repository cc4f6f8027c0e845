// `mli import` as a user runs it: the dialog answered from the flags, the
// report on stdout, the toolkit's own check on stderr, and the exit status.
#include <gtest/gtest.h>

#include "tests/support/chunk_writer.h"
#include "tests/tools/run_mli.h"

namespace {

using chunkwriter::Bytes;
using chunkwriter::ChunkBytes;
using chunkwriter::Str;
using chunkwriter::TempFile;

Bytes Entry(const char* name, Bytes extra = {}) {
  return ChunkBytes(0xAFFF, {ChunkBytes(0xA000, {Str(name)}), extra});
}

const Bytes kClean = ChunkBytes(0x3DAA, {Entry("RED"), Entry("GREEN")});
// The second entry holds a tag no entry may hold.
const Bytes kDamaged = ChunkBytes(0x3DAA, {Entry("RED"), Entry("GREEN", ChunkBytes(0xA0FF))});

struct StatusCase {
  const char* name;
  const Bytes* file;
  std::vector<std::string> flags;
  int status;
};

class ImportCommandStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ImportCommandStatus, ExitsWithTheStatusOfWhatHappened) {
  const StatusCase& run = GetParam();
  TempFile library(*run.file);
  std::vector<std::string> args = {"import", library.path()};
  args.insert(args.end(), run.flags.begin(), run.flags.end());
  const MliRun result = RunMli(args);
  EXPECT_EQ(result.status, run.status) << result.err;
}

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
  EXPECT_EQ(report["materialEditor"], nlohmann::ordered_json::array({0, 1}));
}

TEST(ImportCommand, JsonSceneHoldsTheDummyAndOneWedgePerMaterial) {
  TempFile library(kClean);
  const MliRun run = RunMli({"import", library.path(), "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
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

TEST(ImportCommand, DamagedFileIsStillImportedAndItsErrorsAreTold) {
  TempFile library(kDamaged);
  const MliRun run = RunMli({"import", library.path()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("node \"GREEN\""), std::string::npos) << run.out;
  EXPECT_NE(run.err.find(": could not be read (material 1, at offset "), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("\n  ERR_INVALID_CHUNK: "), std::string::npos) << run.err;
}

TEST(ImportCommand, PressingHelpTellsWhichFileWouldOpen) {
  TempFile library(kClean);
  TempFile help(Bytes{1}, "mtlimp.hlp");
  const MliRun run =
      RunMli({"import", library.path(), "--press-help", "--help-dir", help.dir(), "--cancel"});
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.err.find("help: would open " + help.path()), std::string::npos) << run.err;
}

}  // namespace
