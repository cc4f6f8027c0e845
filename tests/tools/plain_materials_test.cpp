// `mli build` from plain-text `newmtl` files written in the test: what each
// statement becomes in the library, and the warnings for what has no place.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/image_files.h"
#include "tests/tools/run_mli.h"

using namespace chunkwriter;
using Json = nlohmann::ordered_json;

namespace {

// Writes plain `newmtl` text to a temporary file, runs the mli program on it and checks the
// library through the program's own JSON listing instead of reading its bytes. BuildFrom does both
// runs and hands back a Built, which most tests here inspect: materials for the stored values,
// warnings for what standard error said. The test of long names calls RunMli itself, because it
// needs pictures beside the text and later runs on the same library. The program has to be built
// first, since RunMli starts it as a separate process.
struct Built {
  // The result of the build command alone; the status of the listing that follows is not kept.
  MliRun run;
  // Stays null when the listing fails, and a null Json has size 0, so a size check fails before
  // anything is indexed.
  Json materials;  // of the written library, every field
  std::string warnings;
};

// The text is copied by its length, so zero bytes inside it reach the file. The library is written
// beside the input, as out.mli.
Built BuildFrom(const std::string& text, const std::vector<std::string>& extra = {},
                const std::string& name = "materials.txt") {
  const TempFile input(Bytes(text.begin(), text.end()), name);
  Built built;
  std::vector<std::string> args = {"build", input.path(), "-o", input.dir() + "/out.mli"};
  args.insert(args.end(), extra.begin(), extra.end());
  built.run = RunMli(args);
  built.warnings = built.run.err;
  const MliRun listed = RunMli({"materials", "--json", "--all-fields", input.dir() + "/out.mli"});
  // Json::parse throws on text that is not JSON, so the output is parsed only after a listing that
  // succeeded. A failed build can then still be examined by its status and messages.
  if (listed.status == 0) built.materials = Json::parse(listed.out)["materials"];
  return built;
}

// Narrows the JSON number to float, so that it is compared with float literals at the same
// precision.
float F(const Json& value) {
  return value.get<float>();
}

// The first material uses CRLF line ends and the second plain LF, so both are read in one file.
// The name keeps its inner space, and the comment after Kd must not count as a fourth number.
TEST(PlainMaterials, EveryStatementHasItsPlace) {
  const Built b = BuildFrom(
      "# a comment line\r\n"
      "\r\n"
      "newmtl Brick wall\r\n"
      "Ka 0 0 0\r\n"
      "Kd 1 0.2 0   # trailing comment\r\n"
      "Ks 1\r\n"
      "Ns 250\r\n"
      "d 0.75\r\n"
      "illum 1\r\n"
      "map_Kd -s 2 3 1 -o 0.5 0.25 brick.gif\r\n"
      "map_Ks spec.gif\r\n"
      "map_d -imfchan m alpha.gif\r\n"
      "map_bump -bm 0.3 bump.gif\r\n"
      "map_Ns shine.gif\r\n"
      "refl -type sphere chrome.jpg\r\n"
      "newmtl Glass\n"
      "Tr 0.9\n"
      "bump other.gif\n"
      "illum 2\n");
  ASSERT_EQ(b.run.status, 0) << b.run.err;
  // Fatal on purpose: b is const, and indexing a const Json past its end is undefined behaviour,
  // so the lines below need both entries to exist.
  ASSERT_EQ(b.materials.size(), 2u);
  const Json& brick = b.materials[0];
  EXPECT_EQ(brick["name"], "Brick wall");
  EXPECT_EQ(brick["diffuse"][0], 1.0);
  // Half of one byte step, about 0.002, is allowed because the colour is kept in steps of 1/255.
  EXPECT_NEAR(F(brick["diffuse"][1]), 0.2f, 0.5f / 255);
  // A single number stands for all three channels: `Ks 1` becomes 1, 1, 1.
  EXPECT_EQ(brick["specular"], Json::parse("[1.0, 1.0, 1.0]"));
  EXPECT_EQ(brick["shininessStrength"], 1.0);
  // Ns is divided by 1000: 250 becomes 0.25.
  EXPECT_FLOAT_EQ(F(brick["shininess"]), 0.25f);
  // d is opacity, so it is turned round: 1 - 0.75 = 0.25. Tr in the second material is already
  // transparency and keeps its 0.9.
  EXPECT_FLOAT_EQ(F(brick["transparency"]), 0.25f);
  // The shading number is one above illum in both materials: 1 gives 2 here, and 2 gives 3 for
  // Glass.
  EXPECT_EQ(brick["shading"], 2);
  EXPECT_EQ(brick["texture1"]["fileName"], "brick.gif");
  EXPECT_EQ(brick["texture1"]["amount"], 1.0);
  EXPECT_EQ(brick["texture1"]["uScale"], 2.0);
  EXPECT_EQ(brick["texture1"]["vScale"], 3.0);
  EXPECT_EQ(brick["texture1"]["uOffset"], 0.5);
  EXPECT_EQ(brick["texture1"]["vOffset"], 0.25);
  EXPECT_EQ(brick["specularMap"]["fileName"], "spec.gif");
  EXPECT_EQ(brick["opacityMap"]["fileName"], "alpha.gif");
  EXPECT_EQ(brick["bumpMap"]["fileName"], "bump.gif");
  // The -bm multiplier becomes the amount of the map; brick.gif has no such option and gets 1.0.
  EXPECT_FLOAT_EQ(F(brick["bumpMap"]["amount"]), 0.3f);
  EXPECT_EQ(brick["shininessMap"]["fileName"], "shine.gif");
  EXPECT_EQ(brick["reflectionMap"]["fileName"], "chrome.jpg");
  const Json& glass = b.materials[1];
  EXPECT_FLOAT_EQ(F(glass["transparency"]), 0.9f);
  // `bump` and `map_bump` fill the same slot.
  EXPECT_EQ(glass["bumpMap"]["fileName"], "other.gif");
  EXPECT_EQ(glass["shading"], 3);
  // Colours between bytes and the option with no place are told.
  EXPECT_NE(b.warnings.find("rounded to the nearest 1/255"), std::string::npos) << b.warnings;
  EXPECT_NE(b.warnings.find("-imfchan has no place"), std::string::npos) << b.warnings;
}

// Each text has one flaw and must still give status 0 and exactly one material, even where a
// statement precedes the first newmtl or the newmtl has no name.
TEST(PlainMaterials, WarnsOfWhatHasNoPlaceAndKeepsGoing) {
  struct Case {
    const char* text;
    const char* warning;
  };
  // Each warning is only a part of the expected message. In the last case the byte order mark must
  // not stick to the keyword, or newmtl would not be recognised.
  const Case cases[] = {
      {"Kd 1 1 1\nnewmtl A\n", "before the first newmtl"},
      {"newmtl A\nKd\n", "Kd: expected 1 or 3 numbers"},
      {"newmtl A\nKd 1 x 1\n", "Kd: expected numbers"},
      {"newmtl A\nNs\n", "Ns: expected a number"},
      {"newmtl A\nKd spectral rgb.rfl\n", "only r g b colours"},
      {"newmtl A\nKa 2 0 0\n", "clamped"},
      {"newmtl A\nNi 1.5\n", "Ni has no place"},
      {"newmtl A\nfrobnicate 3\n", "unknown statement \"frobnicate\""},
      {"newmtl A\nmap_Kd\n", "map_Kd: no file name"},
      {"newmtl A\nmap_Kd -clamp on a.gif\n", "-clamp has no place"},
      {"newmtl A\nillum 7\n", "illum 7: has no place"},
      {"newmtl A\nmap_Kd -s 1 1 2 a.gif\n", "-s: the third scale has no place"},
      {"newmtl\n", "newmtl without a name"},
      {"\xEF\xBB\xBFnewmtl A\nNi 1.5\n", "Ni has no place"},  // a byte order mark
  };
  for (const Case& c : cases) {
    // Adds the input text to a failure message, which would otherwise not tell which case failed.
    SCOPED_TRACE(c.text);
    const Built b = BuildFrom(c.text);
    EXPECT_EQ(b.run.status, 0) << b.run.err;
    EXPECT_NE(b.warnings.find(c.warning), std::string::npos) << b.warnings;
    EXPECT_EQ(b.materials.size(), 1u);
  }
}

// The two long names share their first 16 characters, "a material with ", so cutting them at the
// limit would make them equal. The third material repeats the first, to show that equal names stay
// equal.
TEST(PlainMaterials, LongNamesAreShortenedUniquelyAndMapsCopiedUnderThem) {
  // A real picture (whatever its name says): check reads the copies' headers.
  const Bytes picture = imagefiles::Png(2, 2);
  const TempFile images(picture, "a_very_long_texture_name.gif");
  std::filesystem::copy_file(images.path(), images.dir() + "/a_very_long_texture_other.gif");
  const std::string mtl = images.dir() + "/lib.txt";
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before the program reads it.
  std::ofstream(mtl)
      << "newmtl a material with a long name 1\nmap_Kd a_very_long_texture_name.gif\n"
         "newmtl a material with a long name 2\nmap_Kd a_very_long_texture_other.gif\n"
         "newmtl a material with a long name 1\nmap_Kd a_very_long_texture_name.gif\n";
  const std::string copies = images.dir() + "/maps";
  const MliRun run = RunMli({"build", mtl, "-o", images.dir() + "/out.mli", "--copy-maps", copies});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("shortened to"), std::string::npos) << run.err;
  const Json m =
      Json::parse(RunMli({"materials", "--json", images.dir() + "/out.mli"}).out)["materials"];
  ASSERT_EQ(m.size(), 3u);
  const std::string first = m[0]["name"], second = m[1]["name"];
  EXPECT_LE(first.size(), 16u);
  EXPECT_NE(first, second);
  EXPECT_EQ(m[2]["name"], m[0]["name"]);  // the same long name, the same short one
  const std::string mapA = m[0]["texture1"]["fileName"], mapB = m[1]["texture1"]["fileName"];
  // Twelve characters hold an 8.3 name: eight, the dot and three. The extension has to survive the
  // shortening, as checked below.
  EXPECT_LE(mapA.size(), 12u);
  EXPECT_NE(mapA, mapB);
  EXPECT_EQ(mapA.substr(mapA.size() - 4), ".gif");
  EXPECT_EQ(ReadWholeFile(copies + "/" + mapA), std::string(picture.begin(), picture.end()));
  EXPECT_TRUE(std::filesystem::exists(copies + "/" + mapB));
  // The copied maps are found: the check of the library names none missing.
  const MliRun check = RunMli({"check", images.dir() + "/out.mli", "--maps", copies});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
}

TEST(PlainMaterials, ABinaryFileIsNotTakenForText) {
  // The length 6 is given because the data holds zero bytes; without it the string would end after
  // the third byte.
  const Built b = BuildFrom(std::string("\xaa\x3d\x06\0\0\0", 6), {}, "lib.mli");
  EXPECT_EQ(b.run.status, 1);
  EXPECT_NE(b.run.err.find("not a text file"), std::string::npos) << b.run.err;
}

}  // namespace
