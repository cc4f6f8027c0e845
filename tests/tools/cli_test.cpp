// The command line itself: help, version and usage errors.
#include <gtest/gtest.h>

#include "tests/tools/run_mli.h"

namespace {

TEST(CommandLine, HelpAndVersionSucceedOnStdout) {
  const MliRun help = RunMli({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("materials"), std::string::npos);
  EXPECT_NE(help.out.find("dump"), std::string::npos);

  const MliRun version = RunMli({"--version"});
  EXPECT_EQ(version.status, 0);
  // The version is pinned here, so this line changes with it.
  EXPECT_EQ(version.out, "mli 1.1.0\n");

  EXPECT_EQ(RunMli({"dump", "--help"}).status, 0);
}

TEST(CommandLine, UsageErrorsExitWithTwo) {
  // In turn: no command, an unknown one, an unknown option, and an option without its value. No
  // a.mli is made here, so the status has to come from the arguments alone.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"materials", "a.mli", "--colour"},
      {"dump", "a.mli", "--tag"},
  };
  for (const auto& args : cases) {
    const MliRun run = RunMli(args);
    EXPECT_EQ(run.status, 2) << ::testing::PrintToString(args);
    EXPECT_FALSE(run.err.empty());
  }
}

TEST(CommandLine, RepeatableOptionsTakeOneValueSoFilesMayFollow) {
  const chunkwriter::TempFile file(chunkwriter::ChunkBytes(
      0x3DAA, {chunkwriter::ChunkBytes(
                  0xAFFF, {chunkwriter::ChunkBytes(0xA000, {chunkwriter::Str("RED")})})}));
  const std::string out = file.dir() + "/out";
  // If an option took several values, it would swallow the path that follows and leave no input.
  // RED is the one material, so both its name and index 0 match. A --maps folder that does not
  // exist, as /tmp may not on Windows, is a mere warning to check.
  const std::vector<std::vector<std::string>> cases = {
      {"materials", "--select", "RED", "--select", "0", file.path()},
      {"dump", "--tag", "0xA000", "--tag", "0xAFFF", file.path()},
      {"check", "--maps", file.dir(), "--maps", "/tmp", file.path()},
      {"export", "--maps", file.dir(), "--select", "0", file.path(), "-o", out + ".glb"},
      {"preview", "--maps", file.dir(), "--select", "0", file.path(), "-o", out + ".png"},
  };
  for (const auto& args : cases) {
    const MliRun run = RunMli(args);
    EXPECT_EQ(run.status, 0) << ::testing::PrintToString(args) << run.err;
  }
}

TEST(CommandLine, UnknownCommandIsNamedAndHelpCommandIsCommandHelp) {
  const MliRun unknown = RunMli({"foo", "x.mli"});
  EXPECT_EQ(unknown.status, 2);
  // rfind() from position 0 matches at the start alone, so the message has to open with these
  // words.
  EXPECT_EQ(unknown.err.rfind("mli: unknown command 'foo'\ncommands:\n", 0), 0u) << unknown.err;
  for (const char* command : {"materials", "dump", "import", "check"}) {
    EXPECT_NE(unknown.err.find(std::string("  ") + command), std::string::npos) << command;
    const MliRun help = RunMli({"help", command});
    EXPECT_EQ(help.status, 0);
    // Both ways of asking must print the same text.
    EXPECT_EQ(help.out, RunMli({command, "--help"}).out);
    EXPECT_NE(help.out.find("Exit status:\n  0  "), std::string::npos) << help.out;
  }
}

}  // namespace
