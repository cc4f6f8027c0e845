// A loaded file in memory: the chunk tree plus the name indexes built on it.
#pragma once

#include <cstdint>

#include "toolkit/chunk.h"
#include "toolkit/file_table.h"

struct NamePair {
  char* name;    // owned (see NameIndex::texts), null while empty
  Chunk* chunk;  // into the database's tree, not owned
};

struct NameIndex {
  uint32_t pairCount;
  NamePair* pairs;  // owned, null when pairCount is 0
  // The blocks that the names kept by KeepIndexName share, freed with the
  // index; a name outside them is a heap block of its own.
  struct NameTextBlock* texts;
};

// What loading met, so that a search of the whole tree that could find
// nothing is skipped. The summary describes the tree as loaded.
constexpr uint8_t kLoadSummaryKept = 1;  // the bits below hold
constexpr uint8_t kMetSceneData = 2;     // a SCENE_DATA chunk anywhere
constexpr uint8_t kMetKeyframeData = 4;  // a KEYFRAME_DATA chunk anywhere

struct ChunkDatabase {
  Chunk* root;
  bool firstIndexStale;
  bool materialIndexStale;
  bool thirdIndexStale;
  NameIndex* firstIndex;
  NameIndex* materialIndex;
  NameIndex* thirdIndex;
  uint8_t loadSummary;
  // The blocks that loading took the tree's records from; they are freed
  // with the database (toolkit/chunk_blocks.h).
  struct ChunkBlock* chunkBlocks;
};

void InitChunkDatabase(ChunkDatabase** place);
void LoadChunkDatabase(ChunkFile* file, ChunkDatabase* database);
void FreeChunkDatabase(ChunkDatabase** place);
void InitNameIndex(NameIndex** place, uint32_t pairCount);
void FreeNameIndex(NameIndex** place);
// A copy of `text` kept in the index's blocks, so that a name costs no heap
// block of its own; null (nothing recorded) when no block can be had, as a
// copy of its own would be. A later name tries a new block again.
char* KeepIndexName(NameIndex* index, const char* text);
