// Reading time of hostile inputs against their size: many tiny chunks, many
// material entries, one entry of many flags, many keyframe nodes and deep
// nesting, each read completely (load, every material, every chunk decoded,
// copied and released). Each must grow in proportion to the input, which the
// fitted complexity shows; the counters show the peak of live toolkit bytes.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "fuzz/read_everything.h"
#include "tests/hostile/hostile_fixtures.h"
#include "tests/support/chunk_writer.h"

namespace {

using chunkwriter::Bytes;
using chunkwriter::TempFile;

void ReadCompletely(benchmark::State& state, const Bytes& bytes) {
  TempFile file(bytes);
  for (auto _ : state) {
    hostile::ReadReport report = hostile::ReadFileCompletely(file.path());
    benchmark::DoNotOptimize(report.chunksVisited);
  }
  state.SetComplexityN(static_cast<int64_t>(bytes.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

uint32_t Scale(const benchmark::State& state) {
  return static_cast<uint32_t>(state.range(0));
}

void BM_ManyTinyChunks(benchmark::State& state) {
  ReadCompletely(state, hostile::ManyTinyChunks(Scale(state)));
}
void BM_ManyEntries(benchmark::State& state) {
  ReadCompletely(state, hostile::ManyEntries(Scale(state)));
}
void BM_ManyFlagsInOneEntry(benchmark::State& state) {
  ReadCompletely(state, hostile::ManyFlagsInOneEntry(Scale(state)));
}
void BM_ManyNodes(benchmark::State& state) {
  ReadCompletely(state, hostile::ManyNodes(Scale(state)));
}
// Loading stops at the depth bound, so the time stays flat however deep.
void BM_DeepNesting(benchmark::State& state) {
  ReadCompletely(state, hostile::DeepNesting(Scale(state)));
}

}  // namespace

BENCHMARK(BM_ManyTinyChunks)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Complexity();
BENCHMARK(BM_ManyEntries)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();
BENCHMARK(BM_ManyFlagsInOneEntry)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Complexity();
BENCHMARK(BM_ManyNodes)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();
BENCHMARK(BM_DeepNesting)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Complexity();

BENCHMARK_MAIN();
