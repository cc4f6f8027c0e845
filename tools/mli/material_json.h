// Material and map records as JSON objects, every field under its own name
// and in field order, and the errors of a library read.
#pragma once

#include "materials/material_record.h"
#include "tools/mli/json_values.h"
#include "tools/mli/library_reader.h"

Json MapToJson(const MapRecord& map);
Json MaterialToJson(const MaterialRecord& material);
Json LibraryErrorToJson(const LibraryError& error);
