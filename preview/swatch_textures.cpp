// Texture images for the swatches, with a warning per map that lacks one.
#include "preview/swatch_textures.h"

#include "textures/map_warning.h"
#include "writer/text_utf8.h"

namespace {

MapStep::Kind StepKind(PreviewMapKind kind) {
  if (kind == PreviewMapKind::Composite) return MapStep::kComposite;
  if (kind == PreviewMapKind::Mask) return MapStep::kMask;
  return MapStep::kOther;
}

struct Resolver {
  const SwatchMaterial& material;
  MapImages& images;
  int32_t mapNumber = 0;
  std::vector<MapStep> steps;
  std::vector<std::string> warnings;

  void Map(PreviewMap& map) {
    for (auto& [index, sub] : map.subMaps) {
      steps.push_back({StepKind(map.kind), index});
      Map(sub);
      steps.pop_back();
    }
    if (map.kind != PreviewMapKind::Bitmap) return;
    const MapImage found = images.Decoded(map.fileName);
    if (found.image) {
      map.image = found.image;
      return;
    }
    const std::string name = TextToUtf8(material.name);
    const MapPlace place{material.index, name, MapFieldName(mapNumber, steps)};
    warnings.push_back(MapWarning(place, MapFileMessage(TextToUtf8(map.fileName), found.refusal)));
  }
};

}  // namespace

std::vector<std::string> ResolveSwatchTextures(SwatchMaterial& material, MapImages& images) {
  Resolver resolver{material, images, 0, {}, {}};
  for (auto& [number, attached] : material.maps) {
    resolver.mapNumber = number;
    resolver.Map(attached.map);
  }
  return std::move(resolver.warnings);
}
