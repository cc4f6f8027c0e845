// Keeping chunks as read: a decoded record becomes a KeptRecord of values
// under the field names of its record type, and a chunk with its
// sub-chunks a KeptChunk tree.
#pragma once

#include <vector>

#include "scene/scene_file.h"
#include "toolkit/chunk.h"

// The chunk's record as a group of fields; nothing when it has none.
std::optional<KeptRecord> KeepRecord(const Chunk& chunk);

// Decodes the chunk and its sub-chunks (on demand, as the codec does) and
// keeps each; decoding failures are added to `problems` with their chunk.
KeptChunk KeepChunkTree(Chunk& chunk, std::vector<SceneReadProblem>& problems);

// Moves the toolkit's recorded errors into `problems`, against the chunk
// being read when there is one, and clears the list.
void TakeToolkitErrors(const Chunk* chunk, std::vector<SceneReadProblem>& problems);
