// One library made ready for preview: imported through the plug-in module
// into the host's material editor, the host's materials copied into swatch
// values, their texture files found and decoded. Separate from the command
// line, so that any way of naming inputs can drive it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "host/module_loader.h"
#include "preview/swatch_material.h"
#include "tools/mli/select.h"

struct PreviewRequest {
  std::vector<std::filesystem::path> mapFolders;
  SelectOptions select;
};

struct PreviewedLibrary {
  bool delivered = false;  // false: the import gave nothing (see error)
  std::string error;
  std::vector<SwatchMaterial> materials;  // the chosen ones, in editor order
  std::vector<std::string> warnings;      // maps drawn as placeholders
  MaterialSelection selection;            // as used: which choices chose anything
};

// `file` is opened by the import; texture files are looked for beside
// `besideFile` (the input as the user named it), then in the map folders.
PreviewedLibrary PreviewLibrary(const PluginModule& module, const std::string& file,
                                const std::filesystem::path& besideFile,
                                const PreviewRequest& request);
