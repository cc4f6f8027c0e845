// JSON form of the host's materials and maps: one key per operation that
// was called, named after its role; an operation never called has no key.
// Keys are written in name order, as the report has always listed them.
// The format is described in docs/host-report.md.
#pragma once

#include <vector>

#include "convert/host_materials.h"
#include "writer/json_writer.h"

class Host;

// A material of the given host; {"kind": "unknown"} for any other.
HOST_API void WriteMaterialJson(JsonWriter& json, const Host& host, const Mtl& material);
// The materials as an array, each as WriteMaterialJson writes it.
HOST_API void WriteMaterialsJson(JsonWriter& json, const Host& host,
                                 const std::vector<Mtl*>& materials);
// A map with its sub-maps; {"kind": "unknown"} for a map no host made.
HOST_API void WriteMapJson(JsonWriter& json, const Texmap& map);
