// A material's extras are the host report of it, value for value and in
// the report's order, without the report being written in between.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "export/material_mapping.h"
#include "tests/support/report_values.h"

namespace {

class NoTextures final : public TextureSource {
 public:
  void BeginMaterial(int32_t, std::string_view) override {}
  std::optional<int> TextureOf(const HostMapInfo&, std::string_view) override {
    return std::nullopt;
  }
};

TEST(MaterialExtras, AreTheHostReportReadBack) {
  Host host;
  const StdMat* material = MaterialOfEveryValueForm();
  GltfBuilder builder;
  NoTextures textures;
  const GltfJson gltf = MapMaterial(host, *material, builder, textures);
  const std::string report =
      ReportText([&](JsonWriter& out) { WriteMaterialJson(out, host, *material); });
  EXPECT_EQ(gltf["extras"].dump(), GltfJson::parse(report).dump());
}

}  // namespace
