/* Helpers shared by the entry reader and the map block reader: reading a
 * child's values where it stands in the tree, the conversions of file values
 * into record values and the bounded copy of texts into fixed fields.
 * Internal to this folder. */
#pragma once

#include <cstddef>
#include <cstdint>

#include "materials/material_record.h"
#include "toolkit/chunk.h"
#include "toolkit/codec/codec.h"
#include "toolkit/codec/records.h"

// Where the values of one entry (or map block) are read: its bytes, read
// once, and room for the record being looked at.
struct ValueSource {
  RecordScratch scratch;
  FileImage image;
};

inline void AimValueSource(ValueSource& values, const Chunk& chunk) {
  AimFileImage(&values.image, chunk);
}

// The record of `chunk` for reading its values (InspectChunkDataIn); null
// when it has none.
template <typename Record>
const Record* ValueOf(Chunk* chunk, ValueSource& values) {
  return static_cast<const Record*>(InspectChunkDataIn(chunk, &values.scratch, &values.image));
}

// Ends the reading of one child of an entry or a map block. The child is
// read in place rather than from a private copy, so what freeing that copy
// would have done is done here: every record that a file-backed chunk of its
// subtree holds is released (it can be decoded again from its file), while
// records made in memory stay with the tree.
void ReleaseReadRecords(Chunk* child);

// Most children are single chunks without a record: no call for them.
inline void EndChildRead(Chunk* child) {
  if (child->data != nullptr || child->firstChild != nullptr) ReleaseReadRecords(child);
}

// Byte colour (0..255 per component) into a colour of fractions.
void StoreByteColour(const ByteTripleData* source, float (&colour)[3]);

// A 16-bit file percentage, taken as signed, as a fraction.
float IntegerPercentage(uint16_t value);

// Copies `text` into a fixed field of `size` bytes, cut to size - 1
// characters. A null text leaves the field as it was.
void CopyTextField(char* field, std::size_t size, const char* text);

// The bodies of ReadMapBlock and ReadPercentage.
void ReadMapBlockChildren(Chunk* block, MapRecord* map, ValueSource& values);
float ReadPercentageFrom(Chunk* block, ValueSource& values);
