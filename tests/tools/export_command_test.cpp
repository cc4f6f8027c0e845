// `mli export` as a user runs it: one file or many, -o as a file or a
// folder, standard input, --select, and the errors that write nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "tests/tools/run_mli.h"

namespace {

std::string Example(const std::string& name) {
  return std::string(std::getenv("MLI_SOURCE_DIR")) + "/examples/" + name;
}

nlohmann::ordered_json GlbJson(const std::string& path) {
  const std::string bytes = ReadWholeFile(path);
  uint32_t length = 0;
  std::memcpy(&length, bytes.data() + 12, 4);
  return nlohmann::ordered_json::parse(bytes.substr(20, length));
}

class ExportCommandTest : public ::testing::Test {
 protected:
  chunkwriter::TempFile place_{{}, "unused"};
  std::string Out(const std::string& name) const { return place_.dir() + "/" + name; }
};

TEST_F(ExportCommandTest, OneInputWritesTheFileThatOutNames) {
  const MliRun gltf = RunMli({"export", Example("sample.mli"), "-o", Out("lib.gltf")});
  EXPECT_EQ(gltf.status, 0) << gltf.err;
  EXPECT_TRUE(gltf.out.empty());
  EXPECT_TRUE(std::filesystem::exists(Out("lib.bin")));
  const MliRun glb = RunMli({"export", Example("sample_scene.scn"), "-o", Out("scene.glb")});
  EXPECT_EQ(glb.status, 0) << glb.err;
  EXPECT_EQ(GlbJson(Out("scene.glb"))["nodes"][0]["name"], "FLOOR");
}

TEST_F(ExportCommandTest, SeveralInputsGoIntoAFolderNamedAfterEachWithASummary) {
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
  const std::pair<const char*, std::size_t> examples[] = {{"sample.mli", 8},
                                                          {"sample_scene.scn", 3}};
  for (const auto& [example, materials] : examples) {
    const MliRun run =
        RunMli({"export", "-", "-o", Out("in.glb")}, "cat " + ShellQuoted(Example(example)) + " |");
    EXPECT_EQ(run.status, 0) << example << run.err;
    const nlohmann::ordered_json gltf = GlbJson(Out("in.glb"));
    EXPECT_EQ(gltf["materials"].size(), materials) << example;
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
  std::ofstream(png, std::ios::binary) << "\x89PNG\r\n\x1a\n";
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
  EXPECT_FALSE(std::filesystem::exists(Out("x.obj")));
  EXPECT_FALSE(std::filesystem::exists(Out("x.glb")));
}

// Without its texture files beside it, -q tells the sample's missing maps
// as one count.
TEST_F(ExportCommandTest, QuietTellsMissingTexturesAsOneCount) {
  std::filesystem::copy_file(Example("sample.mli"), Out("alone.mli"));
  const MliRun run = RunMli({"export", Out("alone.mli"), "-q", "-o", Out("alone.glb")});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string start = "mli: " + Out("alone.mli") + ": warning: ";
  ASSERT_EQ(run.err.rfind(start, 0), 0u) << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  EXPECT_NE(run.err.find(" map files not found\n"), std::string::npos) << run.err;
}

}  // namespace
