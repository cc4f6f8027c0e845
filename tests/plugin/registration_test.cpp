// The exports, the class descriptor and the importer's answers, and what
// loading the module prepares.
#include <cstring>

#include "tests/plugin/plugin_fixture.h"

namespace plugintest {
namespace {

TEST_F(PluginTest, ExportsDescribeOneImporterClass) {
  EXPECT_STREQ(module_->LibDescription(), "Material Library Importer");
  EXPECT_EQ(module_->LibNumberClasses(), 1);
  EXPECT_EQ(module_->LibVersion(), 110u);
  ClassDesc* descriptor = module_->LibClassDesc(0);
  ASSERT_NE(descriptor, nullptr);
  // Every index names the one class.
  EXPECT_EQ(module_->LibClassDesc(1), descriptor);
  EXPECT_EQ(module_->LibClassDesc(7), descriptor);
}

TEST_F(PluginTest, DescriptorAnswersAsTheHostExpects) {
  ClassDesc& descriptor = *module_->LibClassDesc(0);
  EXPECT_EQ(descriptor.IsPublic(), 1);
  EXPECT_EQ(descriptor.BeginCreateMode(&host_->Core()), 0);
  EXPECT_EQ(descriptor.EndCreateMode(&host_->Core()), 0);
  EXPECT_STREQ(descriptor.ClassName(), "Material Library Importer");
  EXPECT_EQ(descriptor.SuperClassID(), 0xA10u);
  EXPECT_EQ(descriptor.ClassID(), Class_ID(0x789614d1, 0x60da14c3));
  EXPECT_STREQ(descriptor.Category(), "File Importer");
  EXPECT_EQ(descriptor.CanCreateNow(&host_->Core()), 1);
  EXPECT_EQ(descriptor.HasSettingsPanel(), 0);
  // The two panel calls give nothing back to compare. The check for empty dialog reports at the
  // end is what shows that they opened no box.
  descriptor.OpenSettingsPanel(MainWindow());
  descriptor.CloseSettingsPanel(MainWindow());
  EXPECT_EQ(descriptor.ExtraInterfaceCount(), 0);
  EXPECT_EQ(descriptor.ExtraInterface(0), nullptr);
  EXPECT_EQ(descriptor.HostMessage(0), 0);
  EXPECT_TRUE(DialogReports().empty());
}

TEST_F(PluginTest, ImporterAnswersItsTextsAndShowsNoAboutBox) {
  ImporterPtr importer = NewImporter();
  ASSERT_NE(importer, nullptr);
  EXPECT_EQ(importer->ExtCount(), 1);
  // ExtCount is 1, so only index 0 is in range; 1 and 5 pin that an index past the end still gets
  // the same text and not a null pointer.
  for (int32_t index : {0, 1, 5}) EXPECT_STREQ(importer->Ext(index), "MLI") << index;
  EXPECT_STREQ(importer->LongDesc(), "Tessary Material Library Importer");
  EXPECT_STREQ(importer->ShortDesc(), "Tessary MLI");
  EXPECT_GT(std::strlen(importer->AuthorName()), 0u);
  EXPECT_GT(std::strlen(importer->CopyrightMessage()), 0u);
  EXPECT_STREQ(importer->OtherMessage1(), "Other Message 1");
  EXPECT_STREQ(importer->OtherMessage2(), "Other Message 2");
  EXPECT_EQ(importer->Version(), 2u);
  importer->ShowAbout(MainWindow());
  // SetUp cleared both records, so an entry in either would come from this test's own calls.
  EXPECT_TRUE(DialogReports().empty());
  EXPECT_TRUE(HelpRequests().empty());
}

TEST_F(PluginTest, DestroyingAFreshImporterFreesItsEmptyList) {
  ImporterPtr importer = NewImporter();
  // Cleared after the importer is built, so that just the calls made by its destructor are
  // counted.
  host_->ZfreeCalls().clear();
  importer.reset();
  ASSERT_EQ(host_->ZfreeCalls().size(), 1u);
  EXPECT_TRUE(host_->ZfreeCalls()[0]);  // the address of a null storage pointer
}

TEST_F(PluginTest, LoadingPreparesTheControlsOnceWithTheModuleHandle) {
  // Each load is one process attach: one call of each preparation.
  module_.reset();
  // SetUp has loaded the module once already, and its call is still in the record. The module had
  // to be released first: loading a library that is still in the process only raises its reference
  // count and brings no new process attach.
  host_->CustomControlsCalls().clear();
#if !defined(_WIN32)
  // The stand-in counts them; the real common controls do not tell.
  const int commonBefore = CommonControlsInitCount();
#endif
  std::string error;
  module_ = PluginModule::Load(MLI_PLUGIN_PATH, error);
  ASSERT_NE(module_, nullptr) << error;
  ASSERT_EQ(host_->CustomControlsCalls().size(), 1u);
  // The handle's value differs from run to run, so the test asks only that one was passed.
  EXPECT_NE(host_->CustomControlsCalls()[0], nullptr);
#if !defined(_WIN32)
  // The counter also holds the load done in SetUp, so the test compares against the value taken
  // just before this load: one more, not exactly one.
  EXPECT_EQ(CommonControlsInitCount(), commonBefore + 1);
#endif
}

// A plain TEST without the fixture: every load here is refused, so no host is set up.
TEST(PluginModuleLoad, RefusesWhatIsNoPlugIn) {
  // The name looks like a shared library but the bytes are a material library, so the refusal has
  // to come from the content and not from a missing file or an odd extension.
  chunkwriter::TempFile notAModule(Library({"RED"}), "libfake.so");
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {notAModule.path(), "cannot load plug-in"},
      {notAModule.dir() + "/absent.so", "cannot load plug-in"},
      // A real module, but not a plug-in.
      {MLI_WIN32_PATH, "does not export LibDescription"},
  };
  for (const auto& refused : cases) {
    // Declared inside the loop so that each case starts with an empty text and cannot pass on the
    // message of the case before it.
    std::string error;
    EXPECT_EQ(PluginModule::Load(refused.path, error), nullptr) << refused.path;
    // Looks for the reason anywhere in the message, which leaves the text around it free to vary.
    EXPECT_NE(error.find(refused.reason), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace plugintest
