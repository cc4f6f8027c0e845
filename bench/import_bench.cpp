// An import through the host and the plug-in module, into the material
// editor or the scene, without any report: time per chunk and the host's
// heap per material (what the host keeps for each material it was given),
// for libraries of growing size; and the readable and JSON reports of a
// scene.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <string>

#include "bench/bench_inputs.h"
#include "host/host.h"
#include "host/import_run.h"
#include "host/module_loader.h"
#include "host/report_json.h"
#include "host/scene_json.h"
#include "tools/mli/import_text.h"
#include "tools/mli/options_script.h"
#include "writer/json_writer.h"
#include "writer/output_buffer.h"

namespace {

constexpr int kChunksPerEntry = 1 + 1 + 6 + 6 + 4;

std::size_t HeapInUse() {
  return mallinfo2().uordblks;
}

// One import of a generated library of state.range(0) entries into the
// chosen destination, the host made and released inside the timing.
void RunImports(benchmark::State& state, OptionsChoice destination) {
  const int entries = static_cast<int>(state.range(0));
  const std::string path = bench::Library(entries).path();
  std::string error;
  std::unique_ptr<PluginModule> module = PluginModule::Load(MLI_PLUGIN_PATH, error);
  if (module == nullptr) return state.SkipWithError(error.c_str());
  double heldPerMaterial = 0;
  for (auto _ : state) {
    const std::size_t before = HeapInUse();
    {
      Host host;
      ScriptOptionsDialog(destination);
      const ImportRunResult run = RunImportWithModule(host, *module, path);
      if (run.result != 1) state.SkipWithError("import failed");
      heldPerMaterial = static_cast<double>(HeapInUse() - before) / entries;
    }
  }
  state.counters["host_bytes_per_material"] = heldPerMaterial;
  state.counters["time_per_chunk"] = benchmark::Counter(
      static_cast<double>(entries) * kChunksPerEntry,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetComplexityN(entries);
}

void BM_ImportIntoEditor(benchmark::State& state) {
  RunImports(state, OptionsChoice::ChooseMaterialEditor);
}

// The scene adds a node, a wedge mesh and its sizing calls per material.
void BM_ImportIntoScene(benchmark::State& state) {
  RunImports(state, OptionsChoice::ChooseScene);
}

// A report of an imported scene written to memory by `write`, bytes per second.
template <class Write>
void RunSceneReports(benchmark::State& state, Write write) {
  const int entries = static_cast<int>(state.range(0));
  const std::string path = bench::Library(entries).path();
  std::string error;
  std::unique_ptr<PluginModule> module = PluginModule::Load(MLI_PLUGIN_PATH, error);
  if (module == nullptr) return state.SkipWithError(error.c_str());
  Host host;
  ScriptOptionsDialog(OptionsChoice::ChooseScene);
  const ImportRunResult run = RunImportWithModule(host, *module, path);
  if (run.result != 1) return state.SkipWithError("import failed");
  std::string text;
  for (auto _ : state) {
    text.clear();
    OutputBuffer out(&text);
    write(out, host, path, run.result);
    out.Flush();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The text report: a node, a wedge of three points and a material line per
// material.
void BM_SceneReport(benchmark::State& state) {
  RunSceneReports(state, [](OutputBuffer& out, Host& host, const std::string& path,
                            int32_t result) { WriteImportText(out, host, path, result); });
}

// The JSON report's scene and materials: a node with its wedge, faces and
// transform, and a material with its maps, per material.
void BM_SceneJsonReport(benchmark::State& state) {
  RunSceneReports(state, [](OutputBuffer& out, Host& host, const std::string&, int32_t) {
    JsonWriter json(out);
    json.BeginObject();
    json.Key("scene");
    WriteSceneJson(json, host);
    json.Key("materials");
    WriteMaterialsJson(json, host, host.Materials());
    json.EndDocument();
  });
}

}  // namespace

BENCHMARK(BM_SceneReport)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneJsonReport)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportIntoEditor)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ImportIntoScene)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
