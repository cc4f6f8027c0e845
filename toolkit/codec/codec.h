// The chunk data codec: allocating, decoding on demand, duplicating and
// releasing a chunk's data record, and freeing and copying chunk trees.
// The record type of a chunk follows from its tag alone (registry.h).
#pragma once

#include <cstddef>

#include "toolkit/chunk.h"

void* AllocChunkData(Chunk* chunk);
void* DecodeChunkData(Chunk* chunk);
void DuplicateChunkData(Chunk* source, Chunk* target);
void ReleaseChunkData(Chunk* chunk);
void ReleaseFileChunkData(Chunk* chunk);
void FreeChunkTree(Chunk** place);
void CopyChunkTree(Chunk* source, Chunk** place);

constexpr std::size_t kScratchRecordBytes = 128;
constexpr std::size_t kScratchTextBytes = 128;

// Room for one record that is decoded only to be looked at, reused from one
// chunk to the next, so that reading a value costs no heap block.
struct RecordScratch {
  alignas(std::max_align_t) unsigned char record[kScratchRecordBytes];
  char texts[kScratchTextBytes];
};

// The chunk's record, for reading its values. An attached record is
// returned as it is. Otherwise a record of numbers and short texts is
// decoded into the scratch, with the same reads, recorded errors and file
// position as DecodeChunkData, and attached to nothing: it lives until the
// scratch is used again and needs no release. Any other record is decoded
// and attached by DecodeChunkData, and is released as usual.
const void* InspectChunkData(Chunk* chunk, RecordScratch* scratch);
