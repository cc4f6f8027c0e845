// The command line itself: help, version and usage errors.
#include <gtest/gtest.h>

#include "tests/tools/run_mli.h"

namespace {

TEST(CommandLine, HelpAndVersionSucceedOnStdout) {
  const MliRun help = RunMli({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("materials"), std::string::npos);
  EXPECT_NE(help.out.find("dump"), std::string::npos);

  // The whole line is compared, so the text here has to change together with the program's
  // version.
  const MliRun version = RunMli({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "mli 1.1.0\n");

  EXPECT_EQ(RunMli({"dump", "--help"}).status, 0);
}

TEST(CommandLine, UsageErrorsExitWithTwo) {
  // In turn: no command, an unknown command, a command without a file, an unknown option, and dump
  // without a file. Status 2 keeps such mistakes apart from the 1 that unreadable input gives.
  const std::vector<std::vector<std::string>> cases = {
      {}, {"frobnicate"}, {"materials"}, {"materials", "a.mli", "--colour"}, {"dump"},
  };
  for (const auto& args : cases) {
    const MliRun run = RunMli(args);
    EXPECT_EQ(run.status, 2) << ::testing::PrintToString(args);
    EXPECT_FALSE(run.err.empty());
  }
}

}  // namespace
