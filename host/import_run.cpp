// One import through a loaded module.
#include "host/import_run.h"

#include "host/scene.h"

namespace {

// Building a std::string from a null pointer is undefined, so a null text becomes an empty one.
std::string Text(const char* text) {
  return text != nullptr ? text : "";
}

// Each answer is copied into a std::string, so the texts stay valid after RunImportWithModule
// deletes the importer.
ImporterTexts AskTexts(SceneImport& importer) {
  ImporterTexts texts;
  const int32_t count = importer.ExtCount();
  for (int32_t i = 0; i < count; ++i) texts.extensions.push_back(Text(importer.Ext(i)));
  texts.longDescription = Text(importer.LongDesc());
  texts.shortDescription = Text(importer.ShortDesc());
  texts.author = Text(importer.AuthorName());
  texts.copyright = Text(importer.CopyrightMessage());
  texts.otherMessage1 = Text(importer.OtherMessage1());
  texts.otherMessage2 = Text(importer.OtherMessage2());
  texts.version = importer.Version();
  return texts;
}

// The first class of the module that is a file importer.
ClassDesc* FindImporterClass(const PluginModule& module) {
  const int32_t count = module.LibNumberClasses();
  for (int32_t i = 0; i < count; ++i) {
    ClassDesc* descriptor = module.LibClassDesc(i);
    if (descriptor != nullptr && descriptor->SuperClassID() == kSceneImportSuperClass) {
      return descriptor;
    }
  }
  return nullptr;
}

// Renames by exact match among the direct children of the scene root only; deeper nodes keep the
// copy's name. With no shown name, or one equal to the file, there is nothing to change.
void ShowUnderName(Host& host, const std::string& file, const std::string& shownName) {
  if (shownName.empty() || shownName == file) return;
  for (HostSceneNode* node : host.SceneRoot().Children()) {
    if (node->Name() == file) node->Rename(shownName);
  }
}

}  // namespace

ImportRunResult RunImportWithModule(Host& host, const PluginModule& module, const std::string& file,
                                    const std::string& shownName) {
  ImportRunResult run;
  ClassDesc* descriptor = FindImporterClass(module);
  if (descriptor == nullptr) {
    run.error = module.Path() + " offers no file importer";
    return run;
  }
  // The cast rests on FindImporterClass having matched the super class ID.
  auto* importer = static_cast<SceneImport*>(descriptor->Create(0));
  if (importer == nullptr) {
    run.error = "the importer could not be created";
    return run;
  }
  run.importer = AskTexts(*importer);
  run.result = importer->DoImport(file.c_str(), &host.Import(), &host.Core());
  ShowUnderName(host, file, shownName);
  // Set whatever DoImport answered: a cancelled import has also run, and callers tell the outcomes
  // apart by the result.
  run.ran = true;
  delete importer;
  return run;
}
