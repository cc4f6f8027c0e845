// A loaded file in memory: the chunk tree plus the name indexes built on it.
#pragma once

#include <cstdint>

#include "toolkit/chunk.h"
#include "toolkit/chunk_arena.h"
#include "toolkit/file_table.h"

struct NamePair {
  char* name;    // owned (see NameIndex::keptNames), null while empty
  Chunk* chunk;  // into the database's tree, not owned
};

struct NameIndex {
  uint32_t pairCount;
  NamePair* pairs;  // owned, null when pairCount is 0
  // The names that KeepIndexName kept share the blocks of `texts`, freed
  // with the index; `keptNames` has one bit a pair (in the pairs' block) that
  // says so. Every other name is a heap block of its own.
  struct NameTextBlock* texts;
  uint8_t* keptNames;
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
  // Where loading takes the tree's records from; freed with the database.
  ChunkArena chunkArena;
};

void InitChunkDatabase(ChunkDatabase** place);
void LoadChunkDatabase(ChunkFile* file, ChunkDatabase* database);
void FreeChunkDatabase(ChunkDatabase** place);
void InitNameIndex(NameIndex** place, uint32_t pairCount);
void FreeNameIndex(NameIndex** place);
// Makes `pair` (one of the index's) name a copy of `text` kept in the index's
// blocks, so that a name costs no heap block of its own. False, the name
// null and nothing recorded, when no block can be had; a later name tries a
// new block again.
bool KeepIndexName(NameIndex* index, NamePair* pair, const char* text);
