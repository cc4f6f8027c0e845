// The chunk data codec: allocating, decoding on demand, duplicating and
// releasing a chunk's data record, and freeing and copying chunk trees.
// The record type of a chunk follows from its tag alone (registry.h).
#pragma once

#include "toolkit/chunk.h"

void* AllocChunkData(Chunk* chunk);
void* DecodeChunkData(Chunk* chunk);
void DuplicateChunkData(Chunk* source, Chunk* target);
void ReleaseChunkData(Chunk* chunk);
void ReleaseFileChunkData(Chunk* chunk);
void FreeChunkTree(Chunk** place);
void CopyChunkTree(Chunk* source, Chunk** place);
