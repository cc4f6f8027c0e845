// Where the Help button finds the help file: the host's directories in
// order, then the current directory and PATH, else the bare name.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "resources/options_dialog.h"
#include "tests/plugin/plugin_fixture.h"

namespace fs = std::filesystem;

namespace plugintest {
namespace {

enum Place { HostFirst, HostSecond, Current, OnPath, DeepHostFirst };

struct LookupCase {
  const char* name;
  std::vector<Place> hostDirectories;
  std::vector<Place> copies;      // where a help file lies
  std::optional<Place> expected;  // none: the bare name
};

class HelpLookupTest : public PluginTest, public ::testing::WithParamInterface<LookupCase> {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    root_ = fs::temp_directory_path() / ("mli-help-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    // Deep enough that its help path does not fit the 512-byte buffer.
    const std::string longName(200, 'd');
    places_ = {root_ / "host1", root_ / "host2", root_ / "cwd", root_ / "path",
               root_ / longName / longName / longName};
    for (const fs::path& place : places_) fs::create_directories(place);
    savedCwd_ = fs::current_path();
    const char* path = std::getenv("PATH");
    savedPath_ = path != nullptr ? path : "";
    fs::current_path(places_[Current]);
    ::setenv("PATH", places_[OnPath].c_str(), 1);
  }
  void TearDown() override {
    fs::current_path(savedCwd_);
    ::setenv("PATH", savedPath_.c_str(), 1);
    fs::remove_all(root_);
    PluginTest::TearDown();
  }

  fs::path HelpIn(Place place) const { return places_[place] / "mtlimp.hlp"; }

  fs::path root_;
  std::vector<fs::path> places_;
  fs::path savedCwd_;
  std::string savedPath_;
};

TEST_P(HelpLookupTest, UsesTheFirstCopyInSearchOrder) {
  const LookupCase& lookup = GetParam();
  for (Place place : lookup.hostDirectories) {
    host_->HelpDirectories().push_back(places_[place].string());
  }
  for (Place place : lookup.copies) std::ofstream(HelpIn(place)) << "help";
  EXPECT_EQ(ImportScripted("unused.mli", {{DialogAction::Click, kHelpButtonId},
                                          {DialogAction::Click, kCancelButtonId}}),
            2);
  ASSERT_EQ(HelpRequests().size(), 1u);
  if (lookup.expected) {
    EXPECT_EQ(fs::path(HelpRequests()[0].file), HelpIn(*lookup.expected));
  } else {
    EXPECT_EQ(HelpRequests()[0].file, "mtlimp.hlp");
  }
}

INSTANTIATE_TEST_SUITE_P(
    SearchOrder, HelpLookupTest,
    ::testing::Values(
        LookupCase{"SecondHostDirectoryBeatsTheDefaultOrder",
                   {HostFirst, HostSecond},
                   {HostSecond, Current, OnPath},
                   HostSecond},
        LookupCase{"HostWithoutDirectoriesUsesTheCurrentDirectory", {}, {Current, OnPath}, Current},
        LookupCase{"PathIsSearchedAfterTheCurrentDirectory", {HostFirst}, {OnPath}, OnPath},
        LookupCase{
            "APathTooLongForTheBufferIsNotFound", {DeepHostFirst}, {DeepHostFirst, OnPath}, OnPath},
        LookupCase{"NowhereLeavesTheBareName", {HostFirst, HostSecond}, {}, std::nullopt}),
    [](const ::testing::TestParamInfo<LookupCase>& param) {
      return std::string(param.param.name);
    });

}  // namespace
}  // namespace plugintest
