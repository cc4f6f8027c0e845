// Texture lookup and decoding for the swatches, with a warning per map.
#include "preview/texture_files.h"

#include "textures/texture_image.h"

namespace {

// Turns the file names in a material's bitmap maps into shared decoded images. Resolve goes
// through the attached maps, ResolveMap descends into their sub-maps, and Load decodes a file or
// returns the entry kept from an earlier request. Failures are kept like images, so a refused file
// is not decoded again for the next map that names it.
const char* MapRole(int32_t mapNumber) {
  switch (mapNumber) {
    case kTextureMap:
      return "texture";
    case kSpecularMap:
      return "specular";
    case kShininessMap:
      return "shininess";
    case kSelfIllumMap:
      return "self-illumination";
    case kOpacityMap:
      return "opacity";
    case kBumpMap:
      return "bump";
    case kReflectionMap:
      return "reflection";
    default:
      return "map";
  }
}

}  // namespace

// The returned reference stays valid while more files are loaded, since std::map does not move its
// entries.
const TextureCache::Entry& TextureCache::Load(const std::filesystem::path& file) {
  const auto found = entries_.find(file);
  if (found != entries_.end()) return found->second;
  Entry entry;
  TextureLoad load = LoadTextureImage(file);
  if (load.ok) {
    entry.image = std::make_shared<const TextureImage>(std::move(load.image));
  } else {
    entry.error = std::move(load.error);
  }
  return entries_.emplace(file, std::move(entry)).first->second;
}

// Sub-maps are handled first and inherit the outer map number, so a bitmap inside a mix in the
// bump slot is reported as "bump".
void TextureCache::ResolveMap(PreviewMap& map, int32_t mapNumber,
                              std::vector<std::string>& warnings) {
  for (auto& [index, sub] : map.subMaps) ResolveMap(sub, mapNumber, warnings);
  if (map.kind != PreviewMapKind::Bitmap) return;
  const std::string role = MapRole(mapNumber);
  const std::optional<std::filesystem::path> file = lookup_.Find(map.fileName);
  if (!file) {
    warnings.push_back(role + " map file " + map.fileName + " not found");
    return;
  }
  const Entry& entry = Load(*file);
  if (entry.image == nullptr) {
    warnings.push_back(role + " map file " + file->string() + " refused: " + entry.error);
    return;
  }
  map.image = entry.image;
}

// The warnings are only returned; storing them in material.warnings is up to the caller.
std::vector<std::string> TextureCache::Resolve(SwatchMaterial& material) {
  std::vector<std::string> warnings;
  for (auto& [number, attached] : material.maps) ResolveMap(attached.map, number, warnings);
  return warnings;
}
