// Map builders: bitmap set-up, tint and mix wrappers, masks and reflections,
// checked through what the host objects received.
#include <cmath>
#include <numbers>

#include "convert/map_conversion.h"
#include "tests/convert/conversion_fixture.h"

using nlohmann::json;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

using BitmapMapTest = ConversionTest;

// Compares the whole JSON object, so it also proves that a default record sets no alphaFlag, no
// reflectionFlag and no wrapper around the bitmap.
TEST_F(BitmapMapTest, DefaultRecordGivesPlainBitmapInHostOrder) {
  Texmap* map = BuildBitmapMap(DefaultMap("WOOD.GIF"));
  EXPECT_EQ(Json(map), json::parse(R"({
    "kind": "bitmap", "fileName": "WOOD.GIF", "alphaSource": 0, "filtering": 0,
    "coords": {"uOffset": 0, "vOffset": 0, "uScale": 1, "vScale": 1, "angle": 0, "blur": 1},
    "output": {"invert": 0}})"));
  // The order is part of the check: the coords object is entered before its fields are written,
  // and the output after them. The fixture's CallsOf has already dropped the creation entry, so
  // the list starts at the file name.
  EXPECT_EQ(CallsOf("bitmap1"),
            (std::vector<std::string>{
                "bitmap1.fileName", "bitmap1.alphaSource", "bitmap1.filtering", "bitmap1.coords",
                "bitmap1.coords.uOffset", "bitmap1.coords.vOffset", "bitmap1.coords.uScale",
                "bitmap1.coords.vScale", "bitmap1.coords.angle", "bitmap1.coords.blur",
                "bitmap1.output", "bitmap1.output.invert"}));
  ExpectEveryTimeZero();
}

// Fields are moved off their defaults together, so a value that landed in the wrong place would
// show. Most are copied as they are, but blur arrives with one added: 0.5 in the record becomes
// 1.5, just as the default record's bitmap has 1.
TEST_F(BitmapMapTest, RecordFieldsReachTheBitmap) {
  MapRecord map = DefaultMap("WOOD.GIF");
  map.ignoreAlpha = true;
  map.summedArea = 1;
  map.negative = true;
  map.blur = 0.5f;
  map.uOffset = 0.25f;
  map.vOffset = -0.5f;
  map.uScale = 2.0f;
  map.vScale = 3.0f;
  json got = Json(BuildBitmapMap(map));
  // ignoreAlpha selects source 3, where the default record gives 0.
  EXPECT_EQ(got["alphaSource"], 3);
  EXPECT_EQ(got["filtering"], 1);
  EXPECT_EQ(got["output"]["invert"], 1);
  EXPECT_EQ(got["coords"], json::parse(R"({"uOffset": 0.25, "vOffset": -0.5, "uScale": 2,
                                           "vScale": 3, "angle": 0, "blur": 1.5})"));
}

// The values 2 and -1 show that the builder compares with exactly 1; a plain test for non-zero
// would turn filtering on for both.
TEST_F(BitmapMapTest, FilteringOnlyForSummedAreaOne) {
  for (int32_t summedArea : {0, 2, -1}) {
    MapRecord map = DefaultMap("WOOD.GIF");
    map.summedArea = summedArea;
    EXPECT_EQ(Json(BuildBitmapMap(map))["filtering"], 0) << summedArea;
  }
}

// A rotation is first brought to within half a turn of zero, then its sign is flipped. So 3π/2
// loses a full turn to become -π/2 and reaches the host as π/2, while 4π has to lose two full
// turns to give 0.
TEST_F(BitmapMapTest, RotationIsBroughtIntoRangeAndNegated) {
  const struct {
    float rotation;
    float angle;
  } cases[] = {{kPi / 2, -kPi / 2}, {3 * kPi / 2, kPi / 2}, {-kPi / 4, kPi / 4}, {4 * kPi, 0}};
  for (const auto& c : cases) {
    MapRecord map = DefaultMap("WOOD.GIF");
    map.rotation = c.rotation;
    const double angle = Json(BuildBitmapMap(map))["coords"]["angle"];
    // The angle is compared with a tolerance because multiples of a single-precision π leave a
    // small remainder once whole turns are taken off.
    EXPECT_NEAR(angle, c.angle, 1e-5) << c.rotation;
  }
}

