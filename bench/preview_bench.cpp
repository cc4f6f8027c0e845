// Rendering a sheet of 1,000 materials at 128 pixels a swatch on 1, 2, 4
// and all hardware threads. The materials come from a generated library
// imported through the plug-in module into the host's material editor, each
// with a texture file found beside the library. Reported per swatch.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "bench/bench_inputs.h"
#include "host/host.h"
#include "host/import_run.h"
#include "host/module_loader.h"
#include "preview/sheet.h"
#include "preview/swatch_textures.h"
#include "tools/mli/options_script.h"
#include "writer/png_writer.h"

namespace {

constexpr int kMaterials = 1000;
constexpr int kSwatchSize = 128;

// A 64 x 64 pattern, written as the library's "wood.gif" (the decoder goes by
// the bytes, not the name).
void WriteTexture(const std::filesystem::path& file) {
  std::vector<uint8_t> rgba(64 * 64 * 4);
  for (std::size_t i = 0; i < 64 * 64; ++i) {
    rgba[i * 4] = static_cast<uint8_t>(i * 7);
    rgba[i * 4 + 1] = static_cast<uint8_t>(i / 64 * 4);
    rgba[i * 4 + 2] = 90;
    rgba[i * 4 + 3] = 255;
  }
  const std::vector<uint8_t> png = EncodePng(rgba.data(), 64, 64);
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

const std::vector<SheetSection>& Sections() {
  static const std::vector<SheetSection> sections = [] {
    const chunkwriter::TempFile& library = bench::Library(kMaterials);
    WriteTexture(std::filesystem::path(library.dir()) / "wood.gif");
    std::string error;
    const auto module = PluginModule::Load(MLI_PLUGIN_PATH, error);
    if (module == nullptr) {
      std::fprintf(stderr, "cannot load the plug-in: %s\n", error.c_str());
      std::abort();
    }
    Host host;
    ScriptOptionsDialog(OptionsChoice::ChooseMaterialEditor);
    RunImportWithModule(host, *module, library.path());
    MapImages textures(library.path(), {});
    SheetSection section{"bench.mli", {}};
    for (const Mtl* material : host.MaterialEditorContents()) {
      if (auto swatch = DescribeHostMaterial(host, *material)) {
        ResolveSwatchTextures(*swatch, textures);
        section.materials.push_back(std::move(*swatch));
      }
    }
    if (section.materials.size() != kMaterials) std::abort();
    return std::vector<SheetSection>{std::move(section)};
  }();
  return sections;
}

void RenderSheetOfAThousand(benchmark::State& state) {
  const std::vector<SheetSection>& sections = Sections();
  const SheetOptions options{kSwatchSize, 0, static_cast<unsigned>(state.range(0))};
  for (auto _ : state) benchmark::DoNotOptimize(RenderSheet(sections, options).pixels.data());
  state.counters["per_swatch"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kMaterials,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(RenderSheetOfAThousand)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(static_cast<int64_t>(std::max(1u, std::thread::hardware_concurrency())))
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
