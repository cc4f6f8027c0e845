// The values a swatch lists for the library page are the host report of
// its material flattened: dotted keys, a colour as one value, each value
// as the report reads.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "preview/swatch_material.h"
#include "tests/support/report_values.h"

namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

void Flatten(const nlohmann::json& value, const std::string& key, Values& out) {
  if (value.is_object()) {
    for (const auto& [name, inner] : value.items()) {
      std::string innerKey = key;
      if (!innerKey.empty()) innerKey += '.';
      innerKey += name;
      Flatten(inner, innerKey, out);
    }
  } else if (value.is_array()) {
    std::string text;
    for (const auto& inner : value) {
      if (!text.empty()) text += ' ';
      text += inner.dump();
    }
    out.emplace_back(key, text);
  } else {
    out.emplace_back(key, value.is_string() ? value.get<std::string>() : value.dump());
  }
}

TEST(SwatchValues, AreTheHostReportFlattened) {
  Host host;
  const StdMat* material = MaterialOfEveryValueForm();
  const std::optional<SwatchMaterial> swatch = DescribeHostMaterial(host, *material);
  ASSERT_TRUE(swatch);
  Values expected;
  Flatten(MaterialToJson(host, *material), "", expected);
  EXPECT_EQ(swatch->hostValues, expected);
  EXPECT_EQ(swatch->name, "CAF\xE9");
}

}  // namespace