// One record goes through the modes with only tintMode changing, on the same host. Mode 1 flags
// the bitmap itself, 2 and 4 wrap it in a tint map, 3 wraps it in a mix map, and other values
// leave it plain.
TEST_F(BitmapMapTest, TintModesChooseWrapperAndAlphaFlag) {
  MapRecord map = DefaultMap("WOOD.GIF");
  const float red[3] = {0.5f, 0.25f, 0.0f};
  std::memcpy(map.redTint, red, sizeof red);
  // Only the mix wrapper of mode 3 uses this colour; the tint wrappers below take their three
  // colours from the tint fields, of which only the red one is changed here.
  map.tintColor1[1] = 0.75f;

  map.tintMode = 1;
  json got = Json(BuildBitmapMap(map));
  EXPECT_EQ(got["kind"], "bitmap");
  EXPECT_EQ(got["alphaFlag"], 1);

  for (int32_t mode : {2, 4}) {
    map.tintMode = mode;
    got = Json(BuildBitmapMap(map));
    EXPECT_EQ(got["kind"], "tint") << mode;
    EXPECT_EQ(got["colors"], json::parse(R"({"0": [0.5, 0.25, 0], "1": [0, 1, 0],
                                               "2": [0, 0, 1]})"));
    EXPECT_EQ(got["subMaps"].size(), 1u);
    EXPECT_EQ(got["subMaps"]["0"]["fileName"], "WOOD.GIF");
    // The tint wrappers leave the alpha flag off the bitmap inside, unlike modes 1 and 3.
    EXPECT_FALSE(got["subMaps"]["0"].contains("alphaFlag")) << mode;
  }
  // tint1 is the wrapper made for mode 2, the first of the loop. Its colours are set before the
  // bitmap is put in.
  EXPECT_EQ(CallsOf("tint1"), (std::vector<std::string>{"tint1.color[0]", "tint1.color[1]",
                                                        "tint1.color[2]", "tint1.subMap[0]"}));

  map.tintMode = 3;
  got = Json(BuildBitmapMap(map));
  EXPECT_EQ(got["kind"], "mix");
  EXPECT_EQ(got["colors"], json::parse(R"({"0": [0, 0.75, 0], "1": [1, 1, 1]})"));
  EXPECT_EQ(got["subMaps"].size(), 1u);
  // The mix map holds the bitmap in slot 2 and leaves slots 0 and 1 without a map, as those are
  // given plain colours. The alpha flag sits on the bitmap inside, not on the wrapper.
  EXPECT_EQ(got["subMaps"]["2"]["alphaFlag"], 1);
  EXPECT_EQ(CallsOf("mix1"),
            (std::vector<std::string>{"mix1.color[0]", "mix1.color[1]", "mix1.subMap[2]"}));

  // Values on both sides of the known modes fall back to the plain bitmap instead of failing.
  for (int32_t mode : {0, 5, -1}) {
    map.tintMode = mode;
    got = Json(BuildBitmapMap(map));
    EXPECT_EQ(got["kind"], "bitmap") << mode;
    EXPECT_FALSE(got.contains("alphaFlag")) << mode;
  }
}

// The name is judged before the host is asked for anything, so a refused map leaves no half-built
// object behind and the call log stays empty.
TEST_F(BitmapMapTest, ProceduralMapCreatesNothing) {
  EXPECT_EQ(BuildBitmapMap(DefaultMap("MARBLE.SXP")), nullptr);
  EXPECT_TRUE(host_.Calls().empty());
}

TEST_F(BitmapMapTest, FileNameFilledToTheLastByteIsNotOverread) {
  MapRecord map = DefaultMap();
  // Filling the whole field leaves no terminating zero, so the length has to come from the size of
  // the field. The expected name is as long as the field itself.
  std::memset(map.fileName, 'A', sizeof map.fileName);
  map.amount = 0.0f;  // the byte after the name field
  EXPECT_EQ(Json(BuildBitmapMap(map))["fileName"], std::string(sizeof map.fileName, 'A'));
}

