// Texture images for the swatches, with a warning per map that lacks one.
#include "preview/swatch_textures.h"

#include "textures/map_warning.h"
#include "writer/text_utf8.h"

namespace {

// Walks each map tree of a material depth first, gives the bitmap maps their decoded images and
// collects a warning for each bitmap left without one. One Resolver serves the whole material, so
// warnings and optional outcomes come out in map order. Its step stack records the route from the
// material's map down to the one at hand, which is how a warning can name the exact field.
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
  std::vector<WarningText> warnings;
  std::vector<MapOutcome>* outcomes;

  void Map(PreviewMap& map) {
    for (auto& [index, sub] : map.subMaps) {
      steps.push_back({StepKind(map.kind), index});
      Map(sub);
      // Undoes the push above, so a sibling's field name does not inherit this slot.
      steps.pop_back();
    }
    if (map.kind != PreviewMapKind::Bitmap) return;
    const MapImage found = images.Decoded(map.fileName);
    const std::string name = TextToUtf8(material.name);
    const MapPlace place{material.index, name, MapFieldName(mapNumber, steps)};
    const std::string fileName = TextToUtf8(map.fileName);
    if (outcomes != nullptr) {
      MapOutcome::State state = found.image ? MapOutcome::kDrawn : MapOutcome::kMissing;
      if (!found.image && found.state == MapImage::kRefused) state = MapOutcome::kRefused;
      outcomes->push_back({state, material.index, name, std::string(place.field), fileName,
                           TextToUtf8(found.file.string()), found.refusal});
    }
    if (found.image) {
      map.image = found.image;
      return;
    }
    warnings.push_back(MapWarning(place, fileName, found.refusal));
  }
};

}  // namespace

std::vector<WarningText> ResolveSwatchTextures(SwatchMaterial& material, MapImages& images,
                                               std::vector<MapOutcome>* outcomes) {
  Resolver resolver{material, images, 0, {}, {}, outcomes};
  for (auto& [number, attached] : material.maps) {
    resolver.mapNumber = number;
    resolver.Map(attached.map);
  }
  // A member of a local object is not moved implicitly on return; without std::move the list would
  // be copied.
  return std::move(resolver.warnings);
}
