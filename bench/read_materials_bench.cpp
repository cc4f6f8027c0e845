// The whole reading job against library size: open, load, count, and read
// every material by index (clearing the error state before each, as the
// import does), for libraries of 100 to 100,000 materials; the reading of
// every material alone, from a database loaded once (into a fresh record
// each time, and into one kept record as `mli` reads); the building of the
// material index alone; and the defaulting of one record, which every read
// does first.
#include <benchmark/benchmark.h>

#include "bench/bench_inputs.h"
#include "materials/entry_reader.h"
#include "materials/material_index.h"
#include "materials/material_record.h"
#include "toolkit/database.h"
#include "toolkit/errors.h"

namespace {

// Chunks per generated entry: the entry, its name, three colour blocks with
// their colours, three percentage blocks with their values, a map block and
// its three sub-chunks.
constexpr int kChunksPerEntry = 1 + 1 + 6 + 6 + 4;

// Each read clears the error state first, as the import does.
void ReadByIndex(ChunkDatabase* database, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    ClearErrorList();
    MaterialRecord* record = nullptr;
    ReadMaterialByIndex(database, i, &record);
    benchmark::DoNotOptimize(record);
    FreeMaterialRecord(&record);
  }
}

// As the tool's loop reads: one kept record for every entry.
void ReadIntoKeptRecord(ChunkDatabase* database, uint32_t count) {
  KeptMaterialRecord kept;
  for (uint32_t i = 0; i < count; ++i) {
    ClearErrorList();
    if (Chunk* entry = FindMaterialEntry(database, i)) ReadMaterialEntryKept(entry, kept);
    benchmark::DoNotOptimize(kept.record);
  }
  ReleaseKeptMaterialRecord(kept);
}

void ReadEveryMaterial(const char* path) {
  ClearErrorList();
  ChunkFile* file = OpenChunkFile(path, "r");
  ChunkDatabase* database = nullptr;
  InitChunkDatabase(&database);
  LoadChunkDatabase(file, database);
  ReadByIndex(database, CountMaterials(database));
  FreeChunkDatabase(&database);
  CloseChunkFile(file);
}

void SetChunkCounters(benchmark::State& state, int entries) {
  state.counters["chunks"] = static_cast<double>(entries) * kChunksPerEntry;
  state.counters["time_per_chunk"] = benchmark::Counter(
      static_cast<double>(entries) * kChunksPerEntry,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetComplexityN(entries);
}

void BM_ReadEveryMaterial(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const std::string path = bench::Library(entries).path();
  bench::CountingAllocator counter;
  const ToolkitAllocator hooks{bench::CountingAllocator::Allocate,
                               bench::CountingAllocator::Release, &counter};
  SetToolkitAllocator(&hooks);
  for (auto _ : state) ReadEveryMaterial(path.c_str());
  SetToolkitAllocator(nullptr);
  if (ErrorPending) state.SkipWithError("reading failed");
  state.counters["peak_bytes"] = static_cast<double>(counter.peak);
  SetChunkCounters(state, entries);
}

// Loads the library once and times `read` over its entries.
template <class Read>
void TimeReadingLoaded(benchmark::State& state, Read read) {
  const int entries = static_cast<int>(state.range(0));
  const std::string path = bench::Library(entries).path();
  ClearErrorList();
  ChunkFile* file = OpenChunkFile(path.c_str(), "r");
  ChunkDatabase* database = nullptr;
  InitChunkDatabase(&database);
  LoadChunkDatabase(file, database);
  const uint32_t count = CountMaterials(database);
  for (auto _ : state) read(database, count);
  if (ErrorPending) state.SkipWithError("reading failed");
  FreeChunkDatabase(&database);
  CloseChunkFile(file);
  SetChunkCounters(state, entries);
}

// Reading consumes the names the index decoded, so every pass but the first
// decodes them from the file, as the first reads of an import do not.
void BM_ReadLoadedMaterials(benchmark::State& state) {
  TimeReadingLoaded(state, ReadByIndex);
}

// The same with one record kept from entry to entry, as `mli` reads.
void BM_ReadLoadedMaterialsKept(benchmark::State& state) {
  TimeReadingLoaded(state, ReadIntoKeptRecord);
}

// Building the material index alone (counting the entries and decoding
// their names), on a database loaded afresh for each pass.
void BM_IndexMaterials(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const std::string path = bench::Library(entries).path();
  for (auto _ : state) {
    state.PauseTiming();
    ClearErrorList();
    ChunkFile* file = OpenChunkFile(path.c_str(), "r");
    ChunkDatabase* database = nullptr;
    InitChunkDatabase(&database);
    LoadChunkDatabase(file, database);
    state.ResumeTiming();
    benchmark::DoNotOptimize(CountMaterials(database));
    state.PauseTiming();
    FreeChunkDatabase(&database);
    CloseChunkFile(file);
    state.ResumeTiming();
  }
  if (ErrorPending) state.SkipWithError("indexing failed");
  SetChunkCounters(state, entries);
}

// A record kept from one read to the next, as a caller that reuses it has.
void BM_DefaultMaterialRecord(benchmark::State& state) {
  MaterialRecord* record = nullptr;
  for (auto _ : state) {
    InitMaterialRecord(&record);
    benchmark::DoNotOptimize(record);
    benchmark::ClobberMemory();
  }
  FreeMaterialRecord(&record);
}

}  // namespace

BENCHMARK(BM_DefaultMaterialRecord);

BENCHMARK(BM_IndexMaterials)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK(BM_ReadLoadedMaterials)
    ->RangeMultiplier(10)
    ->Range(100, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK(BM_ReadLoadedMaterialsKept)
    ->RangeMultiplier(10)
    ->Range(100, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK(BM_ReadEveryMaterial)
    ->RangeMultiplier(10)
    ->Range(100, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
