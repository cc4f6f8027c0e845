// The glTF export over generated scene files of 10k, 100k and 1M triangles,
// over scenes of 100 to 4,000 animated keyframe nodes in a chain, and a
// generated library of 10k materials (into the scene and into the editor),
// with the time per triangle, node or material. The document is built
// and serialised as a .glb in memory; writing it to disk is not timed.
//
// `export_bench --write-scene N FILE` writes the scene file of about N
// triangles instead, for bench/export_vs_dump.sh, and `--write-animated N
// FILE` the chain of N animated nodes, for measuring a whole run's memory.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <map>
#include <memory>

#include "bench/bench_inputs.h"
#include "bench/scene_inputs.h"
#include "export/export.h"
#include "host/host.h"
#include "host/import_run.h"
#include "tools/mli/options_script.h"

namespace {

const PluginModule& Module() {
  static std::unique_ptr<PluginModule> module = [] {
    std::string error;
    auto loaded = PluginModule::Load(MLI_PLUGIN_PATH, error);
    if (!loaded) std::abort();
    return loaded;
  }();
  return *module;
}

const chunkwriter::TempFile& SceneFile(long triangles, long& made) {
  static std::map<long, std::pair<std::unique_ptr<chunkwriter::TempFile>, long>> files;
  auto& entry = files[triangles];
  if (!entry.first) {
    entry.first = std::make_unique<chunkwriter::TempFile>(
        bench::SceneFileBytes(triangles, entry.second), "scene.scn");
  }
  made = entry.second;
  return *entry.first;
}

void ExportOnce(const std::string& input, ExportInto into, benchmark::State& state,
                bool sampleEveryFrame = false) {
  ExportRequest request{input, "bench.glb", into, {}};
  request.sampleEveryFrame = sampleEveryFrame;
  GltfBuilder builder;
  ExportResult result;
  std::vector<uint8_t> bytes;
  std::string error;
  if (!BuildGltf(request, Module(), builder, result) ||
      !builder.Serialize(request.output, GltfKind::Binary, bytes, error)) {
    state.SkipWithError("export failed");
  }
  benchmark::DoNotOptimize(bytes.data());
  state.counters["bytes"] = static_cast<double>(bytes.size());
}

void BM_ExportScene(benchmark::State& state) {
  long made = 0;
  const auto& file = SceneFile(state.range(0), made);
  for (auto _ : state) ExportOnce(file.path(), ExportInto::Scene, state);
  state.SetComplexityN(made);
  state.counters["triangles"] = static_cast<double>(made);
  state.counters["per_triangle"] =
      benchmark::Counter(static_cast<double>(made), benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_ExportScene)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Keyframe nodes in one chain of parents, each animated: linear in the nodes.
// With every frame sampled (--sampled-animation) beside the exact forms.
void ExportAnimated(benchmark::State& state, bool sampleEveryFrame) {
  const auto nodes = static_cast<int>(state.range(0));
  const chunkwriter::TempFile file(bench::AnimatedSceneBytes(nodes), "animated.scn");
  for (auto _ : state) ExportOnce(file.path(), ExportInto::Scene, state, sampleEveryFrame);
  state.SetComplexityN(nodes);
  state.counters["per_node"] = benchmark::Counter(
      nodes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
void BM_ExportAnimatedScene(benchmark::State& state) {
  ExportAnimated(state, false);
}
void BM_ExportAnimatedSceneSampled(benchmark::State& state) {
  ExportAnimated(state, true);
}
void AnimatedSizes(benchmark::internal::Benchmark* bench) {
  bench->Arg(100)->Arg(1'000)->Arg(4'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}
BENCHMARK(BM_ExportAnimatedScene)->Apply(AnimatedSizes);
BENCHMARK(BM_ExportAnimatedSceneSampled)->Apply(AnimatedSizes);

void BM_ExportLibrary(benchmark::State& state) {
  const auto& file = bench::Library(static_cast<int>(state.range(0)));
  const ExportInto into = state.range(1) == 0 ? ExportInto::Scene : ExportInto::Editor;
  for (auto _ : state) ExportOnce(file.path(), into, state);
  state.SetLabel(into == ExportInto::Scene ? "into scene" : "into editor");
  state.counters["per_material"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// The import alone, through the plug-in into the host: the part of an
// export that is not the export's own.
void BM_ImportLibrary(benchmark::State& state) {
  const auto& file = bench::Library(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Host host;
    ScriptOptionsDialog(OptionsChoice::ChooseScene);
    benchmark::DoNotOptimize(RunImportWithModule(host, Module(), file.path()).result);
  }
  state.counters["per_material"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ImportLibrary)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ExportLibrary)
    ->Args({1'000, 0})
    ->Args({10'000, 0})
    ->Args({10'000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const bool scene = argc == 4 && std::strcmp(argv[1], "--write-scene") == 0;
  if (scene || (argc == 4 && std::strcmp(argv[1], "--write-animated") == 0)) {
    long made = 0;
    const bench::Bytes bytes = scene ? bench::SceneFileBytes(std::atol(argv[2]), made)
                                     : bench::AnimatedSceneBytes(std::atoi(argv[2]));
    std::ofstream(argv[3], std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
