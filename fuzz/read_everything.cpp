// Drives the reading side over one file the way its callers do, collecting
// the errors of every stage.
#include "fuzz/read_everything.h"

#include <algorithm>
#include <cstring>

#include "materials/material_index.h"
#include "toolkit/codec/codec.h"
#include "toolkit/database.h"
#include "toolkit/errors.h"
#include "toolkit/file_table.h"

namespace hostile {

namespace {

bool Terminated(const char* field, std::size_t size) {
  return std::memchr(field, '\0', size) != nullptr;
}

bool MapIsSound(const MapRecord& map) {
  if (!Terminated(map.fileName, sizeof map.fileName)) return false;
  return map.extraDataSize == 0 || map.extraData != nullptr;
}

// Touches every byte of a map's extra data so that a size larger than its
// buffer shows up under the address sanitizer.
uint32_t SumExtraData(const MapRecord& map) {
  uint32_t sum = 0;
  if (map.extraData == nullptr) return sum;
  for (uint32_t i = 0; i < map.extraDataSize; ++i) sum += map.extraData[i];
  return sum;
}

void ReadMaterials(ChunkDatabase* db, ReadReport& report) {
  report.materialCount = CountMaterials(db);
  TakeErrors(report.errors);
  for (uint32_t i = 0; i < report.materialCount; ++i) {
    MaterialRecord* record = nullptr;
    ReadMaterialByIndex(db, i, &record);
    TakeErrors(report.errors);
    if (record == nullptr) continue;
    ++report.recordsReturned;
    if (!RecordIsSound(*record)) ++report.unsoundRecords;
    FreeMaterialRecord(&record);
    TakeErrors(report.errors);
  }
  // One past the end is an ordinary empty answer.
  MaterialRecord* none = nullptr;
  ReadMaterialByIndex(db, report.materialCount, &none);
  if (none != nullptr) {
    ++report.unsoundRecords;
    FreeMaterialRecord(&none);
  }
  TakeErrors(report.errors);
}

void ExerciseOne(Chunk* chunk, std::vector<int32_t>& errors) {
  DecodeChunkData(chunk);
  TakeErrors(errors);

  Chunk* twin = nullptr;
  CreateChunk(&twin);
  if (twin != nullptr) {
    // The twin's tag and length decide how its record is released.
    twin->tag = chunk->tag;
    twin->length = chunk->length;
    twin->position = chunk->position;
    DuplicateChunkData(chunk, twin);
    ReleaseChunkData(twin);
    FreeChunkTree(&twin);
  }
  TakeErrors(errors);

  ReleaseChunkData(chunk);
  Chunk* copy = nullptr;
  CopyChunkTree(chunk, &copy);
  FreeChunkTree(&copy);
  TakeErrors(errors);
}

uint32_t ExerciseLevel(Chunk* first, std::vector<int32_t>& errors, int depth) {
  uint32_t visited = 0;
  for (Chunk* chunk = first; chunk != nullptr; chunk = chunk->next) {
    ExerciseOne(chunk, errors);
    ++visited;
    // Loading bounds the depth, so recursing on it alone is safe.
    visited += ExerciseLevel(chunk->firstChild, errors, depth + 1);
  }
  return visited;
}

}  // namespace

bool ReadReport::Recorded(int32_t code) const {
  return std::find(errors.begin(), errors.end(), code) != errors.end();
}

void TakeErrors(std::vector<int32_t>& errors) {
  const uint32_t count = RecordedErrorCount();
  for (uint32_t i = 0; i < count; ++i) errors.push_back(RecordedError(i).code);
  // The flag can be set while the list is empty only if the list was
  // cleared by hand; keep it visible as a code of its own.
  if (count == 0 && ErrorPending) errors.push_back(NO_ZEV_ERRORS);
  ClearErrorList();
}

bool RecordIsSound(const MaterialRecord& record) {
  if (!Terminated(record.name, sizeof record.name)) return false;
  const MapRecord* maps[] = {&record.texture1,      &record.texture1Mask,  &record.texture2,
                             &record.texture2Mask,  &record.opacityMap,    &record.opacityMask,
                             &record.bumpMap,       &record.bumpMask,      &record.specularMap,
                             &record.specularMask,  &record.shininessMap,  &record.shininessMask,
                             &record.selfIllumMap,  &record.selfIllumMask, &record.reflectionMap,
                             &record.reflectionMask};
  volatile uint32_t sink = 0;
  for (const MapRecord* map : maps) {
    if (!MapIsSound(*map)) return false;
    sink = sink + SumExtraData(*map);
  }
  return true;
}

bool NoFilesOpen() {
  for (int slot = 0; slot < MAX_OPEN_FILES; ++slot) {
    if (IsOpenFileSlot(static_cast<uint8_t>(slot))) return false;
  }
  return true;
}

bool RunEndedCleanly(const ReadReport& report) {
  return report.opened && report.unsoundRecords == 0 && NoFilesOpen();
}

uint32_t ExerciseChunks(Chunk* first, std::vector<int32_t>& errors) {
  return ExerciseLevel(first, errors, 0);
}

ReadReport ReadFileCompletely(const std::string& path, const ReadPlan& plan) {
  ReadReport report;
  ClearErrorList();
  ChunkFile* file = OpenChunkFile(path.c_str(), "r");
  TakeErrors(report.errors);
  if (file == nullptr) return report;
  report.opened = true;

  ChunkDatabase* db = nullptr;
  InitChunkDatabase(&db);
  TakeErrors(report.errors);
  if (db != nullptr) {
    LoadChunkDatabase(file, db);
    report.loaded = !ErrorPending;
    TakeErrors(report.errors);
    if (plan.materials) ReadMaterials(db, report);
    if (plan.chunks) report.chunksVisited = ExerciseChunks(db->root, report.errors);
    FreeChunkDatabase(&db);
  }
  CloseChunkFile(file);
  TakeErrors(report.errors);
  return report;
}

}  // namespace hostile
