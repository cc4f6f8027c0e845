// Loads the built plug-in module into a fresh host for each test, and makes
// the small material libraries the tests import.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/host.h"
#include "host/import_run.h"
#include "host/module_loader.h"
#include "host/scene.h"
#include "platform/win32/dialog_script.h"
#include "platform/win32/standin.h"
#include "tests/support/chunk_writer.h"
#include "tools/mli/options_script.h"

namespace plugintest {

using chunkwriter::Bytes;
using chunkwriter::ChunkBytes;
using chunkwriter::Str;

// The smallest material that can be named: a 0xAFFF chunk holding a single 0xA000 chunk, which
// holds just the name. No colours or maps are written, so a test that needs those has to build its
// own bytes.
inline Bytes Entry(const std::string& name) {
  return ChunkBytes(0xAFFF, {ChunkBytes(0xA000, {Str(name)})});
}

// Entries stand back to back in the order of the names, all inside one 0x3DAA chunk; {"RED",
// "BLUE"} gives two 0xAFFF chunks. Repeated names are written as often as they are given, and an
// empty list leaves the outer chunk without entries.
inline Bytes Library(const std::vector<std::string>& names) {
  Bytes body;
  for (const std::string& name : names) {
    const Bytes entry = Entry(name);
    body.insert(body.end(), entry.begin(), entry.end());
  }
  return ChunkBytes(0x3DAA, {body});
}

struct ImporterDeleter {
  void operator()(SceneImport* importer) const { delete importer; }
};
using ImporterPtr = std::unique_ptr<SceneImport, ImporterDeleter>;

class PluginTest : public ::testing::Test {
 protected:
  // Records and dialog scripts outlive a single test, so they are cleared first. The host has to
  // exist before the module is loaded, because loading already calls into it. If the load fails,
  // the assertion keeps the test body from running, but TearDown still runs.
  void SetUp() override {
    ClearStandInRecords();
    ClearDialogScripts();
    host_ = std::make_unique<Host>();
    host_->KeepCallLog(true);  // the tests look at the order of host calls
    std::string error;
    module_ = PluginModule::Load(MLI_PLUGIN_PATH, error);
    ASSERT_NE(module_, nullptr) << error;
  }

  // The module goes before the host it calls. Importers must be gone by then too, since they were
  // created by the module; tests hold them in locals, which end with the test body.
  void TearDown() override {
    ClearDialogScripts();
    module_.reset();
    host_.reset();
  }

  // The cast is unchecked and relies on class 0 being the importer class. The caller owns the
  // result.
  ImporterPtr NewImporter() {
    return ImporterPtr(static_cast<SceneImport*>(module_->LibClassDesc(0)->Create(0)));
  }

  // Takes an existing importer, so a test can run several imports on the same object; ImportOnce
  // uses a new one each time. The answer is scripted before DoImport because the dialog is shown
  // and answered inside that call.
  int32_t Import(SceneImport& importer, const std::string& file, OptionsChoice choice) {
    ScriptOptionsDialog(choice);
    return importer.DoImport(file.c_str(), &host_->Import(), &host_->Core());
  }

  int32_t ImportOnce(const std::string& file, OptionsChoice choice) {
    ImporterPtr importer = NewImporter();
    return Import(*importer, file, choice);
  }

  // One import with a fresh importer, the user playing the given script.
  int32_t ImportScripted(const std::string& file, std::vector<DialogAction> script) {
    QueueDialogScript(std::move(script));
    ImporterPtr importer = NewImporter();
    return importer->DoImport(file.c_str(), &host_->Import(), &host_->Core());
  }

  const std::vector<HostSceneNode*>& TopNodes() { return host_->SceneRoot().Children(); }

  std::unique_ptr<Host> host_;
  std::unique_ptr<PluginModule> module_;
};

}  // namespace plugintest