// The record is changed after the build; a bitmap that only pointed into the record would now
// report OTHER.GIF.
TEST_F(BitmapMapTest, MapKeepsItsOwnCopyOfTheName) {
  MapRecord map = DefaultMap("WOOD.GIF");
  Texmap* bitmap = BuildBitmapMap(map);
  Name(map, "OTHER.GIF");
  EXPECT_EQ(Json(bitmap)["fileName"], "WOOD.GIF");
}

using MaskedMapTest = ConversionTest;

// The two maps are not equal partners: without a usable main map the result is null even if the
// mask is fine, while an unusable mask is dropped and the main map comes back bare.
TEST_F(MaskedMapTest, MaskIsAppliedOnlyWhenBothMapsCanBeBuilt) {
  const struct {
    const char* map;
    const char* mask;
    const char* result;  // JSON of the result
  } cases[] = {
      {"", "B.GIF", "null"},
      {"MARBLE.SXP", "B.GIF", "null"},
      {"A.GIF", "", R"({"kind": "bitmap", "fileName": "A.GIF"})"},
      {"A.GIF", "B.SXP", R"({"kind": "bitmap", "fileName": "A.GIF"})"},
      {"A.GIF", "B.GIF",
       R"({"kind": "mask", "subMaps": {"0": {"kind": "bitmap", "fileName": "A.GIF"},
                                       "1": {"kind": "bitmap", "fileName": "B.GIF"}}})"},
  };
  for (const auto& c : cases) {
    json got = Json(BuildMaskedMap(DefaultMap(c.map), DefaultMap(c.mask)));
    // Only the structure matters here; the bitmap settings have their own tests.
    auto trim = [](json& map) {
      // Erasing a key that is absent does nothing, so the same trim works on a bitmap and on the
      // mask wrapper, which keeps its kind and subMaps.
      for (const char* key : {"alphaSource", "filtering", "coords", "output"}) map.erase(key);
    };
    // A null result skips the trimming, since erasing a key from a JSON null throws.
    if (got.is_object()) {
      trim(got);
      if (got.contains("subMaps")) {
        for (auto& [index, sub] : got["subMaps"].items()) trim(sub);
      }
    }
    EXPECT_EQ(got, json::parse(c.result)) << c.map << " / " << c.mask;
  }
}

TEST_F(MaskedMapTest, MaskGoesInBeforeTheMaskedMap) {
  BuildMaskedMap(DefaultMap("A.GIF"), DefaultMap("B.GIF"));
  // Both bitmaps exist before the mask map is created, so the wrapper is made only once it is
  // known to be needed.
  EXPECT_EQ(CreatedLabels(), (std::vector<std::string>{"bitmap1", "bitmap2", "mask1"}));
  EXPECT_EQ(CallsOf("mask1"), (std::vector<std::string>{"mask1.subMap[1]", "mask1.subMap[0]"}));
}

// The mask name is usable here, yet nothing is created: the main map is settled before the mask is
// built.
TEST_F(MaskedMapTest, EmptyMapNameCreatesNothing) {
  EXPECT_EQ(BuildMaskedMap(DefaultMap(), DefaultMap("B.GIF")), nullptr);
  EXPECT_TRUE(host_.Calls().empty());
}

// When the host cannot create the wrapper, the caller still gets the main map rather than null.
TEST_F(MaskedMapTest, HostWithoutMaskClassGivesTheUnmaskedMap) {
  host_.DisableClass(kTextureMapSuperClass, kMaskMapClassId);
  Texmap* got = BuildMaskedMap(DefaultMap("A.GIF"), DefaultMap("B.GIF"));
  EXPECT_EQ(Json(got)["kind"], "bitmap");
  EXPECT_EQ(Json(got)["fileName"], "A.GIF");
}

using ReflectionMapTest = ConversionTest;

TEST_F(ReflectionMapTest, AutomaticReflectionIsCubicByDefault) {
  Record().autoReflection = true;
  Name(Record().reflectionMap, "SKY.GIF");  // not used for an automatic reflection
  EXPECT_EQ(Json(BuildReflectionMap(Record())),
            json::parse(R"({"kind": "cubic", "size": 100, "frameFlag": 0, "frameStep": 1})"));
  EXPECT_EQ(CallsOf("cubic1"),
            (std::vector<std::string>{"cubic1.size", "cubic1.frameFlag", "cubic1.frameStep"}));
  // No bitmap label appears, so the named reflection file was not even loaded into a map that was
  // then thrown away.
  EXPECT_EQ(CreatedLabels(), std::vector<std::string>{"cubic1"});
}

