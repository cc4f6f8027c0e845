// A decoded chunk record as a JSON object under its field names, and the
// one-line text form of such an object for the readable dump.
#pragma once

#include <string>

#include "toolkit/chunk.h"
#include "tools/mli/json_values.h"

// The fields of the chunk's record; null when the chunk holds none.
Json RecordToJson(const Chunk& chunk);

// Fields as `Name=value`, nested groups in braces and lists in brackets.
std::string RecordToText(const Json& record);
