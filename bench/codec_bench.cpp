// Benchmarks of the record codec and the node-name pass: loading scenes of
// n keyframe nodes (the pass looks each parent up in a sorted index, so the
// time grows as n log n), decoding, copying and freeing point lists of n
// points, and the three ways of reading one value.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "tests/support/chunk_writer.h"
#include "toolkit/chunk.h"
#include "toolkit/codec/codec.h"
#include "toolkit/database.h"
#include "toolkit/errors.h"
#include "toolkit/file_table.h"

namespace {

using namespace chunkwriter;

// A chain of nodes, each the parent of the next.
const TempFile& NodeScene(int nodes) {
  static std::map<int, std::unique_ptr<TempFile>> files;
  auto& file = files[nodes];
  if (!file) {
    Bytes body;
    for (int i = 0; i < nodes; ++i) {
      uint16_t parent = i == 0 ? 0xFFFF : static_cast<uint16_t>(i - 1);
      // Appending rather than "N" + ... keeps clear of a false restrict warning of GCC 12.
      const std::string name = std::string("N").append(std::to_string(i));
      Bytes node = ChunkBytes(0xB002, {ChunkBytes(0xB010, {Str(name), I16(0), I16(0), U16(parent)}),
                                       ChunkBytes(0xB030, {U16(static_cast<uint16_t>(i))})});
      body.insert(body.end(), node.begin(), node.end());
    }
    file = std::make_unique<TempFile>(ChunkBytes(0x4D4D, {ChunkBytes(0xB000, {body})}));
  }
  return *file;
}

void BM_LoadSceneWithNodeNames(benchmark::State& state) {
  const TempFile& scene = NodeScene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ClearErrorList();
    ChunkFile* file = OpenChunkFile(scene.path().c_str(), "r");
    ChunkDatabase* database = nullptr;
    InitChunkDatabase(&database);
    LoadChunkDatabase(file, database);
    if (ErrorPending) state.SkipWithError("load failed");
    FreeChunkDatabase(&database);
    CloseChunkFile(file);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadSceneWithNodeNames)->RangeMultiplier(4)->Range(256, 65535)->Complexity();

void BM_DecodeCopyFreePointList(benchmark::State& state) {
  const auto points = static_cast<uint16_t>(state.range(0));
  Bytes data = U16(points);
  for (uint32_t i = 0; i < points * 3u; ++i) {
    Bytes value = F32(static_cast<float>(i));
    data.insert(data.end(), value.begin(), value.end());
  }
  TempFile temp(ChunkBytes(0x4110, {data}));
  ChunkFile* file = OpenChunkFile(temp.path().c_str(), "r");
  Chunk* chunk = nullptr;
  CreateChunk(&chunk);
  chunk->tag = 0x4110;
  chunk->length = static_cast<uint32_t>(data.size() + 6);
  chunk->readSlot = file->slot;
  for (auto _ : state) {
    ClearErrorList();
    benchmark::DoNotOptimize(DecodeChunkData(chunk));
    Chunk* copy = nullptr;
    CopyChunkTree(chunk, &copy);
    FreeChunkTree(&copy);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(data.size()));
  FreeChunkTree(&chunk);
  CloseChunkFile(file);
}
BENCHMARK(BM_DecodeCopyFreePointList)->RangeMultiplier(8)->Range(8, 32768);

// Decoding and releasing the largest counted list of points (0), faces (1)
// or words (2): the rate is that of the list's bytes in the file.
void BM_DecodeLargeList(benchmark::State& state) {
  constexpr uint16_t kElements = 65535;
  const uint16_t tags[] = {0x4110, 0x4120, 0x4111};
  const Bytes elements[] = {Cat({F32(1.5f), F32(-2.0f), F32(3.25f)}),
                            Cat({I16(1), I16(2), I16(3), I16(7)}), U16(40000)};
  const auto kind = static_cast<std::size_t>(state.range(0));
  Bytes data = U16(kElements);
  for (uint32_t i = 0; i < kElements; ++i) {
    data.insert(data.end(), elements[kind].begin(), elements[kind].end());
  }
  TempFile temp(ChunkBytes(tags[kind], {data}));
  ChunkFile* file = OpenChunkFile(temp.path().c_str(), "r");
  Chunk* chunk = nullptr;
  CreateChunk(&chunk);
  chunk->tag = tags[kind];
  chunk->length = static_cast<uint32_t>(data.size() + 6);
  chunk->readSlot = file->slot;
  for (auto _ : state) {
    ClearErrorList();
    benchmark::DoNotOptimize(DecodeChunkData(chunk));
    if (ErrorPending) state.SkipWithError("decode failed");
    ReleaseChunkData(chunk);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(data.size()));
  FreeChunkTree(&chunk);
  CloseChunkFile(file);
}
BENCHMARK(BM_DecodeLargeList)->DenseRange(0, 2);

// One value a chunk, as the material reader takes them: decoded and
// released (0), inspected from the file (1) or from an image of it (2).
void BM_ReadOneValue(benchmark::State& state) {
  const Bytes bytes = ChunkBytes(0xA300, {Str("WOOD.GIF")});
  TempFile temp(bytes);
  ChunkFile* file = OpenChunkFile(temp.path().c_str(), "r");
  Chunk* chunk = nullptr;
  CreateChunk(&chunk);
  chunk->tag = 0xA300;
  chunk->length = static_cast<uint32_t>(bytes.size());
  chunk->readSlot = file->slot;
  RecordScratch scratch;
  FileImage image;
  for (auto _ : state) {
    if (state.range(0) == 0) {
      benchmark::DoNotOptimize(DecodeChunkData(chunk));
      ReleaseChunkData(chunk);
    } else if (state.range(0) == 1) {
      benchmark::DoNotOptimize(InspectChunkData(chunk, &scratch, nullptr));
    } else {
      PrepareFileImage(&image, *chunk);
      benchmark::DoNotOptimize(InspectChunkData(chunk, &scratch, &image));
    }
  }
  state.counters["time_per_chunk"] = benchmark::Counter(
      1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  FreeChunkTree(&chunk);
  CloseChunkFile(file);
}
BENCHMARK(BM_ReadOneValue)->DenseRange(0, 2);

}  // namespace

BENCHMARK_MAIN();