TEST_F(ReflectionMapTest, AutomaticMirrorHasNoSize) {
  Record().autoReflection = true;
  Record().autoReflectionMirror = true;
  Record().autoReflectionFrameFlag = true;
  Record().autoReflectionFrameStep = 4;
  // Set on purpose to a value that must not show up: neither the JSON nor the call list of the
  // mirror has a size.
  Record().autoReflectionSize = 256;
  EXPECT_EQ(Json(BuildReflectionMap(Record())),
            json::parse(R"({"kind": "mirror", "frameFlag": 1, "frameStep": 4})"));
  EXPECT_EQ(CallsOf("mirror1"),
            (std::vector<std::string>{"mirror1.frameFlag", "mirror1.frameStep"}));
}

TEST_F(ReflectionMapTest, ReflectionBitmapGetsBlurOffsetAndFlag) {
  Name(Record().reflectionMap, "SKY.GIF");
  Record().reflectionMap.blur = 0.2f;
  json got = Json(BuildReflectionMap(Record()));
  EXPECT_EQ(got["kind"], "bitmap");
  EXPECT_EQ(got["reflectionFlag"], 1);
  EXPECT_EQ(got["coords"]["blur"], 1.2);
  const auto calls = CallsOf("bitmap1");
  // The reflection settings come last, after the ordinary bitmap set-up, which is why coords is
  // entered a second time just for the blur offset.
  EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
            (std::vector<std::string>{"bitmap1.coords", "bitmap1.coords.blurOffset",
                                      "bitmap1.reflectionFlag"}));
}

TEST_F(ReflectionMapTest, BlurOffsetIsWorkedOutInDoublePrecision) {
  Name(Record().reflectionMap, "SKY.GIF");
  // 0.9 and 0.1 round differently when worked out in single precision.
  for (float blur : {0.2f, 0.9f, 0.1f}) {
    Record().reflectionMap.blur = blur;
    const HostMapInfo* bitmap = FindMapInfo(BuildReflectionMap(Record()));
    ASSERT_NE(bitmap, nullptr);
    // Narrowed to float only at the end and compared exactly, so a builder that rounds at an
    // earlier step fails. A blur of 0.2 gives about 0.0015.
    const float expected = static_cast<float>(static_cast<double>(blur) * 0.0025 + 0.001);
    EXPECT_EQ(bitmap->Bitmap()->coords.blurOffset->value, expected) << blur;
  }
}

// The default record has no reflection file name and the second try names a procedural map; both
// give null without a single host call.
TEST_F(ReflectionMapTest, NoReflectionWithoutAutoOrUsableBitmap) {
  EXPECT_EQ(BuildReflectionMap(Record()), nullptr);
  Name(Record().reflectionMap, "SKY.SXP");
  EXPECT_EQ(BuildReflectionMap(Record()), nullptr);
  EXPECT_TRUE(host_.Calls().empty());
}

TEST_F(ReflectionMapTest, WrappedReflectionSettingsGoToTheInnerBitmap) {
  Name(Record().reflectionMap, "SKY.GIF");
  for (int32_t mode : {2, 3, 4}) {
    Record().reflectionMap.tintMode = mode;
    Texmap* got = BuildReflectionMap(Record());
    const HostMapInfo* wrapper = FindMapInfo(got);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_NE(wrapper->Kind(), MapKind::Bitmap) << mode;
    EXPECT_FALSE(wrapper->Common().reflectionFlag) << mode;
    // Mode 3 is the mix wrapper, which keeps its bitmap in slot 2; the tint wrappers of modes 2
    // and 4 keep it in slot 0. A missing slot makes at() throw, which fails the test.
    const Texmap* inner = wrapper->Common().subMaps.at(mode == 3 ? 2 : 0);
    const HostMapInfo* bitmap = FindMapInfo(inner);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Common().reflectionFlag, 1) << mode;
    EXPECT_TRUE(bitmap->Bitmap()->coords.blurOffset) << mode;
  }
}

}  // namespace
