// Standard material conversion: the material's values and call order, the
// shading table, and which maps land under which map number.
#include <span>

#include "convert/material_conversion.h"
#include "tests/convert/conversion_fixture.h"

using nlohmann::json;

namespace {

using MaterialConversionTest = ConversionTest;

TEST_F(MaterialConversionTest, DefaultRecordGivesPlainMaterialInHostOrder) {
  StdMat* material = ConvertMaterial(Record());
  ASSERT_NE(material, nullptr);
  // The whole object is compared, so an extra or missing value fails too. There is no "maps" key:
  // a record without file names attaches nothing.
  EXPECT_EQ(MaterialToJson(*material), json::parse(R"({
    "kind": "standard", "name": "", "shading": 1,
    "ambient": [0, 0, 0], "diffuse": [0, 0, 0], "fourthColor": [0, 0, 0], "specular": [0, 0, 0],
    "shininess": 0, "shininessStrength": 0, "opacity": 1, "falloffAmount": 0,
    "falloffFlag": true, "selfIllumination": 0, "wireSize": 1, "faceMap": false,
    "soften": false, "wireFrame": false, "twoSided": false, "transparencyType": 2})"));
  // Each of these operations is called even when the value is a default, and in this fixed order.
  // A change that skips defaults or regroups the calls shows up here.
  EXPECT_EQ(CallsOf("standard1"),
            (std::vector<std::string>{
                "standard1.name", "standard1.shading", "standard1.ambient", "standard1.diffuse",
                "standard1.fourthColor", "standard1.specular", "standard1.shininess",
                "standard1.shininessStrength", "standard1.opacity", "standard1.falloffAmount",
                "standard1.falloffFlag", "standard1.selfIllumination", "standard1.wireSize",
                "standard1.faceMap", "standard1.soften", "standard1.wireFrame",
                "standard1.twoSided", "standard1.transparencyType"}));
  EXPECT_EQ(CreatedLabels(), std::vector<std::string>{"standard1"});
}

TEST_F(MaterialConversionTest, ShadingFollowsTheHostTable) {
  const struct {
    int32_t shading;
    // Record values 0, 2 and 3 share host value 1, while 1 becomes 0 and 4 becomes 2. For values
    // outside 0 to 4 the operation is left out, so the host keeps its own setting and the JSON has
    // no "shading" key.
    json host;  // null: the shading operation is not called
  } cases[] = {{0, 1}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, nullptr}, {7, nullptr}, {-1, nullptr}};
  for (const auto& c : cases) {
    Record().shading = c.shading;
    json got = MaterialToJson(*ConvertMaterial(Record()));
    EXPECT_EQ(got.contains("shading") ? got["shading"] : json(nullptr), c.host) << c.shading;
  }
}

TEST_F(MaterialConversionTest, RecordValuesBecomeHostValues) {
  MaterialRecord& r = Record();
  std::strcpy(r.name, "BRASS");
  r.ambient[0] = 0.25f;
  r.diffuse[1] = 0.5f;
  r.specular[2] = 0.75f;
  r.shininess = 0.5f;
  r.shininessStrength = 0.25f;
  r.transparency = 0.25f;
  r.falloff = 0.5f;
  r.useFalloff = true;
  r.selfIllumination = 0.5f;
  r.selfIlluminated = true;
  r.wireSize = 2.0f;
  r.faceMap = r.soften = r.twoSided = r.additive = true;
  // Several values are not plain copies. Opacity is one minus transparency, so 0.25 becomes 0.75.
  // The fourth colour repeats the diffuse colour. The falloff flag is the reverse of useFalloff,
  // and additive selects transparency type 1 where the default is 2.
  EXPECT_EQ(MaterialToJson(*ConvertMaterial(r)), json::parse(R"({
    "kind": "standard", "name": "BRASS", "shading": 1,
    "ambient": [0.25, 0, 0], "diffuse": [0, 0.5, 0], "fourthColor": [0, 0.5, 0],
    "specular": [0, 0, 0.75], "shininess": 0.5, "shininessStrength": 0.25, "opacity": 0.75,
    "falloffAmount": 0.5, "falloffFlag": false, "selfIllumination": 0.5, "wireSize": 2,
    "faceMap": true, "soften": true, "wireFrame": false, "twoSided": true,
    "transparencyType": 1})"));
}

// A self-illumination amount without its switch arrives as 0, not as 0.6. Opacity is not clamped
// by the conversion: 1 - (-0.5) gives 1.5, and code that reads host values has to expect that.
TEST_F(MaterialConversionTest, SelfIlluminationNeedsItsSwitchAndOpacityMayExceedOne) {
  Record().selfIllumination = 0.6f;
  Record().transparency = -0.5f;
  json got = MaterialToJson(*ConvertMaterial(Record()));
  EXPECT_EQ(got["selfIllumination"], 0);
  EXPECT_EQ(got["opacity"], 1.5);
}

