// One definition of "read a file completely", shared by the fuzz targets and
// the hostile-input tests: load it, read every material by index, and decode,
// duplicate, release and copy every chunk of the tree. Every error recorded on
// the way is collected, since each stage starts from a cleared list.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "materials/material_record.h"
#include "toolkit/chunk.h"

namespace hostile {

struct ReadReport {
  bool opened = false;
  bool loaded = false;  // loading finished without a pending error
  uint32_t materialCount = 0;
  uint32_t recordsReturned = 0;
  uint32_t chunksVisited = 0;
  uint32_t unsoundRecords = 0;  // records that break their own invariants
  uint64_t digest = 0;          // of every material and chunk read, to compare runs
  std::vector<int32_t> errors;  // every code recorded, all stages in order
  bool Recorded(int32_t code) const;
};

// What to do with the loaded tree.
struct ReadPlan {
  bool materials = true;  // CountMaterials, then ReadMaterialByIndex for each index
  bool chunks = true;     // decode, duplicate, release and copy every chunk
  // Called with every record read, before it is released (an import converts
  // it); false counts the record as unsound.
  std::function<bool(const MaterialRecord&)> onRecord;
};

// Opens `path` for reading and goes through everything the plan asks for,
// releasing all it acquired. Reading goes on after a failed load: the part of
// the tree read so far is a state callers must survive too.
ReadReport ReadFileCompletely(const std::string& path, const ReadPlan& plan = {});

// Every chunk of the tree below and beside `first` (siblings by loop, depth by
// recursion): decoded, its record duplicated into a fresh chunk and released
// there, released, then the chunk's subtree copied and freed. Returns the
// number of chunks visited, appends the errors recorded and mixes what it
// saw into `digest`.
uint32_t ExerciseChunks(Chunk* first, std::vector<int32_t>& errors, uint64_t& digest);

// Whether a record keeps its own invariants: texts terminated inside their
// fields, extra-data sizes matched by a buffer.
bool RecordIsSound(const MaterialRecord& record);

// Whether a report shows a run that ended as it must: the file opened, every
// record sound and no file left open in the table.
bool RunEndedCleanly(const ReadReport& report);

// Whether every slot of the file table is free.
bool NoFilesOpen();

// Appends the codes of the error list to `errors`, then clears the list.
void TakeErrors(std::vector<int32_t>& errors);

}  // namespace hostile
