// The streaming JSON writer on its own: a document shaped like a material
// report (objects, short texts, floats, inline colours) written to a
// discarding stream, in bytes per second, at growing sizes; the listings of
// `mli materials` (JSON and text) over records like those of a generated
// library, without the reading; mesh records as `dump --json --data`
// writes them; and the number forms one value at a time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/codec/record_fields.h"
#include "toolkit/codec/records.h"
#include "tools/mli/material_checks.h"
#include "tools/mli/material_json.h"
#include "tools/mli/material_text.h"
#include "tools/mli/record_json.h"
#include "writer/json_writer.h"
#include "writer/number_text.h"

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

// Writes the document once into memory to count its bytes, then in every
// iteration to /dev/null, and reports bytes per second. Returns the size.
template <typename Write>
int64_t MeasureWrites(benchmark::State& state, const Write& write) {
  std::FILE* sink = std::fopen("/dev/null", "wb");
  if (sink == nullptr) {
    state.SkipWithError("no /dev/null");
    return 0;
  }
  std::string text;
  {
    OutputBuffer counted(&text);
    write(counted);
  }
  for (auto _ : state) {
    OutputBuffer out(sink);
    write(out);
    out.Flush();
  }
  std::fclose(sink);
  const auto bytes = static_cast<int64_t>(text.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
  return bytes;
}

// `keys`: the members' keys from sets made once, as the host's report
// writes them; otherwise as texts.
void WriteEntries(JsonWriter& json, const Names& names, bool keys) {
  JsonKeys entryKeys{"index",     "name",         "ambient",  "diffuse",
                     "shininess", "transparency", "twoSided", "texture"};
  JsonKeys textureKeys{"file", "amount", "uScale"};
  const auto key = [&](const JsonKeys& set, std::size_t i) {
    keys ? json.Key(set, i) : json.Key(set.Name(i));
  };
  const int entries = static_cast<int>(names.material.size());
  json.BeginObject();
  json.Member("format", "bench/1");
  json.Key("materials");
  json.BeginArray();
  for (int i = 0; i < entries; ++i) {
    const float colour[] = {static_cast<float>(i % 256) / 255.0f, 10 / 255.0f, 0.0784313753f};
    json.BeginObject();
    key(entryKeys, 0);
    json.Int(i);
    key(entryKeys, 1);
    json.String(names.material[static_cast<std::size_t>(i)]);
    json.FloatArray("ambient", colour, 3);
    json.FloatArray("diffuse", colour, 3);
    key(entryKeys, 4);
    json.Float(0.4f);
    key(entryKeys, 5);
    json.Float(static_cast<float>(i % 100) * 0.01f);
    key(entryKeys, 6);
    json.Bool((i & 1) != 0);
    key(entryKeys, 7);
    json.BeginObject();
    key(textureKeys, 0);
    json.String(names.file[static_cast<std::size_t>(i)]);
    key(textureKeys, 1);
    json.Float(1.0f);
    key(textureKeys, 2);
    json.Float(2.0f);
    json.EndObject();
    json.EndObject();
  }
  json.EndDocument();
}

void BM_JsonWriter(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const auto layout =
      state.range(1) != 0 ? JsonWriter::Layout::kPretty : JsonWriter::Layout::kCompact;
  const Names names = MakeNames(entries);
  const int64_t bytes = MeasureWrites(state, [&](OutputBuffer& out) {
    JsonWriter json(out, layout);
    WriteEntries(json, names, state.range(2) != 0);
  });
  state.counters["bytes_per_entry"] = static_cast<double>(bytes) / entries;
}

// Records as a generated library holds them: a name, colours and a
// transparency that change with the index, two maps in use. A listing
// writes each record just after reading it, from the cache: a few hundred
// records are used in turn so that they stay there.
constexpr std::size_t kRecords = 256;
std::vector<MaterialRecord> MakeRecords(int count) {
  MaterialRecord* model = nullptr;
  InitMaterialRecord(&model);
  std::vector<MaterialRecord> records(static_cast<std::size_t>(count), *model);
  FreeMaterialRecord(&model);
  for (int i = 0; i < count; ++i) {
    MaterialRecord& m = records[static_cast<std::size_t>(i)];
    std::snprintf(m.name, sizeof m.name, "MAT%06d", i % 1000000);
    m.ambient[0] = static_cast<float>(i % 256) / 255.0f;
    m.transparency = static_cast<float>(i % 100) * 0.01f;
    std::snprintf(m.texture1.fileName, sizeof m.texture1.fileName, "T%06d.GIF", i % 1000000);
    m.texture1.amount = 1.0f;
    m.texture1.tintMode = 1;
    std::snprintf(m.bumpMap.fileName, sizeof m.bumpMap.fileName, "B%06d.GIF", i % 1000000);
    m.bumpMap.amount = 0.3f;
  }
  return records;
}

// Listing bytes per second: `text` 0 for JSON (pretty), 1 for text.
void BM_MaterialListing(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bool text = state.range(1) != 0;
  const std::vector<MaterialRecord> records = MakeRecords(static_cast<int>(kRecords));
  const int64_t bytes = MeasureWrites(state, [&](OutputBuffer& out) {
    JsonWriter json(out);
    MaterialJsonWriter materials(json, {});
    MaterialTextPrinter printer(out);
    if (!text) json.BeginArray();
    for (int i = 0; i < count; ++i) {
      const MaterialRecord& record = records[static_cast<std::size_t>(i) % kRecords];
      text ? printer.Print(static_cast<uint32_t>(i), record)
           : materials.Write(static_cast<uint32_t>(i), record);
    }
    if (!text) json.EndDocument();
  });
  state.counters["bytes_per_material"] = static_cast<double>(bytes) / count;
}

// One number at a time in each form, over values like a listing's (byte
// colours, whole percentages) and a mesh's: `form` 0 for the JSON form of
// a float, 1 for the readable text, 2 for the readable text of the float's
// shortest text (an import listing's coordinates), in numbers per second.
void BM_NumberText(benchmark::State& state) {
  std::vector<float> values;
  for (int i = 0; i < 4096; ++i) {
    values.push_back(i % 2 == 0 ? static_cast<float>(i % 256) / 255.0f
                                : static_cast<float>(i % 7) / 3.0f * static_cast<float>(i % 180));
  }
  const int64_t form = state.range(0);
  char text[kNumberTextSize];
  std::size_t next = 0;
  for (auto _ : state) {
    const float value = values[next];
    benchmark::DoNotOptimize(form == 0   ? FormatJsonFloat(text, value)
                             : form == 1 ? FormatReadable(text, value)
                                         : FormatReadableOfShortest(text, value));
    benchmark::ClobberMemory();
    next = (next + 1) % values.size();
  }
  state.SetItemsProcessed(state.iterations());
}

// The value checks and the maps in use of a record, which `mli check` and
// the text listing ask of every material, in materials per second.
void BM_MaterialScan(benchmark::State& state) {
  const std::vector<MaterialRecord> records = MakeRecords(static_cast<int>(kRecords));
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ScanMaterial(records[next]));
    next = (next + 1) % kRecords;
  }
  state.SetItemsProcessed(state.iterations());
}

