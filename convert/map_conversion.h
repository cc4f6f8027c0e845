// Texture map conversion: map records to host bitmap maps, wrapped in tint,
// mix or mask maps where the record asks for it, and the reflection map.
#pragma once

#include "convert/host_materials.h"
#include "materials/material_record.h"

// A bitmap map for the record, or a tint or mix map around it; null for a
// procedural map.
Texmap* BuildBitmapMap(const MapRecord& map);

// The map with its mask; null when the map names no file or is procedural.
// A mask that cannot be built leaves the map unmasked.
Texmap* BuildMaskedMap(const MapRecord& map, const MapRecord& mask);

// An automatic cubic or mirror reflection, or a bitmap set up for
// reflection; null when the record defines none.
Texmap* BuildReflectionMap(const MaterialRecord& record);
