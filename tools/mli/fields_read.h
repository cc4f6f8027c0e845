// Which fields of a material entry its reader reached. In an entry that the
// file ends (or breaks) inside, a field whose chunk is not there was not
// read: its value is the record's default, not data, and the listings say so.
#pragma once

#include <string_view>
#include <vector>

#include "toolkit/chunk.h"

// The fields, by their names in the listings, that no chunk of `entry` sets.
std::vector<std::string_view> FieldsNotRead(const Chunk& entry);
