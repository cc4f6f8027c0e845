// Fuzz target: a whole import of the input bytes through the host and the
// plug-in module, once into the scene and once into the material editor,
// with the host's reports written of everything it received and a swatch
// drawn of every material the editor got.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz/input_file.h"
#include "fuzz/plugin_module.h"
#include "host/host.h"
#include "host/import_run.h"
#include "host/module_loader.h"
#include "host/report_json.h"
#include "host/scene_json.h"
#include "platform/win32/standin.h"
#include "preview/swatch_renderer.h"
#include "tools/mli/options_script.h"
#include "writer/json_writer.h"

namespace {

// The scene and every material, as `mli import --json` writes them.
std::string Report(Host& host) {
  std::string report;
  OutputBuffer buffer(&report);
  JsonWriter json(buffer);
  WriteSceneJson(json, host);
  json.EndDocument();
  for (const Mtl* material : host.Materials()) {
    WriteMaterialJson(json, host, *material);
    json.EndDocument();
  }
  buffer.Flush();
  return report;
}

void ImportInto(OptionsChoice choice, const std::string& path) {
  Host host;
  ScriptOptionsDialog(choice);
  const ImportRunResult run = RunImportWithModule(host, FuzzPluginModule(), path);
  // Whatever the file holds, the import goes through and says so.
  if (!run.ran || run.result != 1) {
    std::fprintf(stderr, "import ended with %d (%s)\n", run.result, run.error.c_str());
    std::abort();
  }
  // Writing the reports walks every object the import made.
  if (Report(host).empty()) std::abort();
  // And each material the editor received, drawn as a small swatch.
  for (const Mtl* material : host.MaterialEditorContents()) {
    if (const auto swatch = DescribeHostMaterial(host, *material)) RenderSwatch(*swatch, 8);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string& path = hostile::WriteInputFile(data, size);
  if (path.empty()) return 0;
  ImportInto(OptionsChoice::ChooseScene, path);
  ImportInto(OptionsChoice::ChooseMaterialEditor, path);
  // The stand-in keeps a report of every dialog for tests to read; dropping
  // them keeps memory flat from one input to the next.
  ClearStandInRecords();
  return 0;
}
