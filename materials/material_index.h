// Numbered access to the material entries of a loaded database.
#pragma once

#include <cstdint>

#include "materials/material_record.h"
#include "toolkit/database.h"

uint32_t CountMaterials(ChunkDatabase* db);
void ReadMaterialByIndex(ChunkDatabase* db, uint32_t index, MaterialRecord** record);
Chunk* FindMaterialEntry(ChunkDatabase* db, uint32_t index);
void BuildMaterialIndex(ChunkDatabase* db);
