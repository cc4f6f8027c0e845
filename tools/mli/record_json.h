// A decoded chunk record written field by field as it is visited: as a JSON
// object under its field names, or as the one-line text of the readable
// dump (`Name=value`, groups in braces, lists in brackets), where a long
// list shows its first values and then `... (N more)`.
#pragma once

#include "toolkit/chunk.h"
#include "writer/json_writer.h"
#include "writer/output_buffer.h"

// Writes the record's object as the next value; nothing when the chunk has
// no record (returns false).
bool WriteRecordJson(JsonWriter& json, const Chunk& chunk);
// The same object with every list walked value by value, as a reference
// for the list loops that WriteRecordJson uses.
bool WriteRecordJsonByElements(JsonWriter& json, const Chunk& chunk);
// Writes the record's fields; nothing when the chunk has none.
void WriteRecordText(OutputBuffer& out, const Chunk& chunk);

// Values of a list shown in the text dump before the rest is counted.
inline constexpr uint32_t kTextListValues = 8;
// Bytes of a byte run shown in the text dump.
inline constexpr uint32_t kTextBytes = 32;
