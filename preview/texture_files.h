// Finding and decoding the image files that the bitmap maps of a material
// name, through the tool's one texture lookup. Each file is decoded once
// per cache; a map whose file is missing or unusable keeps no image (it is
// drawn as the placeholder) and yields a warning.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "preview/swatch_material.h"
#include "textures/texture_lookup.h"

class TextureCache {
 public:
  explicit TextureCache(const TextureLookup& lookup) : lookup_(lookup) {}

  // Sets the image of every bitmap map of the material; returns one warning
  // text per map whose file could not be used.
  std::vector<std::string> Resolve(SwatchMaterial& material);

 private:
  struct Entry {
    std::shared_ptr<const TextureImage> image;
    std::string error;
  };
  const Entry& Load(const std::filesystem::path& file);
  void ResolveMap(PreviewMap& map, int32_t mapNumber, std::vector<std::string>& warnings);

  const TextureLookup& lookup_;
  std::map<std::filesystem::path, Entry> entries_;
};
