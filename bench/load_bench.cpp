// Loading time and memory against the size of the file: libraries of n
// material entries, and a single chunk with n children, which must both load
// in time proportional to n.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_inputs.h"
#include "toolkit/database.h"
#include "toolkit/errors.h"

namespace {

using bench::CountingAllocator;
using bench::Library;
using bench::WideChunk;

void LoadAndFree(benchmark::State& state, const std::string& path) {
  ClearErrorList();
  ChunkFile* file = OpenChunkFile(path.c_str(), "r");
  CountingAllocator counter;
  const ToolkitAllocator hooks{CountingAllocator::Allocate, CountingAllocator::Release, &counter};
  SetToolkitAllocator(&hooks);
  for (auto _ : state) {
    ChunkDatabase* database = nullptr;
    InitChunkDatabase(&database);
    LoadChunkDatabase(file, database);
    benchmark::DoNotOptimize(database->root);
    FreeChunkDatabase(&database);
  }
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

}  // namespace

BENCHMARK(BM_LoadLibrary)->RangeMultiplier(4)->Range(16, 16384)->Complexity(benchmark::oN);
BENCHMARK(BM_LoadWideChunk)->RangeMultiplier(4)->Range(1024, 1 << 20)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
