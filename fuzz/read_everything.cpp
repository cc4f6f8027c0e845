// Drives the reading side over one file the way its callers do, collecting
// the errors of every stage.
#include "fuzz/read_everything.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "materials/material_index.h"
#include "toolkit/codec/codec.h"
#include "toolkit/codec/record_fields.h"
#include "toolkit/database.h"
#include "toolkit/errors.h"
#include "toolkit/file_table.h"

namespace hostile {

namespace {

// FNV-1a, enough to tell two runs apart.
void Mix(uint64_t& digest, const void* bytes, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  if (digest == 0) digest = 14695981039346656037ull;
  for (std::size_t i = 0; i < size; ++i) digest = (digest ^ p[i]) * 1099511628211ull;
}

template <class T>
void MixValue(uint64_t& digest, const T& value) {
  Mix(digest, &value, sizeof value);
}

std::array<const MapRecord*, 16> MapsOf(const MaterialRecord& r) {
  return {&r.texture1,     &r.texture1Mask,  &r.texture2,      &r.texture2Mask,
          &r.opacityMap,   &r.opacityMask,   &r.bumpMap,       &r.bumpMask,
          &r.specularMap,  &r.specularMask,  &r.shininessMap,  &r.shininessMask,
          &r.selfIllumMap, &r.selfIllumMask, &r.reflectionMap, &r.reflectionMask};
}

bool Terminated(const char* field, std::size_t size) {
  return std::memchr(field, '\0', size) != nullptr;
}

bool MapIsSound(const MapRecord& map) {
  if (!Terminated(map.fileName, sizeof map.fileName)) return false;
  return map.extraDataSize == 0 || map.extraData != nullptr;
}

// Reads every byte of the extra data, so that a size larger than its buffer
// shows up under the address sanitizer.
void MixRecord(uint64_t& digest, const MaterialRecord& record) {
  Mix(digest, record.name, std::strlen(record.name));
  MixValue(digest, record.ambient);
  MixValue(digest, record.diffuse);
  MixValue(digest, record.specular);
  MixValue(digest, record.shininess);
  MixValue(digest, record.transparency);
  MixValue(digest, record.shading);
  MixValue(digest, record.twoSided);
  for (const MapRecord* map : MapsOf(record)) {
    Mix(digest, map->fileName, std::strlen(map->fileName));
    MixValue(digest, map->amount);
    MixValue(digest, map->tiling);
    MixValue(digest, map->extraDataSize);
    if (map->extraData != nullptr) Mix(digest, map->extraData, map->extraDataSize);
  }
}

void ReadMaterials(ChunkDatabase* db, const ReadPlan& plan, ReadReport& report) {
  report.materialCount = CountMaterials(db);
  TakeErrors(report.errors);
  for (uint32_t i = 0; i < report.materialCount; ++i) {
    MaterialRecord* record = nullptr;
    ReadMaterialByIndex(db, i, &record);
    TakeErrors(report.errors);
    if (record == nullptr) continue;
    ++report.recordsReturned;
    const bool sound = RecordIsSound(*record) && (!plan.onRecord || plan.onRecord(*record));
    if (sound) {
      MixRecord(report.digest, *record);
    } else {
      ++report.unsoundRecords;
    }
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

// Reads every field of a decoded record, every text to its end and every
// byte of its arrays, so that a count that outgrows its array shows up under
// the address sanitizer; mixes what it read into the digest.
class TouchEveryField : public RecordVisitor {
 public:
  explicit TouchEveryField(uint64_t& digest) : digest_(digest) {}
  void Number(const char*, double value, bool) override { MixValue(digest_, value); }
  void Text(const char*, const char* text) override {
    if (text != nullptr) Mix(digest_, text, std::strlen(text));
  }
  void Bytes(const char*, const uint8_t* bytes, uint32_t count) override {
    if (bytes != nullptr) Mix(digest_, bytes, count);
  }
  void BeginList(const char*, uint32_t count) override { MixValue(digest_, count); }
  void EndList() override {}
  void BeginGroup(const char*) override {}
  void EndGroup() override {}

 private:
  uint64_t& digest_;
};

void ExerciseOne(Chunk* chunk, std::vector<int32_t>& errors, uint64_t& digest) {
  MixValue(digest, chunk->tag);
  MixValue(digest, chunk->length);
  MixValue(digest, chunk->position);
  const bool decoded = DecodeChunkData(chunk) != nullptr;
  MixValue(digest, decoded);
  TakeErrors(errors);
  TouchEveryField visitor(digest);
  VisitChunkRecord(*chunk, visitor);

  Chunk* twin = nullptr;
  CreateChunk(&twin);
  if (twin != nullptr) {
    // The twin's tag and length decide how its record is released.
    twin->tag = chunk->tag;
    twin->length = chunk->length;
    twin->position = chunk->position;
    DuplicateChunkData(chunk, twin);
    VisitChunkRecord(*twin, visitor);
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

uint32_t ExerciseLevel(Chunk* first, std::vector<int32_t>& errors, uint64_t& digest) {
  uint32_t visited = 0;
  for (Chunk* chunk = first; chunk != nullptr; chunk = chunk->next) {
    ExerciseOne(chunk, errors, digest);
    ++visited;
    // Loading bounds the depth, so recursing on it alone is safe.
    visited += ExerciseLevel(chunk->firstChild, errors, digest);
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
  for (const MapRecord* map : MapsOf(record)) {
    if (!MapIsSound(*map)) return false;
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

uint32_t ExerciseChunks(Chunk* first, std::vector<int32_t>& errors, uint64_t& digest) {
  return ExerciseLevel(first, errors, digest);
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
    if (plan.materials) ReadMaterials(db, plan, report);
    if (plan.chunks) report.chunksVisited = ExerciseChunks(db->root, report.errors, report.digest);
    FreeChunkDatabase(&db);
  }
  CloseChunkFile(file);
  TakeErrors(report.errors);
  return report;
}

}  // namespace hostile
