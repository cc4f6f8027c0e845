// Exporting one file to glTF 2.0: the file is imported through the
// plug-in module into the host, as a user of the host would, and what the
// host then holds is written; for a scene or project file, its geometry is
// read with the toolkit as well. The kind of output follows its extension.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "export/gltf_builder.h"
#include "host/module_loader.h"
#include "scene/scene_file.h"
#include "textures/map_warning.h"
#include "textures/texture_lookup.h"

enum class ExportInto { Scene, Editor };

using MaterialChoice = std::function<bool(uint32_t index, std::string_view name)>;

struct ExportRequest {
  std::filesystem::path input;
  std::filesystem::path output;  // .gltf or .glb
  ExportInto into = ExportInto::Scene;
  MapSearch maps;  // the folders searched after the input's own, and links
  // Which delivered materials the export keeps (index in the order they
  // were delivered, name); empty keeps every one.
  MaterialChoice chooses = {};
  // The file whose folder is searched first for textures; the input when
  // empty (a copy of standard input is not where its maps are).
  std::filesystem::path besideFile = {};
  // What the file is called in the output (the scene's top node); the
  // input's path when empty (a copy of standard input goes by "-").
  std::string shownName = {};
  // A scene file's keyframe nodes, their placement and tracks applied;
  // false keeps every object as it lies in the file.
  bool animate = true;
  // Every moving track sampled at each frame and played linearly, for
  // importers that drop the tangents of cubic splines.
  bool sampleEveryFrame = false;
  // Told after each host material is mapped, with the host's count: for
  // a progress line within a long file.
  std::function<void(std::size_t mapped, std::size_t total)> onMaterialMapped = {};
};

struct ExportResult {
  bool written = false;
  std::string error;                         // why nothing was written; empty when written
  std::vector<WarningText> warnings;         // what the export left out or replaced
  std::vector<MapOutcome> maps;              // each map's file: embedded, converted or not
  std::vector<SceneReadProblem> readErrors;  // what went wrong reading a scene file's geometry
  uint32_t materials = 0;                    // host materials exported
};

// Builds the document in memory without writing it; false with
// result.error when the input cannot be exported.
bool BuildGltf(const ExportRequest& request, const PluginModule& module, GltfBuilder& builder,
               ExportResult& result);

ExportResult ExportToGltf(const ExportRequest& request, const PluginModule& module);
