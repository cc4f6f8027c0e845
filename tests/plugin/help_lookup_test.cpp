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

// Presses Help in the options dialog and checks which help file the importer asks to open. For
// each case the fixture builds a private tree of directories, moves the process into one of them
// and points PATH at another, and the test then drops help files into the chosen places. The
// current directory and PATH belong to the whole process, so both are saved first and put back
// afterwards.
void SetSearchPath(const std::string& value) {
#if defined(_WIN32)
  _putenv_s("PATH", value.c_str());
#else
  ::setenv("PATH", value.c_str(), 1);
#endif
}

// The values index places_, so their order must match the list built in SetUp.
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
    // The process id keeps test processes running at the same time out of each other's
    // directories.
    root_ = fs::temp_directory_path() / ("mli-help-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    // Deep enough that its help path does not fit the 512-byte buffer.
    const std::string longName(200, 'd');
    // Three names of 200 characters make 600 before the root and the file name are added, which is
    // more than 512.
    places_ = {root_ / "host1", root_ / "host2", root_ / "cwd", root_ / "path",
               root_ / longName / longName / longName};
#if defined(_WIN32)
    // Paths there end at MAX_PATH, well below the buffer: no deep place.
    places_.pop_back();
#endif
    for (const fs::path& place : places_) fs::create_directories(place);
    savedCwd_ = fs::current_path();
    const char* path = std::getenv("PATH");
    savedPath_ = path != nullptr ? path : "";
    // PATH is replaced, not extended, so a help file elsewhere on the machine cannot be found
    // through it.
    fs::current_path(places_[Current]);
    SetSearchPath(places_[OnPath].string());
  }
  void TearDown() override {
    // The process leaves the tree before it is deleted, since some systems refuse to remove a
    // current directory.
    fs::current_path(savedCwd_);
    SetSearchPath(savedPath_);
    fs::remove_all(root_);
    PluginTest::TearDown();
  }

  fs::path HelpIn(Place place) const {
    return places_[place] / "mtlimp.hlp";
  }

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
  // The script ends in Cancel, so the import returns 2 and the library named here need not exist.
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

// In the first case host1 is listed but holds no copy, so the search goes on to host2, which wins
// over the copies in the current directory and on PATH.
const LookupCase kLookupCases[] = {
    {"SecondHostDirectoryBeatsTheDefaultOrder",
     {HostFirst, HostSecond},
     {HostSecond, Current, OnPath},
     HostSecond},
    {"HostWithoutDirectoriesUsesTheCurrentDirectory", {}, {Current, OnPath}, Current},
    {"PathIsSearchedAfterTheCurrentDirectory", {HostFirst}, {OnPath}, OnPath},
#if !defined(_WIN32)
    {"APathTooLongForTheBufferIsNotFound", {DeepHostFirst}, {DeepHostFirst, OnPath}, OnPath},
#endif
    {"NowhereLeavesTheBareName", {HostFirst, HostSecond}, {}, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(SearchOrder, HelpLookupTest, ::testing::ValuesIn(kLookupCases),
                         [](const ::testing::TestParamInfo<LookupCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace plugintest
