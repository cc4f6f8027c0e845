// The JSON report of materials and maps: keys only for operations called,
// nested maps, and the guards that keep a report finite and valid.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "host/host.h"
#include "host/material_values.h"
#include "tests/support/report_values.h"

using nlohmann::json;

namespace {

TEST(ReportJson, UntouchedObjectsHaveOnlyTheirKind) {
  Host host;
  EXPECT_EQ(MaterialToJson(*NewDefaultStdMat()), json::parse(R"({"kind": "standard"})"));
  const struct {
    Texmap* map;
    const char* kind;
  } maps[] = {{NewDefaultBitmapTex(), "bitmap"}, {NewDefaultCompositeTex(), "composite"},
              {NewDefaultMixTex(), "mix"},       {NewDefaultTintTex(), "tint"},
              {NewDefaultStdCubic(), "cubic"},   {NewDefaultStdMirror(), "mirror"}};
  // The nested braces make an object, because the one element is a pair that begins with a string.
  for (const auto& m : maps) EXPECT_EQ(MapToJson(*m.map), json({{"kind", m.kind}}));
}

TEST(ReportJson, CalledOperationsAppearWithTheirValues) {
  Host host;
  StdMat* material = NewDefaultStdMat();
  BitmapTex* bitmap = NewDefaultBitmapTex();
  bitmap->SetMapName("WOOD.GIF");
  bitmap->GetCoordinates()->SetBlurOffset(0.0015f, 0);
  // Asking for the settings already counts as a call: the report gets an empty "output" although
  // nothing in it is set.
  bitmap->GetOutputSettings();
  MultiTex* tint = NewDefaultTintTex();
  tint->SetSubTexmap(0, bitmap);
  // A slot set to null is still reported, with null as its value.
  tint->SetSubTexmap(1, nullptr);
  tint->SetColor(2, HostColor{0, 0, 1}, 0);
  tint->SetValue(3, 0.5f);
  material->SetName("BRASS");
  material->SetSubTexmap(1, tint);
  // Widened to double, 1.2f is 1.2000000476837158 and would not equal the 1.2 parsed below, so the
  // match depends on the report holding the shortest decimal.
  material->SetTexmapAmount(1, 1.2f, 0);
  material->SetTwoSided(true);
  material->SetDiffuse(HostColor{0.1f, 0.2f, 0.3f});
  EXPECT_EQ(MaterialToJson(*material), json::parse(R"({
    "kind": "standard", "name": "BRASS", "twoSided": true, "diffuse": [0.1, 0.2, 0.3],
    "mapAmounts": {"1": 1.2},
    "maps": {"1": {"kind": "tint", "colors": {"2": [0, 0, 1]}, "values": {"3": 0.5},
                   "subMaps": {"1": null,
                               "0": {"kind": "bitmap", "fileName": "WOOD.GIF",
                                     "coords": {"blurOffset": 0.0015}, "output": {}}}}}})"));
}

// Slot 0 leads back to the mix whose report is still being made, so the inner one gets its kind
// and "cycle" but no "subMaps", which ends the recursion.
TEST(ReportJson, MapInsideItselfIsCutShort) {
  Host host;
  MultiTex* mix = NewDefaultMixTex();
  mix->SetSubTexmap(0, mix);
  EXPECT_EQ(MapToJson(*mix),
            json::parse(R"({"kind": "mix", "subMaps": {"0": {"kind": "mix", "cycle": true}}})"));
}

TEST(ReportJson, FloatsAreShortestAndNonFiniteIsNull) {
  const struct {
    float value;
    const char* text;
  } cases[] = {{1.2f, "1.2"},
               {0.75f, "0.75"},
               {-0.0f, "-0.0"},
               {1e-5f, "1e-05"},
               {std::numeric_limits<float>::quiet_NaN(), "null"},
               {std::numeric_limits<float>::infinity(), "null"}};
  for (const auto& c : cases) {
    Host host;
    StdMat* material = NewDefaultStdMat();
    material->SetShininess(c.value);
    EXPECT_EQ(MaterialToJson(*material)["shininess"].dump(), c.text) << c.text;
  }
}

// The export takes a float as ReportedDouble gives it: the very double
// that reading the report back gives, for floats spread over every
// exponent.
TEST(ReportJson, ReportedDoubleIsTheReportReadBack) {
  // The largest product, 19999 * 214753 = 4294845247, stays just below 2^32, so no bit pattern
  // wraps round or repeats. One exponent spans 2^23 patterns, about 39 steps, and from i = 10000
  // on the sign bit is set.
  for (uint32_t i = 0; i < 20000; ++i) {
    const float value = std::bit_cast<float>(i * 214753u);
    std::string text;
    {
      OutputBuffer buffer(&text);
      JsonWriter(buffer).Float(value);
    }
    const json read = json::parse(text);
    const std::optional<double> reported = ReportedDouble(value);
    // NaN patterns are among the values, for example at i = 9999; the report has null for them and
    // ReportedDouble must give nothing.
    ASSERT_EQ(reported.has_value(), !read.is_null()) << text;
    if (!reported) continue;
    // Comparing the bits is stricter than ==, which takes -0.0 and 0.0 as equal.
    ASSERT_EQ(std::bit_cast<uint64_t>(*reported), std::bit_cast<uint64_t>(read.get<double>()))
        << text;
  }
}

TEST(ReportJson, MaterialOfNoHostIsUnknown) {
  Host host;
  Mtl* material = NewDefaultStdMat();
  // The material was made before this second host existed, so it belongs to the first one and must
  // stay known there.
  Host other;
  EXPECT_EQ(MaterialToJson(other, *material), json::parse(R"({"kind": "unknown"})"));
  EXPECT_EQ(MaterialToJson(host, *material)["kind"], "standard");
}

// Names come from files in no particular encoding; the report must stay
// valid JSON and keep every byte (0xE9 is taken as Latin-1 e-acute).
TEST(ReportJson, TextsThatAreNotUtf8AreKeptAsLatin1) {
  Host host;
  StdMat* material = NewDefaultStdMat();
  BitmapTex* bitmap = NewDefaultBitmapTex();
  material->SetName("CAF\xE9");
  // A hex escape takes in every hex digit that follows it; this one ends at the M, but a name
  // going on with A to F or a digit would need a split literal.
  bitmap->SetMapName("\xFFMAP.GIF");
  material->SetSubTexmap(1, bitmap);
  const json report = MaterialToJson(*material);
  EXPECT_EQ(report["name"], "CAF\u00E9");
  EXPECT_EQ(report["maps"]["1"]["fileName"], "\u00FFMAP.GIF");
  // By default dump throws on a string that is not valid UTF-8, so this fails if a raw byte gets
  // through.
  EXPECT_NO_THROW(report.dump());
}

}  // namespace
