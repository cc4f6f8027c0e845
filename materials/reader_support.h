/* Helpers shared by the entry reader and the map block reader: the private
 * copy of one child chunk, the conversions of file values into record values
 * and the bounded copy of texts into fixed fields. Internal to this folder. */
#pragma once

#include <cstddef>
#include <cstdint>

#include "materials/material_record.h"
#include "toolkit/chunk.h"
#include "toolkit/codec/records.h"

// A copy of `child` with its whole subtree, taking over the records the tree
// holds. Null when the copy could not be made whole (the partial copy is
// freed); reading must then stop.
Chunk* CopyChildChunk(Chunk* child);

// Byte colour (0..255 per component) into a colour of fractions.
void StoreByteColour(const ByteTripleData* source, float (&colour)[3]);

// A 16-bit file percentage, taken as signed, as a fraction.
float IntegerPercentage(uint16_t value);

// Copies `text` into a fixed field of `size` bytes, cut to size - 1
// characters. A null text leaves the field as it was.
void CopyTextField(char* field, std::size_t size, const char* text);

// The body of ReadMapBlock; false when a child could not be copied and the
// read of the whole entry must stop.
bool ReadMapBlockChildren(Chunk* block, MapRecord* map);
