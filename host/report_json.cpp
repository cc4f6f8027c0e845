// Writes host materials and maps as JSON from the walk over their values,
// streamed through the JSON writer.
#include "host/report_json.h"

#include "host/host.h"
#include "host/material_values.h"
#include "host/materials.h"

namespace {

// Each visited value becomes a member; a group becomes an object.
class ReportWriter final : public HostValueVisitor {
 public:
  explicit ReportWriter(JsonWriter& out) : out_(out) {}

  void Begin(std::string_view key) override {
    KeyOf(key);
    out_.BeginObject();
  }
  void End() override { out_.EndObject(); }
  void Null(std::string_view key) override {
    KeyOf(key);
    out_.Null();
  }
  void Bool(std::string_view key, bool value) override { out_.Member(key, value); }
  void Int(std::string_view key, int64_t value) override { out_.Member(key, value); }
  void Float(std::string_view key, float value) override { out_.Member(key, value); }
  void Color(std::string_view key, HostColor color) override {
    const float values[] = {color.r, color.g, color.b};
    out_.FloatArray(key, values, 3);
  }
  void Text(std::string_view key, std::string_view text) override { out_.Member(key, text); }

 private:
  // The walk's first group has no key: it is a value of its own.
  void KeyOf(std::string_view key) {
    if (!key.empty()) out_.Key(key);
  }

  JsonWriter& out_;
};

void WriteMaterial(JsonWriter& out, const HostStdMat* found) {
  if (found == nullptr) {
    out.BeginObject();
    out.Member("kind", "unknown");
    return out.EndObject();
  }
  ReportWriter writer(out);
  VisitMaterialValues(*found, writer);
}

}  // namespace

void WriteMaterialJson(JsonWriter& json, const Host& host, const Mtl& material) {
  WriteMaterial(json, host.FindMaterial(&material));
}

void WriteMaterialsJson(JsonWriter& json, const Host& host, const std::vector<Mtl*>& materials) {
  json.BeginArray();
  for (std::size_t i = 0; i < materials.size(); ++i) {
    // Only the host's own standard materials are numbered.
    const int32_t index = host.MaterialIndex(materials[i], i);
    const auto* found =
        index < 0
            ? nullptr
            : static_cast<const HostStdMat*>(host.Materials()[static_cast<std::size_t>(index)]);
    WriteMaterial(json, found);
  }
  json.EndArray();
}

void WriteMapJson(JsonWriter& json, const Texmap& map) {
  ReportWriter writer(json);
  VisitMapValues(map, writer);
}
