// What the tool says, as a table of command lines run on the sample, a
// damaged copy of it and standard input: the exit status, what stdout and
// stderr must hold, and what they must never hold.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "tests/tools/run_mli.h"

namespace {

struct Row {
  const char* what;
  std::vector<std::string> args;  // SAMPLE, DAMAGED, DIR and OUT stand for the fixture's paths
  int status;
  std::vector<std::string> out = {};    // texts stdout holds
  std::vector<std::string> err = {};    // texts stderr holds
  std::vector<std::string> never = {};  // texts neither holds
  std::string before = {};              // shell text before the command (a pipe into it)
};

class CommandLines : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string bytes = ReadWholeFile(Sample());
    // Cut inside the third material entry: loading fails there.
    chunkwriter::Bytes cut(bytes.begin(), bytes.begin() + 700);
    damaged_.Write(cut);
  }

  static std::string Sample() { return std::string(MLI_SOURCE_DIR) + "/examples/sample.mli"; }

  std::string Expand(const std::string& text) const {
    std::string out = text;
    const std::pair<const char*, std::string> names[] = {{"SAMPLE", Sample()},
                                                         {"DAMAGED", damaged_.path()},
                                                         {"DIR", damaged_.dir()},
                                                         {"OUT", damaged_.dir() + "/out"}};
    for (const auto& [name, value] : names) {
      for (std::size_t at; (at = out.find(name)) != std::string::npos;) {
        out.replace(at, std::strlen(name), value);
      }
    }
    return out;
  }

  void RunRows(const std::vector<Row>& rows) const {
    for (const Row& row : rows) {
      std::vector<std::string> args;
      for (const std::string& arg : row.args) args.push_back(Expand(arg));
      const MliRun run = RunMli(args, Expand(row.before));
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

  chunkwriter::TempFile damaged_{{}, "damaged.mli"};
};

TEST_F(CommandLines, SelectionReportsWhatItChoseAndNamesAChoiceThatMatchesNothing) {
  const std::string none = "--select \"RED\" matches no material (the file has 8 materials";
  RunRows({
      {"materials, in any case",
       {"materials", "SAMPLE", "--select", "red plastic"},
       0,
       {"material 0: \"RED PLASTIC\""},
       {"SAMPLE: --select chose 1 of 8 materials\n"}},
      {"materials, exact case",
       {"materials", "SAMPLE", "--select", "red*", "--case-sensitive"},
       1,
       {},
       {"--select \"red*\" matches no material"}},
      {"materials, a name that is no whole name",
       {"materials", "SAMPLE", "--select", "RED"},
       1,
       {},
       {none}},
      {"materials, out of range",
       {"materials", "SAMPLE", "--select", "99"},
       1,
       {},
       {"--select \"99\" matches no material (the file has 8 materials, indexes 0 to 7)"}},
      {"one choice of two matches",
       {"materials", "SAMPLE", "--select", "0", "--select", "RED"},
       1,
       {"material 0:"},
       {none, "chose 1 of 8 materials"}},
      {"materials from standard input",
       {"materials", "-", "--select", "*glass*"},
       0,
       {"\"STAINED GLASS\""},
       {"-: --select chose 1 of 8 materials"},
       {},
       "cat SAMPLE |"},
      {"check", {"check", "SAMPLE", "--select", "RED"}, 1, {}, {none}},
      {"check, chosen",
       {"check", "SAMPLE", "--select", "1"},
       0,
       {},
       {"--select chose 1 of 8 materials", "1 file read, 1 material, 0 files with problems"}},
      {"dump", {"dump", "SAMPLE", "--select", "RED"}, 1, {}, {none}},
      {"dump, chosen",
       {"dump", "SAMPLE", "--select", "oak floor", "--depth", "1"},
       0,
       {"  0xAFFF MATERIAL_ENTRY  length 289  position 177\n"},
       {"chose 1 of 8"},
       {"position 6\n"}},
      {"export writes nothing",
       {"export", "SAMPLE", "-o", "OUT.glb", "--select", "RED"},
       1,
       {},
       {none}},
      {"preview writes nothing",
       {"preview", "SAMPLE", "-o", "OUT.png", "--select", "RED"},
       1,
       {},
       {none}},
      {"a damaged file says its errors, not the selection",
       {"materials", "DAMAGED", "--select", "RED"},
       1,
       {},
       {"could not be read"},
       {"matches no material"}},
  });
  EXPECT_FALSE(std::filesystem::exists(Expand("OUT.glb")));
  EXPECT_FALSE(std::filesystem::exists(Expand("OUT.png")));
}

}  // namespace
