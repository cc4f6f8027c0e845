// Fuzz target: material records made from the input bytes are written as a
// library, loaded and read back. A record the entry writer calls writable
// must come back bit for bit; any other comes back as what was written,
// which then writes and reads back unchanged, to the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/input_file.h"
#include "materials/entry_writer.h"
#include "materials/material_index.h"
#include "materials/material_tags.h"
#include "materials/record_equality.h"
#include "toolkit/chunk_writer.h"
#include "toolkit/database.h"
#include "toolkit/errors.h"
#include "toolkit/file_table.h"
#include "toolkit/memory.h"
#include "toolkit/tags.h"

namespace {

// Takes the input's bytes in order; zeros once they run out.
class Bytes {
 public:
  Bytes(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  uint8_t U8() { return at_ < size_ ? data_[at_++] : 0; }
  uint32_t U32() { return U8() | U8() << 8 | U8() << 16 | static_cast<uint32_t>(U8()) << 24; }
  float F32() {
    const uint32_t bits = U32();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  // Mostly a value the layout holds, sometimes any.
  int32_t Small(int32_t low, int32_t high) {
    const uint8_t pick = U8();
    if (pick == 0xFF) return static_cast<int32_t>(U32());
    return low + pick % (high - low + 1);
  }
  void Text(char* field, std::size_t chars) {
    const std::size_t length = U8() % (chars + 2);  // now and then one too many
    std::size_t i = 0;
    for (; i < length && i < chars; ++i) field[i] = static_cast<char>(U8() | 1);
    field[i] = '\0';
  }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

void FillMap(Bytes& in, MapRecord& m, bool procedural) {
  InitMapRecord(&m);
  if ((in.U8() & 3) != 0) return;  // most maps stay default
  in.Text(m.fileName, kWritableMapNameChars);
  m.amount = in.F32();
  m.tiling = in.Small(1, 3);
  m.ignoreAlpha = (in.U8() & 1) != 0;
  m.summedArea = in.Small(0, 1);
  m.mirror = (in.U8() & 1) != 0;
  m.negative = (in.U8() & 1) != 0;
  m.tintMode = in.Small(0, 4);
  for (auto real : kMapReals) m.*real = in.F32();
  for (auto tint : kMapTints) {
    for (float& c : m.*tint) c = static_cast<float>(in.U8()) / 255.0f;
  }
  const uint8_t extra = in.U8();
  if (procedural && extra < 32) {
    m.extraDataSize = extra + 1u;
    m.extraData = static_cast<uint8_t*>(ToolkitAlloc(m.extraDataSize));
    if (m.extraData == nullptr) m.extraDataSize = 0;
    for (uint32_t i = 0; i < m.extraDataSize; ++i) m.extraData[i] = in.U8();
  }
}

void FillRecord(Bytes& in, MaterialRecord& r) {
  in.Text(r.name, kMaterialNameSize - 1);
  for (const ColourTag& c : kColourTags) {
    for (float& v : r.*c.field)
      v = (in.U8() & 1) != 0 ? in.F32() : static_cast<float>(in.U8()) / 255.0f;
  }
  for (const PercentTag& p : kPercentTags) r.*p.field = in.F32();
  r.wireSize = in.F32();
  r.shading = in.Small(0, 4);
  for (const FlagTag& f : kFlagTags) r.*f.field = (in.U8() & 1) != 0;
  r.wireFrame = in.U8() == 0xFF;
  r.autoReflection = (in.U8() & 1) != 0;
  if (r.autoReflection || in.U8() == 0xFF) {
    r.autoReflectionFrameFlag = (in.U8() & 1) != 0;
    r.autoReflectionMirror = (in.U8() & 1) != 0;
    r.autoReflectionSize = static_cast<int32_t>(in.U32());
    r.autoReflectionFrameStep = static_cast<int32_t>(in.U32());
  }
  for (const MapTags& t : kMapTags) FillMap(in, r.*t.map, t.proceduralTag != kNoTag);
}

struct Records {
  std::vector<MaterialRecord*> list;
  ~Records() {
    for (MaterialRecord*& r : list) FreeMaterialRecord(&r);
  }
};

// One scratch stream for every write: made once, as making a file costs
// more than the rest of a run. Only the bytes written this time are read.
std::FILE* Scratch() {
  static std::FILE* stream = std::tmpfile();
  return stream;
}

std::vector<uint8_t> WriteLibrary(const std::vector<MaterialRecord*>& records) {
  std::vector<uint8_t> bytes;
  std::FILE* stream = Scratch();
  if (stream == nullptr) return bytes;
  std::rewind(stream);
  ClearErrorList();
  ChunkWriter w;
  InitChunkWriter(&w, stream);
  BeginChunk(&w, MATERIAL_LIBRARY_ROOT);
  for (const MaterialRecord* r : records) WriteMaterialEntry(&w, r);
  EndChunk(&w);
  FinishChunkWriter(&w);
  ReleaseChunkWriter(&w);
  if (w.failed) std::abort();  // a record must never make the writer fail
  bytes.resize(static_cast<std::size_t>(ChunkWriterOffset(&w)));
  std::rewind(stream);
  if (std::fread(bytes.data(), 1, bytes.size(), stream) != bytes.size()) std::abort();
  return bytes;
}

// Loads the bytes and reads every material; aborts on any error.
void ReadBack(const std::vector<uint8_t>& bytes, std::size_t expected, Records& out) {
  const std::string& path = hostile::WriteInputFile(bytes.data(), bytes.size());
  if (path.empty()) return;
  ClearErrorList();
  ChunkFile* file = OpenChunkFile(path.c_str(), "r");
  ChunkDatabase* db = nullptr;
  InitChunkDatabase(&db);
  LoadChunkDatabase(file, db);
  if (ErrorPending || CountMaterials(db) != expected) std::abort();
  for (uint32_t i = 0; i < expected; ++i) {
    MaterialRecord* record = nullptr;
    ReadMaterialByIndex(db, i, &record);
    if (ErrorPending || record == nullptr) std::abort();
    out.list.push_back(record);
  }
  FreeChunkDatabase(&db);
  CloseChunkFile(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (Scratch() == nullptr) return 0;  // no temporary file to be had
  Bytes in(data, size);
  Records made;
  while (!in.Empty() && made.list.size() < 8) {
    MaterialRecord* r = nullptr;
    InitMaterialRecord(&r);
    if (r == nullptr) return 0;
    made.list.push_back(r);
    FillRecord(in, *r);
  }
  const std::vector<uint8_t> first = WriteLibrary(made.list);
  Records back;
  ReadBack(first, made.list.size(), back);
  UnwritableField field{};
  for (std::size_t i = 0; i < back.list.size(); ++i) {
    const bool writable = !FindUnwritableField(*made.list[i], &field);
    if (writable && !SameMaterialRecord(*made.list[i], *back.list[i])) std::abort();
    if (FindUnwritableField(*back.list[i], &field)) std::abort();  // read records always write
  }
  const std::vector<uint8_t> second = WriteLibrary(back.list);
  if (second != first && back.list.size() == made.list.size()) {
    // What was read writes to the same bytes unless the first write approximated.
    Records again;
    ReadBack(second, back.list.size(), again);
    for (std::size_t i = 0; i < again.list.size(); ++i) {
      if (!SameMaterialRecord(*back.list[i], *again.list[i])) std::abort();
    }
    if (WriteLibrary(again.list) != second) std::abort();
  }
  return 0;
}