TEST_F(MaterialConversionTest, NameFilledToTheLastByteIsNotOverread) {
  // There is no terminating zero in the name, so the conversion must stop at the size of the
  // field. Reading further would bring in bytes of the ambient colour set below.
  std::memset(Record().name, 'N', sizeof Record().name);
  Record().ambient[0] = 1.0f;  // bytes after the name field that must not show up
  EXPECT_EQ(MaterialToJson(*ConvertMaterial(Record()))["name"],
            std::string(sizeof Record().name, 'N'));
}

TEST_F(MaterialConversionTest, MapsAreAttachedInOrderWithTheirAmounts) {
  MaterialRecord& r = Record();
  // The seven maps are listed in the order in which they are attached, which is not the order of
  // their map numbers. Each has a different amount, so a mix-up between two maps cannot go
  // unnoticed.
  const struct {
    MapRecord* map;
    const char* name;
    float amount;
  } maps[] = {{&r.texture1, "T.GIF", 0.9f},     {&r.opacityMap, "O.GIF", 0.1f},
              {&r.bumpMap, "B.GIF", 0.5f},      {&r.specularMap, "S.GIF", 0.2f},
              {&r.shininessMap, "H.GIF", 0.3f}, {&r.selfIllumMap, "I.GIF", 0.4f},
              {&r.reflectionMap, "R.GIF", 0.6f}};
  for (const auto& m : maps) {
    Name(*m.map, m.name);
    m.map->amount = m.amount;
  }
  json got = MaterialToJson(*ConvertMaterial(r));
  // Amounts pass through unchanged except for the bump map, whose amount is multiplied by ten: 0.5
  // arrives as 5.
  EXPECT_EQ(got["mapAmounts"], json::parse(R"({"1": 0.9, "6": 0.1, "8": 5, "2": 0.2, "3": 0.3,
                                               "5": 0.4, "9": 0.6})"));
  const std::pair<const char*, const char*> numbers[] = {
      {"1", "T.GIF"}, {"6", "O.GIF"}, {"8", "B.GIF"}, {"2", "S.GIF"},
      {"3", "H.GIF"}, {"5", "I.GIF"}, {"9", "R.GIF"}};
  for (const auto& [number, name] : numbers) EXPECT_EQ(got["maps"][number]["fileName"], name);
  // Two maps get an extra mark: the reflection map under number 9 and the first texture under
  // number 1.
  EXPECT_EQ(got["maps"]["9"]["reflectionFlag"], 1);
  EXPECT_EQ(got["maps"]["1"]["flag"], 1);

  std::vector<std::string> attachOrder;
  // Picks out just the attaching calls and strips the object's label. Each map must be followed at
  // once by its amount, before the next map is attached.
  for (const std::string& call : CallsOf("standard1")) {
    if (call.find("subMap") != std::string::npos || call.find("mapAmount") != std::string::npos) {
      attachOrder.push_back(call.substr(call.find('.') + 1));
    }
  }
  EXPECT_EQ(attachOrder,
            (std::vector<std::string>{"subMap[1]", "mapAmount[1]", "subMap[6]", "mapAmount[6]",
                                      "subMap[8]", "mapAmount[8]", "subMap[2]", "mapAmount[2]",
                                      "subMap[3]", "mapAmount[3]", "subMap[5]", "mapAmount[5]",
                                      "subMap[9]", "mapAmount[9]"}));
  ExpectEveryTimeZero();
}

// Without the call log each object still keeps the order of its own
// operations: the same as the log shows for it.
TEST_F(MaterialConversionTest, ObjectsKeepTheOrderOfTheirOperationsWithoutTheLog) {
  Name(Record().texture1, "T.GIF");
  Record().texture1.amount = 0.5f;
  Name(Record().bumpMap, "B.GIF");
  // An object keeps its order as operation numbers, and the host that issued them turns them back
  // into names. That is why the host is passed in along with the order.
  const auto names = [](const Host& host, std::span<const uint16_t> order) {
    std::vector<std::string> out;
    for (const uint16_t id : order) out.push_back(host.OperationName(id));
    return out;
  };
  // Brings the log into the same form as an object's own order by cutting off the label and its
  // dot. The "create" and "name" entries are dropped because the own order does not hold them.
  const auto ownCalls = [this](const std::string& label) {
    std::vector<std::string> out;
    for (const std::string& call : CallsOf(label)) {
      const std::string op = call.substr(label.size() + 1);
      if (op != "create" && op != "name") out.push_back(op);
    }
    return out;
  };
  StdMat* logged = ConvertMaterial(Record());
  const HostStdMat* material = host_.FindMaterial(logged);
  ASSERT_NE(material, nullptr);
  const std::vector<std::string> materialOrder = names(host_, material->CallOrder());
  EXPECT_EQ(materialOrder, ownCalls("standard1"));
  // The texture hangs under map number 1, so its host object is reached through the material. It
  // was the first bitmap built, hence the label bitmap1.
  const HostMapInfo* texture = FindMapInfo(material->Calls().maps.at(1));
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(names(host_, texture->CallOrder()), ownCalls("bitmap1"));

  // ConvertMaterial takes no host argument. Its result is looked up in this second host, so the
  // conversion has to run against the host constructed last, while host_ still exists. The call
  // log was not switched on here, and the empty Calls() confirms that the order does not come from
  // it.
  Host quiet;
  const HostStdMat* again = quiet.FindMaterial(ConvertMaterial(Record()));
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(quiet.Calls().empty());
  EXPECT_EQ(names(quiet, again->CallOrder()), materialOrder);
}