// A mesh record as `dump --json --data` writes it, value by value as the
// record walk hands them over: a list of points on a grid, then faces
// (corner triples and their bits). Most bytes of a scene dump are these.
void WriteMesh(JsonWriter& json, int points) {
  json.BeginObject();
  json.Member("Count", points);
  json.Key("Points");
  json.BeginInlineArray();
  for (int i = 0; i < points; ++i) {
    json.BeginInlineArray();
    json.Float(static_cast<float>(i % 180));
    json.Float(static_cast<float>(i / 180) * 0.1f);
    json.Float(static_cast<float>(i % 7) / 3.0f);
    json.EndArray();
  }
  json.EndArray();
  json.Key("Faces");
  json.BeginInlineArray();
  for (int i = 0; i < points; ++i) {
    json.BeginObject();
    json.Key("Corners");
    json.BeginInlineArray();
    json.Int(i);
    json.Int(i + 1);
    json.Int(i + 180);
    json.EndArray();
    json.Member("Bits", 7);
    json.EndObject();
  }
  json.EndArray();
  json.EndDocument();
}

void BM_MeshRecord(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  const auto layout =
      state.range(1) != 0 ? JsonWriter::Layout::kPretty : JsonWriter::Layout::kCompact;
  MeasureWrites(state, [&](OutputBuffer& out) {
    JsonWriter json(out, layout);
    WriteMesh(json, points);
  });
}

