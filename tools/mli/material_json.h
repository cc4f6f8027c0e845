// Material and map records as JSON objects through the streaming writer,
// every field under its own name and in field order. By default a map
// record equal to the default record is left out (docs/materials-json.md
// lists the default values); `allFields` writes every one.
#pragma once

#include <cstdint>

#include "materials/material_record.h"
#include "writer/json_writer.h"

struct MaterialJsonOptions {
  bool allFields = false;
};

bool IsDefaultMap(const MapRecord& map);
void WriteMapJson(JsonWriter& json, const MapRecord& map);
void WriteMaterialJson(JsonWriter& json, uint32_t index, const MaterialRecord& material,
                       MaterialJsonOptions options);
