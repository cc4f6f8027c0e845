// Loading time and memory against the size of the file: libraries of n
// material entries, and a single chunk with n children, which must both load
// in time proportional to n; and releasing a loaded library. Rates are per
// chunk.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_inputs.h"
#include "toolkit/codec/codec.h"
#include "toolkit/database.h"
#include "toolkit/errors.h"

namespace {

using bench::CountingAllocator;
using bench::Library;
using bench::WideChunk;

// Chunks in the tree below and with `chunk`; decodes each material name on
// the way when asked, as the material index does.
int64_t CountChunks(Chunk* chunk, bool decodeNames) {
  int64_t count = 0;
  for (; chunk != nullptr; chunk = chunk->next) {
    if (decodeNames && chunk->tag == 0xA000) DecodeChunkData(chunk);
    count += 1 + CountChunks(chunk->firstChild, decodeNames);
  }
  return count;
}

void SetChunkRate(benchmark::State& state, int64_t chunks) {
  state.counters["chunks_per_s"] =
      benchmark::Counter(static_cast<double>(chunks) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

void LoadAndFree(benchmark::State& state, const std::string& path) {
  ClearErrorList();
  ChunkFile* file = OpenChunkFile(path.c_str(), "r");
  CountingAllocator counter;
  const ToolkitAllocator hooks{CountingAllocator::Allocate, CountingAllocator::Release, &counter};
  SetToolkitAllocator(&hooks);
  int64_t chunks = 0;
  for (auto _ : state) {
    ChunkDatabase* database = nullptr;
    InitChunkDatabase(&database);
    LoadChunkDatabase(file, database);
    benchmark::DoNotOptimize(database->root);
    if (chunks == 0) chunks = CountChunks(database->root, false);
    FreeChunkDatabase(&database);
  }
  SetChunkRate(state, chunks);
  SetToolkitAllocator(nullptr);
  CloseChunkFile(file);
  if (ErrorPending) state.SkipWithError("loading failed");
  state.counters["peak_bytes"] = static_cast<double>(counter.peak);
  state.SetComplexityN(state.range(0));
}

void BM_LoadLibrary(benchmark::State& state) {
  LoadAndFree(state, Library(static_cast<int>(state.range(0))).path());
}

void BM_LoadWideChunk(benchmark::State& state) {
  LoadAndFree(state, WideChunk(static_cast<int>(state.range(0))).path());
}

// Releasing a loaded library (the load is not timed), with its material
// names decoded, or as loaded, where the release finds nothing on the
// arena's records and frees the blocks.
void FreeLibrary(benchmark::State& state, bool decodeNames) {
  ClearErrorList();
  ChunkFile* file = OpenChunkFile(Library(static_cast<int>(state.range(0))).path().c_str(), "r");
  int64_t chunks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ChunkDatabase* database = nullptr;
    InitChunkDatabase(&database);
    LoadChunkDatabase(file, database);
    chunks = CountChunks(database->root, decodeNames);
    state.ResumeTiming();
    FreeChunkDatabase(&database);
  }
  CloseChunkFile(file);
  if (ErrorPending) state.SkipWithError("loading failed");
  SetChunkRate(state, chunks);
  state.SetComplexityN(state.range(0));
}

void BM_FreeLibrary(benchmark::State& state) {
  FreeLibrary(state, true);
}

void BM_FreeUndecodedLibrary(benchmark::State& state) {
  FreeLibrary(state, false);
}

}  // namespace

BENCHMARK(BM_LoadLibrary)->RangeMultiplier(4)->Range(16, 16384)->Complexity(benchmark::oN);
// A fixed count of runs: the untimed load is far longer than the release, so
// runs until the release adds up to the usual time would take minutes.
BENCHMARK(BM_FreeLibrary)
    ->RangeMultiplier(8)
    ->Range(1024, 65536)
    ->Iterations(30)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_FreeUndecodedLibrary)
    ->RangeMultiplier(8)
    ->Range(1024, 65536)
    ->Iterations(30)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_LoadWideChunk)->RangeMultiplier(4)->Range(1024, 1 << 20)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
