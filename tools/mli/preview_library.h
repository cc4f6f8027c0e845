// One library made ready for preview: imported through the plug-in module
// into the host's material editor and its materials chosen; then, apart,
// the host's materials copied into swatch values and their texture files
// found and decoded, so that a caller can weigh the work (a sheet's size)
// before anything is described or decoded, and go a few materials at a
// time. Separate from the command line, so
// that any way of naming inputs can drive it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/module_loader.h"
#include "preview/swatch_material.h"
#include "textures/map_images.h"
#include "textures/map_warning.h"
#include "tools/mli/select.h"

struct PreviewRequest {
  MapSearch maps;
  SelectOptions select;
};

// Given the number of materials chosen, why they are too many to draw, or
// empty to go on.
using PreviewAdmission = std::function<std::string(std::size_t chosen)>;

// The host with the import's materials, described on demand: a page
// describes a few at a time, so that only the host's own objects grow
// with the library.
struct PreviewedLibrary {
  bool delivered = false;  // false: the import gave nothing (see error)
  std::string error;
  std::string refusal;  // set by the admission: no material is described
  std::unique_ptr<Host> host;
  std::vector<const Mtl*> chosen;  // in editor order
  MaterialSelection selection;     // as used: which choices chose anything

  // The chosen materials from `begin` to `end`, without images yet.
  std::vector<SwatchMaterial> Describe(std::size_t begin, std::size_t end) const;
  std::vector<SwatchMaterial> DescribeAll() const { return Describe(0, chosen.size()); }
};

// `file` is opened by the import.
PreviewedLibrary PreviewLibrary(const PluginModule& module, const std::string& file,
                                const PreviewRequest& request, const PreviewAdmission& admit = {});

// The texture files of one library's materials: looked for beside
// `besideFile` (the input as the user named it), then in the map folders.
class LibraryTextures {
 public:
  LibraryTextures(const std::filesystem::path& besideFile, const PreviewRequest& request)
      : images_(besideFile, request.maps) {}

  // Gives the material's bitmap maps their images; a map drawn as the
  // placeholder adds a warning to `warnings` in the one wording of a map
  // problem ("material 3 "NAME": texture1: map file "F.GIF" not found").
  // `outcomes`, when given, receives what came of each map's file.
  void Resolve(SwatchMaterial& material, std::vector<WarningText>& warnings,
               std::vector<MapOutcome>* outcomes = nullptr);

 private:
  MapImages images_;
};
