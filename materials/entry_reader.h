// Reads one MATERIAL_ENTRY chunk into a MaterialRecord.
#pragma once

#include "materials/material_record.h"
#include "toolkit/chunk.h"

void ReadMaterialEntry(Chunk* entry, MaterialRecord** record);
void ReadMapBlock(Chunk* block, MapRecord* map);
float ReadPercentage(Chunk* block);
