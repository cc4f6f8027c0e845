// The images of a swatch's bitmap maps, from the one map-images cache. A map
// whose file is missing or refused keeps no image (it is drawn as the
// placeholder) and yields a warning in the one wording of map_warning.h.
#pragma once

#include <string>
#include <vector>

#include "preview/swatch_material.h"
#include "textures/map_images.h"
#include "textures/map_warning.h"

// `outcomes`, when given, receives what came of each bitmap map's file.
std::vector<WarningText> ResolveSwatchTextures(SwatchMaterial& material, MapImages& images,
                                               std::vector<MapOutcome>* outcomes = nullptr);
