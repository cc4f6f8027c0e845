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
#include "tools/mli/material_selection.h"

struct PreviewRequest {
  std::vector<std::filesystem::path> mapFolders;
  MaterialSelection selection;
};

struct PreviewedLibrary {
  bool opened = false;                    // false: nothing to show (see errors)
  std::vector<SwatchMaterial> materials;  // the chosen ones, in editor order
  std::vector<std::string> errors;        // reading problems, in words
  std::vector<std::string> warnings;      // maps drawn as placeholders
};

PreviewedLibrary PreviewLibrary(const PluginModule& module, const std::string& file,
                                const PreviewRequest& request);