TEST_F(MaterialConversionTest, MaskedMapIsAttachedWithItsMask) {
  Name(Record().specularMap, "S.GIF");
  Name(Record().specularMask, "M.GIF");
  json got = MaterialToJson(*ConvertMaterial(Record()));
  // What lands under number 2 is the mask object, with the specular map at index 0 and its mask at
  // index 1.
  EXPECT_EQ(got["maps"]["2"]["kind"], "mask");
  EXPECT_EQ(got["maps"]["2"]["subMaps"]["0"]["fileName"], "S.GIF");
  EXPECT_EQ(got["maps"]["2"]["subMaps"]["1"]["fileName"], "M.GIF");
}

// The second texture has an effect just in combination with the first. Without a first texture
// nothing is attached, not even the second one in its place.
TEST_F(MaterialConversionTest, SecondTextureAloneIsNotUsed) {
  Name(Record().texture2, "T2.GIF");
  json got = MaterialToJson(*ConvertMaterial(Record()));
  EXPECT_FALSE(got.contains("maps"));
  // Its map is still built, but nothing is set on it.
  EXPECT_EQ(CreatedLabels(), (std::vector<std::string>{"standard1", "bitmap1"}));
  for (const std::string& call : CallsOf("bitmap1")) EXPECT_NE(call, "bitmap1.flag");
}

TEST_F(MaterialConversionTest, TwoTexturesMakeAComposite) {
  Name(Record().texture1, "T1.GIF");
  Record().texture1.amount = 0.75f;
  Name(Record().texture2, "T2.GIF");
  Record().texture2.amount = 0.25f;
  json got = MaterialToJson(*ConvertMaterial(Record()));
  // The composite takes the place of the single texture under map number 1, with the first texture
  // at index 0 and the second at index 1.
  json& composite = got["maps"]["1"];
  EXPECT_EQ(composite["kind"], "composite");
  EXPECT_EQ(composite["subMapCount"], 2);
  EXPECT_EQ(composite["subMaps"]["0"]["fileName"], "T1.GIF");
  EXPECT_EQ(composite["subMaps"]["1"]["fileName"], "T2.GIF");
  // The indexed values and the flag go to the first texture's map.
  EXPECT_EQ(composite["subMaps"]["0"]["values"], json::parse(R"({"0": 0.75, "1": 0.25})"));
  EXPECT_EQ(composite["subMaps"]["0"]["flag"], 1);
  EXPECT_FALSE(composite["subMaps"]["1"].contains("flag"));
  // The material's amount for the composite is the first texture's 0.75. The second texture's 0.25
  // appears just among the indexed values checked above.
  EXPECT_EQ(got["mapAmounts"], json::parse(R"({"1": 0.75})"));
  // The number of sub-maps must be set before the sub-maps themselves.
  EXPECT_EQ(CallsOf("composite1"),
            (std::vector<std::string>{"composite1.subMapCount", "composite1.subMap[0]",
                                      "composite1.subMap[1]"}));
}

// The automatic switch alone is not enough: the material conversion tests the file name before it
// builds a reflection. BuildReflectionMap called directly has no such condition.
TEST_F(MaterialConversionTest, ReflectionNeedsAFileNameEvenWhenAutomatic) {
  Record().autoReflection = true;
  EXPECT_FALSE(MaterialToJson(*ConvertMaterial(Record())).contains("maps"));
  // This has to be checked before the second conversion below, because the log keeps growing and
  // would then list that conversion's objects as well.
  EXPECT_EQ(CreatedLabels(), std::vector<std::string>{"standard1"});

  Name(Record().reflectionMap, "R.GIF");
  Record().reflectionMap.amount = 0.5f;
  json got = MaterialToJson(*ConvertMaterial(Record()));
  // The name just opens the way. The map itself is the automatic cubic one, and R.GIF is not
  // turned into a bitmap.
  EXPECT_EQ(got["maps"]["9"]["kind"], "cubic");
  EXPECT_EQ(got["mapAmounts"]["9"], 0.5);
}

TEST_F(MaterialConversionTest, ProceduralMapLeavesItsNumberEmpty) {
  Name(Record().bumpMap, "NOISE.SXP");
  Name(Record().opacityMap, "O.GIF");
  json got = MaterialToJson(*ConvertMaterial(Record()));
  // The bump map gives null and is passed over, and the conversion goes on with the other maps.
  // The opacity map keeps its own number 6 and does not move into the gap.
  EXPECT_EQ(got["maps"].size(), 1u);
  EXPECT_TRUE(got["maps"].contains("6"));
}

}  // namespace
