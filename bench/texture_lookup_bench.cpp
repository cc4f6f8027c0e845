// Map file lookups as `mli check` makes them, a name per map of every
// material: names a folder lacks (the common case of a library moved
// without its maps) and names it holds in another case, in lookups per
// second over a folder of a few hundred files.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "textures/texture_lookup.h"

namespace {

namespace fs = std::filesystem;

// A folder of `files` maps "T000000.gif"..., made once and removed at exit.
class MapFolder {
 public:
  explicit MapFolder(int files) {
    folder_ = fs::temp_directory_path() / ("mli-lookup-bench-" + std::to_string(files));
    fs::create_directories(folder_);
    for (int i = 0; i < files; ++i) std::ofstream(folder_ / Name("t", i, ".gif")) << "x";
  }
  ~MapFolder() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  const fs::path& Folder() const { return folder_; }

  static std::string Name(const char* front, int i, const char* back) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%06d%s", front, i, back);
    return text;
  }

 private:
  fs::path folder_;
};

// `found` 0: every name is missing; 1: every name is there in upper case.
// `inField` 1: each name at the start of a map record's 16-byte field, as
// `mli check` asks (those names have no folder part, to fit the field).
void BM_TextureLookup(benchmark::State& state) {
  const bool found = state.range(0) != 0;
  const bool inField = state.range(1) != 0;
  static const MapFolder maps(300);
  const TextureLookup lookup(maps.Folder() / "library.mli", {});
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) {
    const char* front = found ? (inField ? "T" : "D:\\MAPS\\T") : "B";
    names.push_back(MapFolder::Name(front, i, ".GIF"));
  }
  std::vector<std::string> fields = names;
  for (std::string& field : fields) field.resize(std::max(field.size(), kMapNameField));
  std::size_t next = 0;
  for (auto _ : state) {
    if (inField) {
      benchmark::DoNotOptimize(lookup.HasInField(fields[next].data(), names[next].size()));
    } else {
      benchmark::DoNotOptimize(lookup.Has(names[next]));
    }
    next = next + 1 == names.size() ? 0 : next + 1;
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_TextureLookup)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1});

BENCHMARK_MAIN();