// The same mesh as decoded records written by `dump --json --data`'s own
// code: `whole` 1 with the list loops, 0 value by value through the walk.
struct MeshRecords {
  std::vector<Point3> points;
  std::vector<FaceEntry> faces;
  PointListData pointList{};
  FaceListData faceList{};
  Chunk pointChunk{}, faceChunk{};
};

uint32_t TagOfType(const char* type) {
  for (uint32_t tag = 0; tag <= 0xFFFF; ++tag) {
    if (std::strcmp(RecordTypeName(tag), type) == 0) return tag;
  }
  return 0;
}

// A record's count is 16 bits: `points` is capped to what a chunk holds.
void MakeMesh(MeshRecords& mesh, int points) {
  const int count = points < 65535 ? points : 65535;
  for (int i = 0; i < count; ++i) {
    mesh.points.push_back({static_cast<float>(i % 180), static_cast<float>(i / 180) * 0.1f,
                           static_cast<float>(i % 7) / 3.0f});
    mesh.faces.push_back(
        {{static_cast<int16_t>(i), static_cast<int16_t>(i + 1), static_cast<int16_t>(i + 180)}, 7});
  }
  mesh.pointList = {static_cast<uint16_t>(count), mesh.points.data()};
  mesh.faceList = {static_cast<uint16_t>(count), mesh.faces.data()};
  mesh.pointChunk.tag = TagOfType("PointListData");
  mesh.pointChunk.data = &mesh.pointList;
  mesh.faceChunk.tag = TagOfType("FaceListData");
  mesh.faceChunk.data = &mesh.faceList;
}

void BM_MeshRecordChunks(benchmark::State& state) {
  const auto layout =
      state.range(1) != 0 ? JsonWriter::Layout::kPretty : JsonWriter::Layout::kCompact;
  const bool whole = state.range(2) != 0;
  MeshRecords mesh;
  MakeMesh(mesh, static_cast<int>(state.range(0)));
  MeasureWrites(state, [&](OutputBuffer& out) {
    JsonWriter json(out, layout);
    json.BeginArray();
    for (const Chunk* chunk : {&mesh.pointChunk, &mesh.faceChunk}) {
      whole ? WriteRecordJson(json, *chunk) : WriteRecordJsonByElements(json, *chunk);
    }
    json.EndDocument();
  });
}

}  // namespace

BENCHMARK(BM_MeshRecordChunks)
    ->ArgsProduct({{65535}, {0, 1}, {0, 1}})
    ->ArgNames({"points", "pretty", "whole"})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_MeshRecord)
    ->ArgsProduct({{100000}, {0, 1}})
    ->ArgNames({"points", "pretty"})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_MaterialListing)
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    ->ArgNames({"materials", "text"})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_MaterialScan);

BENCHMARK(BM_NumberText)->DenseRange(0, 2)->ArgName("form");

BENCHMARK(BM_JsonWriter)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}, {0, 1}})
    ->ArgNames({"entries", "pretty", "keySets"})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
