// `mli materials`: the records of a library in text and JSON, damaged
// entries, unreadable files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/tools/run_mli.h"

using namespace chunkwriter;

namespace {

// Builds small material libraries byte by byte, runs the program on them as a user would, and
// checks its exit status, text listing, JSON and error output. The helpers nest chunks from the
// inside out: a value chunk goes into its block, blocks into a 0xAFFF entry, entries into a 0x3DAA
// library. A temporary file holds the result while the program reads it. Since input is built
// rather than stored, expected values follow from the numbers in each test. Status 0 stands for a
// clean run and 1 for a failed read or an empty selection.
Bytes Name(const char* name) {
  return ChunkBytes(0xA000, {Str(name)});
}
// The colour sits in a 0x0011 chunk inside the block, one byte a channel. The program gives each
// byte as a fraction of 255, so 51 reads as 0.2 and 255 as 1.
Bytes ByteColour(uint16_t block, uint8_t r, uint8_t g, uint8_t b) {
  return ChunkBytes(block, {ChunkBytes(0x0011, {U8(r), U8(g), U8(b)})});
}
// The amount is a whole percentage in a 0x0030 chunk inside the block. The JSON gives it as a
// fraction, so 50 under 0xA040 reads as a shininess of 0.5.
Bytes Percent(uint16_t block, uint16_t percent) {
  return ChunkBytes(block, {ChunkBytes(0x0030, {U16(percent)})});
}

// RED: colours, a percentage, a flag, a texture map and procedural bump data.
Bytes RedMaterial() {
  // Several tests share this entry and rest on its exact values: 51 of 255 gives a diffuse green
  // of 0.2, the 60 in the map gives an amount of 0.6, and the last chunk gives three bytes of
  // extra data. The bump map gets no file name or amount, so only those bytes set it apart from an
  // unused map.
  return ChunkBytes(
      0xAFFF,
      {Name("RED"), ByteColour(0xA010, 255, 0, 0), ByteColour(0xA020, 0, 51, 255),
       Percent(0xA040, 50), ChunkBytes(0xA081),
       ChunkBytes(0xA200, {ChunkBytes(0x0030, {U16(60)}), ChunkBytes(0xA300, {Str("WOOD.GIF")}),
                           ChunkBytes(0xA351, {I16(0x0012)})}),
       ChunkBytes(0xA324, {U8(0xDE), U8(0xAD), U8(0x01)})});
}

// With nothing but a name, each other field of the material has to come from the program's
// defaults.
Bytes PlainMaterial(const char* name) {
  return ChunkBytes(0xAFFF, {Name(name)});
}

TEST(MaterialsCommand, JsonListsEveryFieldInRecordOrder) {
  TempFile file(ChunkBytes(0x3DAA, {RedMaterial(), PlainMaterial("BLUE")}));
  // Without --all-fields the maps that equal the default are left out, and the key count and
  // positions below would not hold.
  const MliRun run = RunMli({"materials", file.path(), "--json", "--all-fields"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto json = run.Json();
  EXPECT_EQ(json["format"], "mli-materials/3");
  EXPECT_EQ(json["file"], file.path());
  EXPECT_EQ(json["materialCount"], 2);
  ASSERT_EQ(json["materials"].size(), 2u);
  EXPECT_TRUE(json["errors"].empty());

  const auto& red = json["materials"][0];
  // The parsed document is an ordered_json, which keeps members in the order they were written, so
  // a position in this list is the position in the output.
  std::vector<std::string> keys;
  for (const auto& [key, value] : red.items()) keys.push_back(key);
  // This has to be an ASSERT, since the fixed positions below would read past the end of a shorter
  // list.
  ASSERT_EQ(keys.size(), 43u);
  EXPECT_EQ(keys[0], "index");
  EXPECT_EQ(keys[1], "name");
  EXPECT_EQ(keys[22], "texture1");
  EXPECT_EQ(keys[36], "reflectionMap");
  EXPECT_EQ(keys[37], "autoReflection");
  EXPECT_EQ(keys.back(), "reflectionMask");

  EXPECT_EQ(red["name"], "RED");
  // The JSON library compares numbers by value across integer and floating types, so this holds
  // whether the output says 1 or 1.0.
  EXPECT_EQ(red["ambient"], nlohmann::ordered_json::parse("[1, 0, 0]"));
  EXPECT_NEAR(red["diffuse"][1].get<double>(), 0.2, 1e-6);
  EXPECT_NEAR(red["shininess"].get<double>(), 0.5, 1e-6);
  EXPECT_EQ(red["twoSided"], true);
  EXPECT_EQ(red["additive"], false);
  // RED has no shading chunk, so 3 is the default coming through.
  EXPECT_EQ(red["shading"], 3);
  EXPECT_EQ(red["texture1"]["fileName"], "WOOD.GIF");
  EXPECT_NEAR(red["texture1"]["amount"].get<double>(), 0.6, 1e-6);
  // Both this and the tiling of 1 come from the single options value 0x0012 in the map.
  EXPECT_EQ(red["texture1"]["mirror"], true);
  EXPECT_EQ(red["texture1"]["tiling"], 1);
  // No tint chunk was written, so white is the default here.
  EXPECT_EQ(red["texture1"]["tintColor2"], nlohmann::ordered_json::parse("[1, 1, 1]"));
  // The size is in bytes while the data is lower-case hexadecimal, two digits a byte: DE AD 01
  // becomes 3 and "dead01". A map without extra data still has the member, as an empty string.
  EXPECT_EQ(red["bumpMap"]["extraDataSize"], 3);
  EXPECT_EQ(red["bumpMap"]["extraData"], "dead01");
  EXPECT_EQ(red["texture2"]["extraData"], "");
  EXPECT_EQ(json["materials"][1]["name"], "BLUE");
}

TEST(MaterialsCommand, DefaultMapRecordsAreLeftOutUnlessAllFields) {
  TempFile file(ChunkBytes(0x3DAA, {RedMaterial(), PlainMaterial("BLUE")}));
  const MliRun run = RunMli({"materials", file.path(), "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto json = run.Json();
  const auto& red = json["materials"][0];
  EXPECT_TRUE(red.contains("texture1"));
  EXPECT_TRUE(red.contains("bumpMap")) << "extra data makes it differ from the default";
  EXPECT_FALSE(red.contains("texture2"));
  EXPECT_FALSE(red.contains("reflectionMask"));
  EXPECT_EQ(red["autoReflectionSize"], 100) << "material fields are always there";
  // BLUE has no map chunks at all, so even the maps that RED shows must be missing from it.
  for (const char* map : {"texture1", "bumpMap", "reflectionMap"}) {
    EXPECT_FALSE(json["materials"][1].contains(map)) << map;
  }
}

TEST(MaterialsCommand, JsonKeepsTheStoredFloatTextRoundsIt) {
  // 60 % is stored as 60 x 0.01 in single precision: 0.59999996, not 0.6.
  const Bytes entry = ChunkBytes(
      0xAFFF, {Name("ODD"), Percent(0xA040, 60), Percent(0xA050, 150), ChunkBytes(0xA08A),
               ChunkBytes(0xA100, {U16(7)}), ChunkBytes(0xA204, {ChunkBytes(0x0030, {U16(20)})})});
  TempFile file(ChunkBytes(0x3DAA, {entry}));
  const MliRun json = RunMli({"materials", file.path(), "--json"});
  // The comma is part of the search so that the whole number is matched: a longer text such as
  // 0.599999964 would not pass.
  EXPECT_NE(json.out.find("\"shininess\": 0.59999996,"), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"transparency\": -1.5,"), std::string::npos) << json.out;

  const MliRun text = RunMli({"materials", file.path()});
  // The text listing reports doubtful values on its own "check" lines and leaves the exit status
  // at 0. Scripts can therefore tell an odd material from a file that could not be read.
  EXPECT_EQ(text.status, 0) << "odd values are no read errors";
  // Each expected text runs from the margin to the line break, so it fixes the column too: two
  // spaces, then the label padded to 21 characters. The 20 % map has no file name, which is why it
  // shows empty quotes and a check line.
  for (const char* expected :
       {"  shininess            60 %\n", "  transparency         -150 %\n",
        "  shading              7 (not a known mode: the import keeps the default shading)\n",
        "  specularMap          \"\" amount 20 %\n",
        "  check                transparency: -150 % is outside -100 to 100 %\n",
        "  check                specularMap: has an amount of 20 % but no file name\n"}) {
    EXPECT_NE(text.out.find(expected), std::string::npos) << expected << text.out;
  }
}

// Plain names are copied straight into the listing; one with a control
// character or a Latin-1 byte is escaped or made UTF-8 as in every text.
TEST(MaterialsCommand, TextQuotesNamesAsEveryTextDoes) {
  const auto map = [](const char* file) {
    return ChunkBytes(0xA200, {ChunkBytes(0x0030, {U16(50)}), ChunkBytes(0xA300, {Str(file)})});
  };
  // The byte 0xC9 is a Latin-1 capital E with acute, which is C3 89 in UTF-8. In the expected text
  // the doubled backslash means the listing prints the four characters \x09 and not a tab. The
  // second name is exactly 16 characters long, and its last one must not be lost.
  TempFile file(
      ChunkBytes(0x3DAA, {ChunkBytes(0xAFFF, {Name("TAB\tMAT"), map("CAF\xC9.GIF")}),
                          ChunkBytes(0xAFFF, {Name("SIXTEEN_LETTERS_"), map("WOOD.GIF")})}));
  const MliRun text = RunMli({"materials", file.path()});
  EXPECT_EQ(text.status, 0) << text.err;
  for (const char* expected :
       {"material 0: \"TAB\\x09MAT\"\n", "  texture1             \"CAF\xC3\x89.GIF\" amount 50 %\n",
        "material 1: \"SIXTEEN_LETTERS_\"\n",
        "  texture1             \"WOOD.GIF\" amount 50 %\n"}) {
    EXPECT_NE(text.out.find(expected), std::string::npos) << expected << text.out;
  }
}

TEST(MaterialsCommand, SelectChoosesByNameIndexOrPatternInAnyCase) {
  // The position of each name matters, because the cases below expect these indexes: RED WOOD is
  // 0, BLUE 1, RED GLASS 2 and GREEN 3.
  TempFile file(ChunkBytes(0x3DAA, {PlainMaterial("RED WOOD"), PlainMaterial("BLUE"),
                                    PlainMaterial("RED GLASS"), PlainMaterial("GREEN")}));
  // Each case pairs options with the indexes they must choose, in library order. All four names
  // hold an E, so "*E*" takes them all and the added "0" must not list the first one twice.
  // "[ab]LUE" finds BLUE only because case is ignored, and "[!R]*" leaves the names that do not
  // start with R.
  const std::vector<std::pair<std::vector<std::string>, std::vector<int>>> cases = {
      {{"--select", "BLUE"}, {1}},
      {{"--select", "3"}, {3}},
      {{"--select", "RED*"}, {0, 2}},
      {{"--select", "red*"}, {0, 2}},
      {{"--select", "*E*", "--select", "0"}, {0, 1, 2, 3}},
      {{"--select", "?REEN", "--select", "[ab]LUE"}, {1, 3}},
      {{"--select", "[!R]*"}, {1, 3}},
      {{"--select", "red*", "--case-sensitive"}, {}},
      {{"--select", "RED*", "--case-sensitive"}, {0, 2}},
  };
  for (const auto& [select, indexes] : cases) {
    std::vector<std::string> args = {"materials", file.path(), "--json"};
    args.insert(args.end(), select.begin(), select.end());
    const MliRun run = RunMli(args);
    // Choosing nothing gives status 1, like grep without a match, yet the JSON document below is
    // still written in full.
    EXPECT_EQ(run.status, indexes.empty() ? 1 : 0) << run.err;
    const auto json = run.Json();
    // The count is that of the whole library whatever is selected; "selected" is the number
    // listed. The index in each material is likewise its place in the library, not in the
    // selection.
    EXPECT_EQ(json["materialCount"], 4);
    EXPECT_EQ(json["selected"], indexes.size());
    std::vector<int> got;
    for (const auto& material : json["materials"]) got.push_back(material["index"]);
    EXPECT_EQ(got, indexes) << ::testing::PrintToString(select);
  }
}

TEST(MaterialsCommand, TextShowsEachMaterialWithItsMapsAndFlags) {
  TempFile file(ChunkBytes(0x3DAA, {RedMaterial(), PlainMaterial("BLUE")}));
  const MliRun run = RunMli({"materials", file.path()});
  ASSERT_EQ(run.status, 0) << run.err;
  // A clean run must leave standard error empty, so that anything there means trouble.
  EXPECT_EQ(run.err, "");
  for (const char* expected :
       {": 2 materials\n", "material 0: \"RED\"\n", "  ambient              1 0 0\n",
        "  diffuse              0 0.2 1\n",
        "  shading              3 (the default; imported as Phong shading)\n",
        "  shininess            50 %\n", "  flags                twoSided\n",
        "  texture1             \"WOOD.GIF\" amount 60 %\n", ", mirror\n", "extra data 3 bytes\n",
        "material 1: \"BLUE\"\n", "  flags                (none)\n"}) {
    EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
  }
  EXPECT_EQ(run.out.find("texture2"), std::string::npos) << "unused maps are left out";
}

// A texture1 map of 60 % on WOOD.GIF with a tint mode, and `more` children.
Bytes WoodMap(const Bytes& more = {}) {
  // The extra children come last, so a second 0x0030 or 0xA351 chunk follows the map's own one. An
  // empty `more` adds no bytes.
  return ChunkBytes(0xA200, {ChunkBytes(0x0030, {U16(60)}), ChunkBytes(0xA300, {Str("WOOD.GIF")}),
                             ChunkBytes(0xA351, {I16(0x0040)}), more});
}

Bytes WoodMaterial(const char* name, const Bytes& mapChildren = {}) {
  return ChunkBytes(0xAFFF, {Name(name), WoodMap(mapChildren)});
}

// A material's text block without its first line, which names its index.
std::vector<std::string> TextBlocks(const std::string& out) {
  // The name goes with the first line as well, so blocks of materials that differ only in name and
  // index compare equal. A material is found by the blank line before its heading, which the first
  // one has too because the listing starts with a heading of its own.
  std::vector<std::string> blocks;
  for (std::size_t at = out.find("\n\nmaterial "); at != std::string::npos;) {
    // Starting two characters on steps over both line breaks of the present match; from `at`
    // itself the same heading would be found for ever.
    const std::size_t next = out.find("\n\nmaterial ", at + 2);
    // Up to the blank line, with the last line's line break.
    const std::string block =
        out.substr(at + 2, next == std::string::npos ? next : next + 1 - at - 2);
    blocks.push_back(block.substr(block.find('\n')));
    at = next;
  }
  return blocks;
}

// Here the extra chunk sits beside the map in the material itself, so the map stays the same and
// only a material value changes.
Bytes WoodMaterialWith(const char* name, const Bytes& materialChunk) {
  return ChunkBytes(0xAFFF, {Name(name), WoodMap(), materialChunk});
}

// Listings keep the text of a map's settings, and of the runs of a
// material's values, from one material to the next: each material must
// read as it does listed alone, whether it differs from the one before in
// one value (the first or last of a run) or not at all.
TEST(MaterialsCommand, EachMaterialReadsAsItDoesListedAlone) {
  // Apart from SAME, each variant changes one thing against the plain wood material. The map
  // variants test the kept map text, the others the kept runs of material values.
  const std::vector<Bytes> variants = {
      WoodMaterial("SAME"),
      WoodMaterial("AMOUNT", ChunkBytes(0x0030, {U16(61)})),
      WoodMaterial("SCALE", ChunkBytes(0xA354, {F32(2.0f)})),
      WoodMaterial("TINT", ChunkBytes(0xA364, {U8(10), U8(20), U8(30)})),
      WoodMaterial("OPTIONS", ChunkBytes(0xA351, {I16(0x0042)})),
      WoodMaterial("EXTRA", ChunkBytes(0xA324, {U8(0xDE), U8(0xAD)})),
      WoodMaterialWith("SPECULAR", ByteColour(0xA030, 1, 2, 3)),
      WoodMaterialWith("BLUR", Percent(0xA053, 7)),
      WoodMaterialWith("CLEAR", Percent(0xA050, 7)),
      WoodMaterialWith("FALLOFF", Percent(0xA052, 7)),
      WoodMaterialWith("SOFTEN", ChunkBytes(0xA08C)),
  };
  for (const Bytes& variant : variants) {
    TempFile alone(ChunkBytes(0x3DAA, {variant}));
    // The variant stands between two materials that are alike but for their names. This tests both
    // changes: from the plain values to the variant's, and back again.
    TempFile listed(ChunkBytes(0x3DAA, {WoodMaterial("FIRST"), variant, WoodMaterial("LAST")}));
    const MliRun aloneText = RunMli({"materials", alone.path()});
    const MliRun listedText = RunMli({"materials", listed.path()});
    // These two checks guard the indexing below, which would run past the end if a block were
    // missing.
    ASSERT_EQ(TextBlocks(aloneText.out).size(), 1u) << aloneText.out;
    ASSERT_EQ(TextBlocks(listedText.out).size(), 3u) << listedText.out;
    const std::vector<std::string> blocks = TextBlocks(listedText.out);
    EXPECT_EQ(blocks[1], TextBlocks(aloneText.out)[0]);
    // Equal blocks around the variant show that none of its values stayed behind in the kept text.
    EXPECT_EQ(blocks[2], blocks[0]);

    // Pretty, and compact as JSON Lines for two files.
    for (const bool lines : {false, true}) {
      // With one file the output is a single pretty document. Adding the second file turns it into
      // one compact document a line, in the order given: alone first, then listed.
      std::vector<std::string> args = {"materials", "--json", alone.path()};
      if (lines) args.push_back(listed.path());
      const MliRun run = RunMli(args);
      ASSERT_EQ(run.status, 0) << run.err;
      // For two files this is the start of the second line, so the text before it is the lone
      // material's document and the text after it the three-material one. For one file it is the
      // end of the output, and the other document needs a run of its own.
      const std::size_t split = lines ? run.out.find('\n') + 1 : run.out.size();
      auto single = nlohmann::ordered_json::parse(run.out.substr(0, split))["materials"][0];
      const MliRun other = lines ? run : RunMli({"materials", "--json", listed.path()});
      auto many = nlohmann::ordered_json::parse(lines ? other.out.substr(split) : other.out);
      auto middle = many["materials"][1];
      // The same variant is at index 1 in one document and 0 in the other. Its name stays in the
      // comparison.
      middle.erase("index");
      single.erase("index");
      EXPECT_EQ(middle.dump(), single.dump()) << (lines ? "compact" : "pretty");
      auto last = many["materials"][2];
      auto first = many["materials"][0];
      // These two differ by name as well as by index, so both have to go before the rest can be
      // compared.
      for (auto* material : {&first, &last}) material->erase("index"), material->erase("name");
      EXPECT_EQ(last.dump(), first.dump());
    }
  }
}

TEST(MaterialsCommand, DamagedEntryCostsThatEntryAlone) {
  // 0xA082 is no material tag: reading MID stops there, after its name.
  const Bytes damaged = ChunkBytes(0xAFFF, {Name("MID"), ChunkBytes(0xA082), ChunkBytes(0xA081)});
  TempFile file(ChunkBytes(0x3DAA, {PlainMaterial("FIRST"), damaged, RedMaterial()}));

  const MliRun json = RunMli({"materials", file.path(), "--json"});
  EXPECT_EQ(json.status, 1);
  const auto listing = json.Json();
  ASSERT_EQ(listing["materials"].size(), 3u);
  EXPECT_EQ(listing["materials"][0]["name"], "FIRST");
  EXPECT_EQ(listing["materials"][1]["name"], "MID");
  // The 0xA081 flag comes after the bad chunk and so is not reached, which leaves the default.
  // RED, read after the damaged entry, has the same flag and shows it set.
  EXPECT_EQ(listing["materials"][1]["twoSided"], false);
  EXPECT_EQ(listing["materials"][2]["name"], "RED");
  EXPECT_EQ(listing["materials"][2]["twoSided"], true);
  ASSERT_FALSE(listing["errors"].empty());
  const auto& error = listing["errors"][0];
  EXPECT_EQ(error["code"], 4);
  EXPECT_EQ(error["name"], "ERR_INVALID_CHUNK");
  // Searching backwards from position 0 can match only at the start, so this tests a prefix.
  EXPECT_EQ(error["message"].get<std::string>().rfind("ERR_INVALID_CHUNK: ", 0), 0u);
  // The error points at the entry's own header, not at the bad chunk inside it. That is past the
  // library's header of 6 bytes, a two-byte tag and a four-byte length, and past the whole first
  // entry.
  const int entryOffset = 6 + static_cast<int>(PlainMaterial("FIRST").size());
  EXPECT_EQ(error["offset"], entryOffset);
  EXPECT_EQ(error["tag"], "0xAFFF");
  EXPECT_EQ(error["tagName"], "MATERIAL_ENTRY");
  // One damaged entry may give several errors, but none may be put down to a neighbour.
  for (const auto& each : listing["errors"]) EXPECT_EQ(each["material"], 1);

  const MliRun text = RunMli({"materials", file.path()});
  EXPECT_EQ(text.status, 1);
  EXPECT_NE(text.out.find("material 2: \"RED\""), std::string::npos);
  EXPECT_EQ(text.err, "mli: " + file.path() + ": could not be read (material 1, at offset " +
                          std::to_string(entryOffset) +
                          " in chunk 0xAFFF MATERIAL_ENTRY)\n  ERR_INVALID_CHUNK: An invalid "
                          "chunk structure was encountered while reading the database. Usually "
                          "caused by a corrupt database or file\n");
}

// Behind its value chunks an extended entry holds free data that may look
// like a header with any length; the materials around it are all read.
TEST(MaterialsCommand, FreeDataInAnExtendedEntryCostsNoMaterial) {
  // Read as a little-endian header, the six bytes would be tag 0x1234 with a length of 0xFFFFFFF0,
  // far past the end of the file. A reader that followed it would lose AFTER.
  const Bytes entry = ChunkBytes(0x8001, {Bytes{0x34, 0x12, 0xF0, 0xFF, 0xFF, 0xFF}, Filled(4)});
  TempFile file(ChunkBytes(0x3DAA, {PlainMaterial("BEFORE"), entry, PlainMaterial("AFTER")}));
  const MliRun run = RunMli({"materials", file.path(), "--json"});
  EXPECT_EQ(run.status, 0) << run.err;
  const auto listing = run.Json();
  ASSERT_EQ(listing["materials"].size(), 2u);
  EXPECT_EQ(listing["materials"][0]["name"], "BEFORE");
  EXPECT_EQ(listing["materials"][1]["name"], "AFTER");
  EXPECT_TRUE(listing["errors"].empty());
}

TEST(MaterialsCommand, CutFileGivesNoMaterialUnlessRecovered) {
  Bytes bytes = ChunkBytes(0x3DAA, {PlainMaterial("WHOLE"), RedMaterial()});
  // The cut falls in the last chunk of RED, so the lengths of that chunk, of RED and of the
  // library all reach past the end of the file. WHOLE lies before the cut and is complete.
  bytes.resize(bytes.size() - 4);
  TempFile file(bytes);
  const MliRun run = RunMli({"materials", file.path(), "--json"});
  EXPECT_EQ(run.status, 1);
  const auto listing = run.Json();
  EXPECT_TRUE(listing["materials"].empty()) << "the import reads none of a failed load";
  EXPECT_EQ(listing["recovered"], false);
  ASSERT_FALSE(listing["errors"].empty());
  EXPECT_FALSE(listing["errors"][0].contains("material")) << "the load failed, not an entry";
  EXPECT_TRUE(listing["errors"][0].contains("offset"));

  const MliRun recovered = RunMli({"materials", file.path(), "--json", "--recover"});
  // Recovery gives back materials but does not turn the failed load into a success, so the status
  // stays 1.
  EXPECT_EQ(recovered.status, 1);
  const auto partial = recovered.Json();
  EXPECT_EQ(partial["recovered"], true);
  // How much of RED comes back is left open; only the entry before the cut is required.
  ASSERT_FALSE(partial["materials"].empty());
  EXPECT_EQ(partial["materials"][0]["name"], "WHOLE");

  const MliRun text = RunMli({"materials", file.path(), "--recover"});
  EXPECT_NE(text.out.find("(recovered from a partly loaded file)"), std::string::npos) << text.out;
}

TEST(MaterialsCommand, FileThatIsNoLibraryIsReported) {
  TempFile empty(ChunkBytes(0x3DAA));
  const MliRun clean = RunMli({"materials", empty.path(), "--json"});
  // A library without entries is valid, unlike a file of another kind.
  EXPECT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(clean.Json()["materialCount"], 0);

  // The material inside is well formed, but the outermost chunk is not a library, and that alone
  // decides the error.
  TempFile other(ChunkBytes(0xB000, {PlainMaterial("HIDDEN")}));
  const MliRun wrong = RunMli({"materials", other.path(), "--json"});
  EXPECT_EQ(wrong.status, 1);
  EXPECT_EQ(wrong.Json()["errors"][0]["code"], 6);  // ERR_WRONG_DATABASE
}

TEST(MaterialsCommand, MissingFileIsAnErrorOnStderrAndADocumentWithJson) {
  const std::string path = "/nonexistent/dir/none.mli";
  const MliRun text = RunMli({"materials", path});
  EXPECT_EQ(text.status, 1);
  // Nothing may go to standard output in text mode, not even a heading for the file.
  EXPECT_EQ(text.out, "");
  EXPECT_EQ(text.err, "mli: " + path + ": No such file or directory\n");

  const MliRun json = RunMli({"materials", path, "--json"});
  EXPECT_EQ(json.status, 1);
  // With --json a reader still gets a document to parse, and the reason is in its errors instead
  // of only on standard error.
  const auto document = json.Json();
  EXPECT_EQ(document["file"], path);
  EXPECT_EQ(document["errors"][0]["name"], "ERR_OPENING_FILE");
  EXPECT_EQ(document["errors"][0]["message"], "No such file or directory");
}

TEST(MaterialsCommand, UnreadableFileGivesTheSystemsReason) {
  TempFile locked(ChunkBytes(0x3DAA));
  std::filesystem::permissions(locked.path(), std::filesystem::perms::none);
  // The superuser can open a file whatever its mode, so under such an account the refusal this
  // test needs would not happen.
  if (::access(locked.path().c_str(), R_OK) == 0)
    GTEST_SKIP() << "running as a user who reads anything";
  const MliRun denied = RunMli({"materials", locked.path()});
  EXPECT_EQ(denied.status, 1);
  EXPECT_EQ(denied.err, "mli: " + locked.path() + ": Permission denied\n");
}

}  // namespace
