// Codec operations shared between its own files and the node-name pass, with
// the success results that the public operations do not return.
#pragma once

#include <cstdint>

#include "toolkit/chunk.h"

// DecodeChunkData that also tells whether this decode read every field it
// asked for. An error pending before the call does not count against it.
void* DecodeChunkRecord(Chunk* chunk, bool* complete);

// Frees what a record of the tag's type owns, then the record; null is fine.
void ReleaseRecord(uint32_t tag, void* record);

// Deep copy of the source's record into the target; false when memory ran
// out (ERR_NO_MEM recorded, the target left without a record).
bool DuplicateRecord(const Chunk& source, Chunk* target);
