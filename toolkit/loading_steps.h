// The steps of loading a chunk tree, one nesting level at a time. Internal to
// the toolkit; tests use them to load a single chunk's children.
#pragma once

#include "toolkit/chunk.h"

// `depth` is the nesting depth of the chunk itself (the root has depth 0).
void LoadChunkChildren(Chunk* chunk, int depth);
void LoadExtendedChildren(Chunk* entry, int depth);
// With the file right behind the chunk's header, moves to its first sub-chunk.
void SkipFixedData(Chunk* chunk);
