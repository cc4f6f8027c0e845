// The streaming JSON writer on its own: a document shaped like a material
// report (objects, short texts, floats, inline colours) written to a
// discarding stream, in bytes per second, at growing sizes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "writer/json_writer.h"

namespace {

// Names are made before the timing, so that only the writer is measured.
struct Names {
  std::vector<std::string> material, file;
};

Names MakeNames(int entries) {
  Names names;
  for (int i = 0; i < entries; ++i) {
    std::string number = std::to_string(i);
    names.material.push_back("MAT");
    names.material.back() += number;
    names.file.push_back("T");
    names.file.back() += number;
    names.file.back() += ".GIF";
  }
  return names;
}

void WriteEntries(JsonWriter& json, const Names& names) {
  const int entries = static_cast<int>(names.material.size());
  json.BeginObject();
  json.Member("format", "bench/1");
  json.Key("materials");
  json.BeginArray();
  for (int i = 0; i < entries; ++i) {
    const float colour[] = {static_cast<float>(i % 256) / 255.0f, 10 / 255.0f, 0.0784313753f};
    json.BeginObject();
    json.Member("index", i);
    json.Member("name", std::string_view(names.material[static_cast<std::size_t>(i)]));
    json.FloatArray("ambient", colour, 3);
    json.FloatArray("diffuse", colour, 3);
    json.Member("shininess", 0.4f);
    json.Member("transparency", static_cast<float>(i % 100) * 0.01f);
    json.Member("twoSided", (i & 1) != 0);
    json.Key("texture");
    json.BeginObject();
    json.Member("file", std::string_view(names.file[static_cast<std::size_t>(i)]));
    json.Member("amount", 1.0f);
    json.Member("uScale", 2.0f);
    json.EndObject();
    json.EndObject();
  }
  json.EndDocument();
}

void BM_JsonWriter(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const bool pretty = state.range(1) != 0;
  std::FILE* sink = std::fopen("/dev/null", "wb");
  if (sink == nullptr) return state.SkipWithError("no /dev/null");
  const Names names = MakeNames(entries);
  const auto layout = pretty ? JsonWriter::Layout::kPretty : JsonWriter::Layout::kCompact;
  std::string text;
  {
    OutputBuffer counted(&text);
    JsonWriter json(counted, layout);
    WriteEntries(json, names);
  }
  for (auto _ : state) {
    OutputBuffer out(sink);
    JsonWriter json(out, layout);
    WriteEntries(json, names);
    out.Flush();
  }
  std::fclose(sink);
  const auto bytes = static_cast<int64_t>(text.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
  state.counters["bytes_per_entry"] = static_cast<double>(bytes) / entries;
}

}  // namespace

BENCHMARK(BM_JsonWriter)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->ArgNames({"entries", "pretty"})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
