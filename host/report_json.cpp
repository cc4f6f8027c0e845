// Writes host materials and maps as JSON from the walk over their values,
// streamed through the JSON writer.
#include "host/report_json.h"

#include <utility>
#include <vector>

#include "host/host.h"
#include "host/material_values_walk.h"
#include "host/materials.h"

namespace {

// The keys of every level, made once.
const JsonKeys& ValueKeys() {
  static const JsonKeys keys = []<std::size_t... I>(std::index_sequence<I...>) {
    return JsonKeys{kValueNames[I]...};
  }
  (std::make_index_sequence<kValueNameCount>());
  return keys;
}

// Each visited value becomes a member; a group becomes an object. Called
// directly by the walk, not through HostValueVisitor: the report is the
// bulk of an import's output.
class ReportWriter {
 public:
  explicit ReportWriter(JsonWriter& out) : out_(out), keys_(ValueKeys()) {}

  void Begin(ValueKey key) {
    KeyOf(key);
    out_.BeginObject();
  }
  void End() { out_.EndObject(); }
  void Null(ValueKey key) {
    KeyOf(key);
    out_.Null();
  }
  void Bool(ValueKey key, bool value) {
    KeyOf(key);
    out_.Bool(value);
  }
  void Int(ValueKey key, int64_t value) {
    KeyOf(key);
    out_.Int(value);
  }
  void Float(ValueKey key, float value) {
    KeyOf(key);
    out_.Float(value);
  }
  void Color(ValueKey key, HostColor color) {
    KeyOf(key);
    const float values[] = {color.r, color.g, color.b};
    out_.FloatArray(values, 3);
  }
  void Text(ValueKey key, std::string_view text) {
    KeyOf(key);
    out_.String(text);
  }

 private:
  // The walk's first group has no key: it is a value of its own.
  void KeyOf(ValueKey key) {
    if (key.IsStart()) return;
    if (key.name == kValueNameCount) return out_.Key(key.text);
    out_.Key(keys_, key.name);
  }

  JsonWriter& out_;
  const JsonKeys& keys_;
};

using ReportWalk = HostValueWalk<ReportWriter>;

void WriteMaterial(ReportWalk& walk, JsonWriter& out, const HostStdMat* found) {
  if (found == nullptr) {
    out.BeginObject();
    out.Member("kind", "unknown");
    return out.EndObject();
  }
  walk.Material(*found);
}

}  // namespace

void WriteMaterialJson(JsonWriter& json, const Host& host, const Mtl& material) {
  ReportWriter writer(json);
  ReportWalk walk(writer);
  WriteMaterial(walk, json, host.FindMaterial(&material));
}

void WriteMaterialsJson(JsonWriter& json, const Host& host, const std::vector<Mtl*>& materials) {
  ReportWriter writer(json);
  ReportWalk walk(writer);
  json.BeginArray();
  for (std::size_t i = 0; i < materials.size(); ++i) {
    // Only the host's own standard materials are numbered.
    const int32_t index = host.MaterialIndex(materials[i], i);
    const auto* found =
        index < 0
            ? nullptr
            : static_cast<const HostStdMat*>(host.Materials()[static_cast<std::size_t>(index)]);
    WriteMaterial(walk, json, found);
  }
  json.EndArray();
}

void WriteMapJson(JsonWriter& json, const Texmap& map) {
  ReportWriter writer(json);
  ReportWalk(writer).Map("", &map);
}
