// Fuzz target: the glTF export of the input bytes, into the scene (for a
// scene file, its geometry) and into the material editor: the document is
// built and serialised as a .glb in memory. Whatever the bytes, the export
// either refuses them with a reason or makes a document.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "export/export.h"
#include "fuzz/input_file.h"
#include "platform/win32/standin.h"

namespace {

// Loaded once per process and kept, as a host keeps its plug-ins. The path
// can be moved with MLI_PLUGIN_MODULE.
const PluginModule& Module() {
  static const PluginModule* module = [] {
    const char* path = std::getenv("MLI_PLUGIN_MODULE");
    std::string error;
    auto loaded = PluginModule::Load(path != nullptr ? path : MLI_PLUGIN_PATH, error);
    if (loaded == nullptr) {
      std::fprintf(stderr, "cannot load the plug-in: %s\n", error.c_str());
      std::abort();
    }
    return loaded.release();
  }();
  return *module;
}

void ExportOnce(ExportInto into, const std::string& path) {
  const ExportRequest request{path, "fuzz.glb", into, {}};
  GltfBuilder builder;
  ExportResult result;
  if (!BuildGltf(request, Module(), builder, result)) {
    if (result.error.empty()) std::abort();  // a refusal always says why
    return;
  }
  std::vector<uint8_t> bytes;
  std::string error;
  if (!builder.Serialize(request.output, GltfKind::Binary, bytes, error) || bytes.size() < 20)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string& path = hostile::WriteInputFile(data, size);
  if (path.empty()) return 0;
  ExportOnce(ExportInto::Scene, path);
  ExportOnce(ExportInto::Editor, path);
  ClearStandInRecords();
  return 0;
}
