// The options dialog as the user meets it: what it shows, where it sits,
// which choice it keeps, and its Help button.
#include <filesystem>
#include <fstream>

#include "resources/options_dialog.h"
#include "tests/plugin/plugin_fixture.h"

namespace plugintest {
namespace {

class OptionsDialogTest : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    library_ = std::make_unique<chunkwriter::TempFile>(Library({"RED", "BLUE"}));
  }
  std::string File() const { return library_->path(); }

  std::unique_ptr<chunkwriter::TempFile> library_;
};

TEST_F(OptionsDialogTest, FirstImportOpensCentredFocusedWithSceneChecked) {
  EXPECT_EQ(ImportOnce(File(), OptionsChoice::PressImport), 1);
  ASSERT_EQ(DialogReports().size(), 1u);
  const DialogReport& dialog = DialogReports()[0];
  EXPECT_EQ(dialog.resourceId, 101);
  EXPECT_EQ(dialog.caption, "MLI Import");
  EXPECT_EQ(dialog.parent, MainWindow());  // the window active when the import began
  EXPECT_TRUE(dialog.centredOverParent);
  EXPECT_TRUE(dialog.dialogHasFocus);
  EXPECT_EQ(dialog.checkedIds, std::vector<int>{kSceneRadioId});
  EXPECT_EQ(dialog.result, 1);
  ASSERT_EQ(host_->CenterWindowCalls().size(), 1u);
  EXPECT_EQ(host_->CenterWindowCalls()[0].parent, MainWindow());
  ASSERT_EQ(TopNodes().size(), 1u);  // delivered to the scene
  EXPECT_TRUE(host_->MaterialEditorContents().empty());
}

TEST_F(OptionsDialogTest, MaterialEditorChoiceIsKeptForTheNextImport) {
  EXPECT_EQ(ImportOnce(File(), OptionsChoice::ChooseMaterialEditor), 1);
  EXPECT_EQ(ImportOnce(File(), OptionsChoice::PressImport), 1);
  ASSERT_EQ(DialogReports().size(), 2u);
  EXPECT_EQ(DialogReports()[1].checkedIds, std::vector<int>{kEditorRadioId});
  EXPECT_TRUE(TopNodes().empty());
  EXPECT_EQ(host_->MaterialEditorContents().size(), 4u);  // two materials, twice
}

TEST_F(OptionsDialogTest, CancelReturnsTwoAndKeepsTheEarlierChoice) {
  ASSERT_EQ(ImportOnce(File(), OptionsChoice::ChooseMaterialEditor), 1);
  const size_t materials = host_->Materials().size();
  // The user checks the scene, then thinks better of it.
  QueueDialogScript({{DialogAction::Click, kSceneRadioId}, {DialogAction::Click, kCancelButtonId}});
  ImporterPtr importer = NewImporter();
  EXPECT_EQ(importer->DoImport(File().c_str(), &host_->Import(), &host_->Core()), 2);
  // The close box is Cancel too.
  QueueDialogScript({{DialogAction::Close, 0}});
  EXPECT_EQ(importer->DoImport(File().c_str(), &host_->Import(), &host_->Core()), 2);
  // Nothing was read and nothing delivered.
  EXPECT_EQ(host_->Materials().size(), materials);
  EXPECT_EQ(host_->MaterialEditorContents().size(), 2u);
  EXPECT_TRUE(TopNodes().empty());
  EXPECT_EQ(ImportOnce(File(), OptionsChoice::PressImport), 1);
  EXPECT_EQ(DialogReports().back().checkedIds, std::vector<int>{kEditorRadioId});
}

TEST_F(OptionsDialogTest, HelpOpensTheFoundFileAndKeepsTheDialogOpen) {
  const std::string helpPath = library_->dir() + "/mtlimp.hlp";
  std::ofstream(helpPath) << "help";
  host_->HelpDirectories() = {library_->dir()};
  EXPECT_EQ(ImportScripted(File(), {{DialogAction::Click, kHelpButtonId},
                                    {DialogAction::Click, kImportButtonId}}),
            1);
  ASSERT_EQ(HelpRequests().size(), 1u);
  const HelpRequest& help = HelpRequests()[0];
  EXPECT_EQ(std::filesystem::path(help.file), std::filesystem::path(helpPath));
  EXPECT_EQ(help.command, static_cast<UINT>(HELP_CONTENTS));
  EXPECT_EQ(help.data, 0u);
  EXPECT_EQ(help.ownerDialogId, kOptionsDialogId);
  EXPECT_EQ(DialogReports().back().result, 1);  // Import, pressed after Help
}

}  // namespace
}  // namespace plugintest
