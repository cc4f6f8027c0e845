// Writes a MaterialRecord as one MATERIAL_ENTRY chunk that the entry reader
// reads back into the same record, field for field and bit for bit. The
// layout is fixed (docs/library-layout.md): the name, the three colours,
// the six percentages, shading and wire size always; the flags that are
// set; each map block that differs from the default map record, its
// procedural data, and the automatic reflection when there is one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "materials/material_record.h"
#include "toolkit/chunk_writer.h"
#include "toolkit/codec/registry.h"
#include "toolkit/tags.h"

// Loading steps over a map's file name within fewer characters than the
// record's field holds: a longer name would make the written file unreadable.
constexpr std::size_t kWritableMapNameChars = LoadTextLimitOf(MAP_FILE_NAME);

// The bytes whose colour (byte x 1/255, as the reader converts) is nearest
// to `colour`; true when it is exactly `colour`.
bool ByteColourOf(const float (&colour)[3], uint8_t (&bytes)[3]);
// The 16-bit integer percentage the reader turns into exactly `value`, when
// there is one; otherwise the percentage is written in its float form,
// which keeps any value.
bool IntegerPercentOf(float value, uint16_t* word);
// The map option word of tiling, alpha, summed area, mirror, negative and
// tint mode; false when a value is not one the word can hold (tiling 1 to
// 3, summed area 0 or 1, tint mode 0 to 4), the word then holding the rest.
bool MapOptionWordOf(const MapRecord& map, uint16_t* word);
// Whether a map record is the default record, so that nothing of it is
// written (bit for bit: a -0 scale is not the default).
bool IsDefaultMapRecord(const MapRecord& map);

// A value that no chunk of the layout holds exactly; a record made by the
// entry reader never has one. `map` is the map record's row in kMapTags
// (the record's order), -1 for a field of the material itself; `field` is
// the field's name as the record names it.
struct UnwritableField {
  int map;
  const char* field;
};
// False when the record is written exactly; else the first such field.
bool FindUnwritableField(const MaterialRecord& record, UnwritableField* found);

// One entry at the writer's place; failures as the chunk writer records them.
void WriteMaterialEntry(ChunkWriter* writer, const MaterialRecord* record);
