// Reads one MATERIAL_ENTRY chunk into a MaterialRecord.
#pragma once

#include <cstdint>

#include "materials/material_record.h"
#include "toolkit/chunk.h"

void ReadMaterialEntry(Chunk* entry, MaterialRecord** record);

// One record kept by a caller that reads entry after entry: each read
// leaves in it what ReadMaterialEntry would give, but defaults again only
// what the last read wrote. Only these functions may write into it.
struct KeptMaterialRecord {
  MaterialRecord* record = nullptr;  // made on first use; null when it could not be
  uint16_t mapsWritten = 0;
};
void ReadMaterialEntryKept(Chunk* entry, KeptMaterialRecord& kept);
void ReleaseKeptMaterialRecord(KeptMaterialRecord& kept);
void ReadMapBlock(Chunk* block, MapRecord* map);
float ReadPercentage(Chunk* block);
