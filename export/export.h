// Exporting one file to glTF 2.0: the file is imported through the
// plug-in module into the host, as a user of the host would, and what the
// host then holds is written; for a scene or project file, its geometry is
// read with the toolkit as well. The kind of output follows its extension.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "export/gltf_builder.h"
#include "host/module_loader.h"

enum class ExportInto { Scene, Editor };

struct ExportRequest {
  std::filesystem::path input;
  std::filesystem::path output;  // .gltf or .glb
  ExportInto into = ExportInto::Scene;
  std::vector<std::filesystem::path> mapFolders;  // searched after the input's folder
};

struct ExportResult {
  bool written = false;
  std::string error;                    // why nothing was written; empty when written
  std::vector<std::string> warnings;    // what the export left out or replaced
  std::vector<std::string> readErrors;  // what went wrong reading a scene file's geometry
};

// Builds the document in memory without writing it; false with
// result.error when the input cannot be exported.
bool BuildGltf(const ExportRequest& request, const PluginModule& module, GltfBuilder& builder,
               ExportResult& result);

ExportResult ExportToGltf(const ExportRequest& request, const PluginModule& module);
