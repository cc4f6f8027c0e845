// What the entry reader makes of each material tag: colours, percentages,
// flags, settings, map blocks, option words and procedural data, and where
// it stops.
#include "materials/entry_reader.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "material_fixture.h"
#include "toolkit/codec/codec.h"
#include "toolkit/codec/records.h"
#include "toolkit/codec/registry.h"
#include "toolkit/tags.h"

namespace materialtest {
namespace {

using chunkwriter::F32;
using chunkwriter::Filled;
using chunkwriter::U16;
using chunkwriter::U32;
using chunkwriter::U8;

// Reads the only entry of a library made of `children` into `out`.
void ReadEntry(const std::vector<Bytes>& children, OwnedRecord& out) {
  // The loaded file is a local and is gone when this returns, so whatever a test looks at
  // afterwards has to belong to the record itself. That makes these reads also check that names
  // and procedural data are copied out of the file.
  LoadedFile file(Library({Entry(children)}));
  ASSERT_FALSE(ErrorPending) << "fixture did not load";
  ReadMaterialByIndex(file.db(), 0, &out.record);
  ASSERT_NE(out.record, nullptr);
}

// The payload is 12 bytes: two leading bytes, the bit word at offset 2, then the size at offset 4
// and the step at offset 8. The leading 1 and 2 are filler that no test here checks.
Bytes AutoReflection(uint16_t bits, uint32_t size, uint32_t step) {
  return Tag(0xA310, {U8(1), U8(2), U16(bits), U32(size), U32(step)});
}

// The error list is shared by the whole process, so a code left by one test would show up in the
// next one's RecordedCodes. Tests that provoke errors in a loop have to clear it again for each
// row.
class EntryReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearErrorList(); }
};

// An entry with nothing in it still yields a record, as ReadEntry asserts, and the missing
// children are no error.
TEST_F(EntryReaderTest, EntryWithoutChildrenGivesDefaults) {
  OwnedRecord r;
  ReadEntry({}, r);
  ExpectDefaultMaterial(*r.record);
  EXPECT_FALSE(ErrorPending);
}

// A colour block needs a main colour 0x0011, and an alternative 0x0012 replaces it wherever it
// stands, in front, behind or nested. Bytes are divided by 255, so 51 becomes 0.2 and 102 becomes
// 0.4.
TEST_F(EntryReaderTest, ColourBlocksPreferAlternativeByteColour) {
  struct Case {
    const char* what;
    uint16_t block;
    float (MaterialRecord::*field)[3];
    std::vector<Bytes> parts;
    float expected[3];
  };
  // Stands first in its block and differs from the expected 0.2, 0.4, 1 in all three components,
  // so a reader that took the float form would be noticed.
  const Bytes floats = Tag(0x0010, {F32(0.5f), F32(0.5f), F32(0.5f)});
  const Case cases[] = {
      {"main only", 0xA010, &MaterialRecord::ambient, {Rgb(0x0011, 0, 255, 51)}, {0, 1, 0.2f}},
      {"alternative behind main",
       0xA010,
       &MaterialRecord::ambient,
       {Rgb(0x0011, 255, 0, 0), Rgb(0x0012, 128, 0, 0)},
       {128 / 255.0f, 0, 0}},
      {"alternative in front of main",
       0xA020,
       &MaterialRecord::diffuse,
       {Rgb(0x0012, 128, 0, 0), Rgb(0x0011, 255, 0, 0)},
       {128 / 255.0f, 0, 0}},
      {"the first main colour depth-first, nested or not",
       0xA010,
       &MaterialRecord::ambient,
       {Tag(0xA010, {Rgb(0x0011, 255, 0, 0)}), Rgb(0x0011, 0, 0, 255)},
       {1, 0, 0}},
      {"a nested alternative still replaces",
       0xA020,
       &MaterialRecord::diffuse,
       {Rgb(0x0011, 255, 0, 0), Tag(0xA020, {Rgb(0x0012, 0, 255, 0)})},
       {0, 1, 0}},
      {"float colours are not consulted",
       0xA030,
       &MaterialRecord::specular,
       {floats, Rgb(0x0011, 51, 102, 255), Tag(0x0013, {F32(1), F32(1), F32(1)})},
       {0.2f, 0.4f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearErrorList();
    OwnedRecord r;
    ReadEntry({Tag(c.block, c.parts)}, r);
    // Binding a reference to the member array keeps its length of three in the type, where a plain
    // copy would decay to a pointer.
    const float(&colour)[3] = r.record->*c.field;
    ExpectColour(colour, c.expected[0], c.expected[1], c.expected[2]);
    EXPECT_FALSE(ErrorPending);
  }
}

// An alternative colour alone is not enough: the block records ERR_UNFOUND_CHUNK, leaves the
// colour at zero and ends the whole entry. The name read before it stays, and the two-sided flag
// behind it is never reached.
TEST_F(EntryReaderTest, ColourBlockWithoutMainColourStopsTheRead) {
  OwnedRecord r;
  ReadEntry({Name("HALF"), Tag(0xA020, {Rgb(0x0012, 1, 2, 3)}), Tag(0xA081)}, r);
  EXPECT_EQ(RecordedCodes(), std::vector<int32_t>{ERR_UNFOUND_CHUNK});
  EXPECT_STREQ(r->name, "HALF");
  ExpectColour(r->diffuse, 0, 0, 0);
  EXPECT_FALSE(r->twoSided);
}

// The integer form is divided by 100 and wins over the float form wherever the two stand, even
// when it is nested deeper. It is read as signed, so -20 gives -0.2, and a block with neither form
// leaves 0. Inside a map block the rule is another: there the later amount wins.
TEST_F(EntryReaderTest, PercentageBlockPrefersIntegerForm) {
  struct Case {
    const char* what;
    std::vector<Bytes> parts;
    float expected;
  };
  const Case cases[] = {
      {"float then integer", {FloatPercent(0.9f), IntPercent(50)}, 0.5f},
      {"integer nested deeper than float",
       {FloatPercent(0.9f), Tag(0xA040, {IntPercent(30)})},
       0.3f},
      {"float only", {FloatPercent(0.25f)}, 0.25f},
      {"neither", {}, 0.0f},
      {"negative integer", {IntPercent(-20)}, -0.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OwnedRecord r;
    ReadEntry({Tag(0xA040, c.parts)}, r);
    EXPECT_FLOAT_EQ(r->shininess, c.expected);
  }
}

// One block at a time is read with 40, which must give 0.4 in its own field and leave the other
// five at 0. Two swapped rows in the reader's tag table would therefore fail twice over.
TEST_F(EntryReaderTest, EachPercentageBlockFillsItsField) {
  const std::pair<uint16_t, float MaterialRecord::*> cases[] = {
      {0xA040, &MaterialRecord::shininess},      {0xA041, &MaterialRecord::shininessStrength},
      {0xA050, &MaterialRecord::transparency},   {0xA052, &MaterialRecord::falloff},
      {0xA053, &MaterialRecord::reflectionBlur}, {0xA084, &MaterialRecord::selfIllumination},
  };
  for (const auto& [tag, field] : cases) {
    SCOPED_TRACE(tag);
    OwnedRecord r;
    ReadEntry({Tag(tag, {IntPercent(40)})}, r);
    for (const auto& [other, otherField] : cases) {
      EXPECT_FLOAT_EQ(r.record->*otherField, other == tag ? 0.4f : 0.0f);
    }
  }
}

// The tag alone sets the field. The chunk carries a zero word on purpose: a reader that took the
// flag from its data would come out false.
TEST_F(EntryReaderTest, FlagTagsSetTheirFieldByPresence) {
  const std::pair<uint16_t, bool MaterialRecord::*> cases[] = {
      {0xA080, &MaterialRecord::selfIlluminated}, {0xA081, &MaterialRecord::twoSided},
      {0xA083, &MaterialRecord::additive},        {0xA088, &MaterialRecord::faceMap},
      {0xA08C, &MaterialRecord::soften},          {0xA08E, &MaterialRecord::wireInUnits},
      {0xA240, &MaterialRecord::useFalloff},      {0xA250, &MaterialRecord::useReflectionBlur},
  };
  for (const auto& [tag, field] : cases) {
    SCOPED_TRACE(tag);
    OwnedRecord r;
    // A flag that carries data bytes is still only a flag.
    ReadEntry({Tag(tag, {U16(0)})}, r);
    // Looking at the whole table after each read catches a tag that sets a neighbour's flag as
    // well as its own.
    for (const auto& [other, otherField] : cases) EXPECT_EQ(r.record->*otherField, other == tag);
    EXPECT_FALSE(r->wireFrame);
  }
}

// Children act in file order on the record as it stands. The sign tag 0xA08A negates the
// transparency read so far: 0.4 becomes -0.4, a second sign turns it back, and a sign in front of
// the value is overwritten by it. Likewise 0xA085 sets shading to 0 until a later 0xA100 replaces
// it.
TEST_F(EntryReaderTest, TransparencySignAndWireFrameDependOnOrder) {
  const Bytes transparency40 = Tag(0xA050, {IntPercent(40)});
  const Bytes sign = Tag(0xA08A);
  const Bytes wire = Tag(0xA085);
  struct Case {
    const char* what;
    std::vector<Bytes> children;
    float transparency;
    int32_t shading;
  };
  const Case cases[] = {
      {"sign after value", {transparency40, sign}, -0.4f, 3},
      {"sign before value", {sign, transparency40}, 0.4f, 3},
      {"sign twice", {transparency40, sign, sign}, 0.4f, 3},
      {"wire frame after shading", {Word(0xA100, 2), wire}, 0, 0},
      {"shading after wire frame", {wire, Word(0xA100, 3)}, 0, 3},
      {"shading is signed", {Word(0xA100, 0xFFFF)}, 0, -1},
  };
  // The rows without a shading word expect 3, the default. The wireFrame field stays false even
  // where 0xA085 is present, because that tag shows in the shading value instead.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OwnedRecord r;
    ReadEntry(c.children, r);
    EXPECT_FLOAT_EQ(r->transparency, c.transparency);
    EXPECT_EQ(r->shading, c.shading);
    EXPECT_FALSE(r->wireFrame);
  }
}

// Bit 0 of the word gates the other two: bit 3 gives the frame flag and bit 4 the mirror flag, but
// just while bit 0 is up. So 0x0019 gives both, 0x0018 neither, 0x0009 the frame flag and 0x0011
// the mirror.
TEST_F(EntryReaderTest, SettingsAndAutomaticReflection) {
  struct Case {
    uint16_t bits;
    bool frame;
    bool mirror;
  };
  const Case cases[] = {
      {0x0019, true, true}, {0x0018, false, false}, {0x0009, true, false}, {0x0011, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    OwnedRecord r;
    ReadEntry({Name("MIRROR"), Float(0xA087, 2.5f), AutoReflection(c.bits, 256, 4)}, r);
    EXPECT_STREQ(r->name, "MIRROR");
    EXPECT_FLOAT_EQ(r->wireSize, 2.5f);
    // This holds for 0x0018 too, where bit 0 is down: the presence of the chunk sets the field,
    // not its word.
    EXPECT_TRUE(r->autoReflection);
    EXPECT_EQ(r->autoReflectionFrameFlag, c.frame);
    EXPECT_EQ(r->autoReflectionMirror, c.mirror);
    EXPECT_EQ(r->autoReflectionSize, 256);
    EXPECT_EQ(r->autoReflectionFrameStep, 4);
  }
}

// Tags that are valid deeper down, such as a colour, a percentage or a map name, still end the
// read when they stand directly in the entry. 0xA042 is the exception: it is passed over without
// an error and without a field of its own being checked.
TEST_F(EntryReaderTest, UnlistedTagStopsTheReadButA042IsSkipped) {
  struct Case {
    const char* what;
    Bytes child;
    bool stops;
  };
  const Case cases[] = {
      {"gap among flags 0xA082", Tag(0xA082), true},
      {"gap among flags 0xA086", Tag(0xA086), true},
      {"gap among flags 0xA08D", Tag(0xA08D), true},
      {"bump percentage outside a map", Word(0xA252, 30), true},
      {"colour directly in the entry", Rgb(0x0011, 1, 2, 3), true},
      {"percentage directly in the entry", IntPercent(5), true},
      {"map name directly in the entry", MapName("X.GIF"), true},
      {"unknown tag", Tag(0x1234, {Filled(4)}), true},
      {"further percentage block", Tag(0xA042, {IntPercent(5)}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearErrorList();
    OwnedRecord r;
    // The tag under test stands between a name and a flag. The name shows that what was read
    // before the stop is kept, and the flag shows whether the reader went on past the tag.
    ReadEntry({Name("STOP"), c.child, Tag(0xA081)}, r);
    EXPECT_STREQ(r->name, "STOP");
    EXPECT_EQ(r->twoSided, !c.stops);
    // The list is compared as a whole, so a stop must record exactly one code, and the skipped tag
    // none.
    EXPECT_EQ(RecordedCodes(),
              c.stops ? std::vector<int32_t>{ERR_INVALID_CHUNK} : std::vector<int32_t>{});
  }
}

// Unlike the entry itself, a map block steps over tags it does not know and carries on. The
// unknown ones are mixed in among the known ones, so that a reader that stopped at them would miss
// the final amount.
TEST_F(EntryReaderTest, MapBlockReadsEveryField) {
  OwnedRecord r;
  ReadEntry({Tag(0xA200, {IntPercent(75),           MapName("OAK.GIF"),
                          Word(0xA351, 0x0013),     Float(0xA353, 0.125f),
                          Float(0xA354, 2),         Float(0xA356, 3),
                          Float(0xA358, 0.25f),     Float(0xA35A, -0.5f),
                          Float(0xA35C, 1.5f),      Rgb(0xA360, 255, 0, 0),
                          Rgb(0xA362, 0, 255, 0),   Rgb(0xA364, 0, 0, 255),
                          Rgb(0xA366, 51, 51, 51),  Rgb(0xA368, 102, 102, 102),
                          Word(0xA252, 30),          // bump amount: not for this map
                          Tag(0x1234, {Filled(2)}),  // unknown: skipped
                          Float(0xA355, 9),          // so are unknown tags among the map's
                          Float(0xA36F, 9),         Float(0xA370, 9),
                          FloatPercent(0.2f)})},  // the later amount wins
            r);
  EXPECT_FALSE(ErrorPending);
  // The option word 0x0013 has bits 0, 1 and 4 up: bits 0 and 4 together give tiling 2, and bit 1
  // gives the mirror flag.
  const MapRecord& m = r->texture1;
  EXPECT_STREQ(m.fileName, "OAK.GIF");
  EXPECT_FLOAT_EQ(m.amount, 0.2f);
  EXPECT_EQ(m.tiling, 2);
  EXPECT_TRUE(m.mirror);
  EXPECT_FLOAT_EQ(m.blur, 0.125f);
  EXPECT_FLOAT_EQ(m.uScale, 2);
  EXPECT_FLOAT_EQ(m.vScale, 3);
  EXPECT_FLOAT_EQ(m.uOffset, 0.25f);
  EXPECT_FLOAT_EQ(m.vOffset, -0.5f);
  EXPECT_FLOAT_EQ(m.rotation, 1.5f);
  ExpectColour(m.tintColor1, 1, 0, 0);
  ExpectColour(m.tintColor2, 0, 1, 0);
  ExpectColour(m.redTint, 0, 0, 1);
  ExpectColour(m.greenTint, 0.2f, 0.2f, 0.2f);
  ExpectColour(m.blueTint, 0.4f, 0.4f, 0.4f);
  // The mask of the same texture is a separate map record with its own block tag, and it must stay
  // untouched.
  ExpectDefaultMap(r->texture1Mask);

  // The same two forms the other way round, now without the other children: the integer 75 stands
  // last and gives 0.75. Together with the first read this shows that position decides, not the
  // form.
  OwnedRecord reversed;
  ReadEntry({Tag(0xA200, {FloatPercent(0.2f), IntPercent(75)})}, reversed);
  EXPECT_FLOAT_EQ(reversed->texture1.amount, 0.75f);
}

// Sixteen block tags lead to sixteen map records through one shared reader, so the mapping from
// tag to record is what can go wrong. One block is read at a time, and the other fifteen names
// must stay empty.
TEST_F(EntryReaderTest, EachMapBlockFillsItsOwnMapRecord) {
  const std::pair<uint16_t, MapRecord MaterialRecord::*> cases[] = {
      {0xA200, &MaterialRecord::texture1},      {0xA33E, &MaterialRecord::texture1Mask},
      {0xA33A, &MaterialRecord::texture2},      {0xA340, &MaterialRecord::texture2Mask},
      {0xA210, &MaterialRecord::opacityMap},    {0xA342, &MaterialRecord::opacityMask},
      {0xA230, &MaterialRecord::bumpMap},       {0xA344, &MaterialRecord::bumpMask},
      {0xA204, &MaterialRecord::specularMap},   {0xA348, &MaterialRecord::specularMask},
      {0xA33C, &MaterialRecord::shininessMap},  {0xA346, &MaterialRecord::shininessMask},
      {0xA33D, &MaterialRecord::selfIllumMap},  {0xA34A, &MaterialRecord::selfIllumMask},
      {0xA220, &MaterialRecord::reflectionMap}, {0xA34C, &MaterialRecord::reflectionMask},
  };
  for (const auto& [tag, map] : cases) {
    SCOPED_TRACE(tag);
    OwnedRecord r;
    ReadEntry({Tag(tag, {MapName("MAP.GIF"), IntPercent(10)})}, r);
    for (const auto& [other, otherMap] : cases) {
      if (other == tag) continue;
      EXPECT_STREQ((r.record->*otherMap).fileName, "");
    }
    EXPECT_STREQ((r.record->*map).fileName, "MAP.GIF");
    EXPECT_FLOAT_EQ((r.record->*map).amount, 0.1f);
  }
}

// Tiling is 1 while bit 0 is down, 3 with bit 0 alone and 2 with bits 0 and 4. The tint mode comes
// from bits 6, 7 and 9: bit 6 alone gives 1, bits 7 and 9 give 2, bits 6 and 7 give 3, and bits 6
// and 9 give 4. The word 0x0128 raises bits 3, 5 and 8 for ignoreAlpha, summedArea and negative at
// once.
TEST_F(EntryReaderTest, OptionWordDecodesTilingFlagsAndTint) {
  struct Case {
    uint16_t word;
    int32_t tiling;
    bool ignoreAlpha;
    int32_t summedArea;
    bool mirror;
    bool negative;
    int32_t tintMode;
  };
  const Case cases[] = {
      {0x0000, 1, false, 0, false, false, 0}, {0x0001, 3, false, 0, false, false, 0},
      {0x0011, 2, false, 0, false, false, 0}, {0x0010, 1, false, 0, false, false, 0},
      {0x00C0, 1, false, 0, false, false, 3}, {0x0240, 1, false, 0, false, false, 4},
      {0x0280, 1, false, 0, false, false, 2}, {0x0040, 1, false, 0, false, false, 1},
      {0x0128, 1, true, 1, false, true, 0},   {0x0002, 1, false, 0, true, false, 0},
      {0xFC04, 1, false, 0, false, false, 0},  // bits 2 and 10 up play no part
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    OwnedRecord r;
    ReadEntry({Tag(0xA33A, {Word(0xA351, c.word)})}, r);
    const MapRecord& m = r->texture2;
    EXPECT_EQ(m.tiling, c.tiling);
    EXPECT_EQ(m.ignoreAlpha, c.ignoreAlpha);
    EXPECT_EQ(m.summedArea, c.summedArea);
    EXPECT_EQ(m.mirror, c.mirror);
    EXPECT_EQ(m.negative, c.negative);
    EXPECT_EQ(m.tintMode, c.tintMode);
  }
}

// In the bump block the word of 0xA252, divided by 100, has the last say: 30 gives 0.3 whether it
// stands before or behind the ordinary amount. It is looked up after the block's other children,
// which is why order does not matter here as it does for two ordinary amounts.
TEST_F(EntryReaderTest, BumpPercentageReplacesBumpAmountOnly) {
  struct Case {
    const char* what;
    uint16_t block;
    std::vector<Bytes> parts;
    float bumpAmount;
    float textureAmount;
  };
  const Case cases[] = {
      {"behind the amount", 0xA230, {IntPercent(50), Word(0xA252, 30)}, 0.3f, 0},
      {"in front of the amount", 0xA230, {Word(0xA252, 30), FloatPercent(0.5f)}, 0.3f, 0},
      {"in another map block", 0xA200, {IntPercent(50), Word(0xA252, 30)}, 0, 0.5f},
      // The search is a deep one: a nested 0xA252 in front of the block's own wins.
      {"nested in front", 0xA230, {Tag(0xA200, {Word(0xA252, 40)}), Word(0xA252, 30)}, 0.4f, 0},
      {"nested only", 0xA230, {IntPercent(50), Tag(0xA200, {Word(0xA252, 20)})}, 0.2f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OwnedRecord r;
    ReadEntry({Tag(c.block, c.parts)}, r);
    EXPECT_FLOAT_EQ(r->bumpMap.amount, c.bumpAmount);
    EXPECT_FLOAT_EQ(r->texture1.amount, c.textureAmount);
  }
}

// Fifteen procedural tags each fill the extra data of one map record. The reflection map is the
// one of the sixteen maps without a tag in this table.
TEST_F(EntryReaderTest, ProceduralDataIsTakenOverByItsMap) {
  const std::pair<uint16_t, MapRecord MaterialRecord::*> cases[] = {
      {0xA320, &MaterialRecord::texture1},       {0xA32A, &MaterialRecord::texture1Mask},
      {0xA321, &MaterialRecord::texture2},       {0xA32C, &MaterialRecord::texture2Mask},
      {0xA322, &MaterialRecord::opacityMap},     {0xA32E, &MaterialRecord::opacityMask},
      {0xA324, &MaterialRecord::bumpMap},        {0xA330, &MaterialRecord::bumpMask},
      {0xA325, &MaterialRecord::specularMap},    {0xA332, &MaterialRecord::specularMask},
      {0xA326, &MaterialRecord::shininessMap},   {0xA334, &MaterialRecord::shininessMask},
      {0xA328, &MaterialRecord::selfIllumMap},   {0xA336, &MaterialRecord::selfIllumMask},
      {0xA338, &MaterialRecord::reflectionMask},
  };
  Bytes data(40);
  // Multiples of 7 modulo 256 do not repeat within 40 bytes, so a copy that is shifted or starts
  // at the wrong offset cannot match by chance.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  for (const auto& [tag, map] : cases) {
    SCOPED_TRACE(tag);
    OwnedRecord r;
    ReadEntry({Tag(tag, {data})}, r);  // the copy holding the chunk is freed by now
    const MapRecord& m = r.record->*map;
    // Size and pointer are asserted, not just expected, because the comparison below reads 40
    // bytes from the buffer.
    ASSERT_EQ(m.extraDataSize, 40u);
    ASSERT_NE(m.extraData, nullptr);
    EXPECT_EQ(Bytes(m.extraData, m.extraData + 40), data);
    // No procedural tag may land in the reflection map, so its buffer stays null for all fifteen.
    EXPECT_EQ(r->reflectionMap.extraData, nullptr);
  }
}

TEST_F(EntryReaderTest, LaterProceduralDataReplacesEarlierWithoutLeak) {
  // The file table is prepared before counting starts, so that nothing it may set up for the rest
  // of the process is taken for a leaked block.
  PrepareFileTable();
  TestAllocator allocator;  // counts what the second read makes and frees
  {
    // Both chunks belong to the first texture: 40 bytes of 1, then 8 bytes of 2. The second must
    // win in size and content, and the 40-byte buffer must be freed when it is replaced, since the
    // record keeps just one pointer.
    LoadedFile file(Library({Entry({Tag(0xA320, {Filled(40, 1)}), Tag(0xA320, {Filled(8, 2)})})}));
    MaterialRecord* second = nullptr;
    ReadMaterialByIndex(file.db(), 0, &second);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->texture1.extraDataSize, 8u);
    EXPECT_EQ(Bytes(second->texture1.extraData, second->texture1.extraData + 8), Filled(8, 2));
    FreeMaterialRecord(&second);
  }
  // Counted after the inner block, when the file and the record are both gone. The allocator is
  // declared outside that block because it has to outlive them.
  EXPECT_EQ(allocator.liveBlocks(), 0u);
}

// Chunks may already carry decoded records when the reader comes by, for instance because other
// code has inspected them. The values must still come out right, and the entry's whole subtree
// must end up without attached data.
TEST_F(EntryReaderTest, ReadingLeavesNoDecodedRecordsInTheTree) {
  LoadedFile file(
      Library({Entry({Name("CLEAN"), Tag(0xA010, {Rgb(0x0011, 1, 2, 3)}),
                      Tag(0xA230, {IntPercent(5), Word(0xA252, 9)}), Tag(0xA324, {Filled(12)})})}));
  ASSERT_EQ(CountMaterials(file.db()), 1u);
  Chunk* entry = FindMaterialEntry(file.db(), 0);
  // Records decoded in the tree: the name, and deeper down where the reader
  // looks and where it does not.
  Chunk* bumpBlock = entry->firstChild->next->next;
  // The children stand in the order name, colour block, bump block. The three chunks decoded here
  // are the name, the colour inside its block, and the bump percentage, which is the second child
  // of the bump block.
  for (Chunk* deep :
       {entry->firstChild, entry->firstChild->next->firstChild, bumpBlock->firstChild->next}) {
    ASSERT_NE(DecodeChunkData(deep), nullptr);
  }
  OwnedRecord r;
  ReadMaterialByIndex(file.db(), 0, &r.record);
  EXPECT_FALSE(ErrorPending);
  ExpectColour(r->ambient, 1 / 255.0f, 2 / 255.0f, 3 / 255.0f);
  EXPECT_FLOAT_EQ(r->bumpMap.amount, 0.09f);
  // Walks the entry and all its descendants with a list of its own instead of recursion. Checking
  // just the three chunks decoded above would miss data attached during the read itself.
  std::vector<Chunk*> pending = {entry};
  while (!pending.empty()) {
    Chunk* c = pending.back();
    pending.pop_back();
    EXPECT_EQ(c->data, nullptr) << std::hex << c->tag;
    for (Chunk* child = c->firstChild; child != nullptr; child = child->next) {
      pending.push_back(child);
    }
  }
  // Checked after the walk has shown the decoded text to be gone from the tree, so the name must
  // be the record's own copy.
  EXPECT_STREQ(r->name, "CLEAN");
}

// Values are read where they stand, into scratch: reading a material costs
// its record and nothing per chunk.
TEST_F(EntryReaderTest, ReadingAllocatesOnlyTheRecord) {
  PrepareFileTable();
  TestAllocator allocator;
  {
    LoadedFile file(Library({Entry({Name("LEAN"), Tag(0xA010, {Rgb(0x0011, 1, 2, 3)}),
                                    Tag(0xA040, {FloatPercent(0.5f)}), Float(0xA087, 2.0f),
                                    Tag(0xA200, {IntPercent(60), MapName("OAK.GIF"),
                                                 Word(0xA351, 0x0011), Float(0xA354, 2.0f)}),
                                    AutoReflection(0x19, 64, 2)})}));
    ASSERT_EQ(CountMaterials(file.db()), 1u);
    // Taken after loading and counting, so that the difference below is the cost of the read
    // alone.
    const std::size_t requests = allocator.requests();
    const std::size_t blocks = allocator.liveBlocks();
    OwnedRecord r;
    ReadMaterialByIndex(file.db(), 0, &r.record);
    EXPECT_FALSE(ErrorPending);
    // One request, for the record. The entry holds no procedural data on purpose, because a buffer
    // for it would be a second allocation.
    EXPECT_EQ(allocator.requests(), requests + 1);
    EXPECT_EQ(allocator.liveBlocks(), blocks + 1);
    EXPECT_STREQ(r->name, "LEAN");
    EXPECT_STREQ(r->texture1.fileName, "OAK.GIF");
    EXPECT_EQ(r->texture1.tiling, 2);
    // Exact comparison is fine for these floats: 2.0 and 0.5 have exact binary forms and pass
    // through no division.
    EXPECT_EQ(r->texture1.uScale, 2.0f);
    EXPECT_EQ(r->shininess, 0.5f);
    EXPECT_EQ(r->wireSize, 2.0f);
    EXPECT_EQ(r->autoReflectionSize, 64);
  }
  EXPECT_EQ(allocator.liveBlocks(), 0u);
}

// An entry is read from memory as far as its first bytes go; values behind
// them, and a text cut by that end, come from the file.
TEST_F(EntryReaderTest, LargeEntriesReadTheirFarValuesFromTheFile) {
  // A lead of 3000 puts the values behind it well past the first 2048 bytes of the entry. The
  // other, 2027, puts that boundary inside the name: 6 for the entry's header, 6 for the first
  // chunk's, 2027 of data, 6 for the name's header and 3 characters make 2048, so the text is cut
  // after "FAR".
  for (std::size_t lead : {std::size_t{3000}, std::size_t{2048 - 6 - 6 - 6 - 3}}) {
    SCOPED_TRACE(lead);
    OwnedRecord r;
    ReadEntry({Tag(0xA320, {Filled(lead, 5)}), Name("FAR AWAY"),
               Tag(0xA010, {Rgb(0x0011, 1, 2, 3)}), Float(0xA087, 4.0f)},
              r);
    EXPECT_FALSE(ErrorPending);
    EXPECT_EQ(r->texture1.extraDataSize, lead);
    EXPECT_STREQ(r->name, "FAR AWAY");
    ExpectColour(r->ambient, 1 / 255.0f, 2 / 255.0f, 3 / 255.0f);
    EXPECT_EQ(r->wireSize, 4.0f);
  }
}

// Reading leaves the entry's file current and where reading its last value
// left it, whether the values were taken from the entry's bytes or read
// through the decoder.
TEST_F(EntryReaderTest, ReadingLeavesTheFileBehindTheLastValueRead) {
  constexpr int32_t kHeaders = 6 + 6;  // the library's and the entry's
  const Bytes name = Name("AB");
  const Bytes percent = Tag(0xA040, {IntPercent(30)});
  const Bytes bump = Tag(0xA230, {IntPercent(50), Word(0xA252, 30), MapName("B.GIF")});
  // Positions in the file are int32_t, so sizes are converted once here instead of in each sum.
  const auto size = [](const Bytes& b) { return static_cast<int32_t>(b.size()); };
  struct Case {
    const char* what;
    std::vector<Bytes> children;
    int32_t position;
  };
  // Each position is the end of the last value read, not of the last chunk seen. In the bump row
  // that is 12 + 6 plus the ordinary percentage and the bump word, although the map name stands
  // behind them, because the bump percentage is fetched last.
  const Case cases[] = {
      {"a percentage last", {name, percent}, kHeaders + size(name) + size(percent)},
      {"a flag after it reads nothing", {percent, Tag(0xA081)}, kHeaders + size(percent)},
      {"the bump percentage read after the map's name",
       {bump},
       kHeaders + 6 + size(IntPercent(50)) + size(Word(0xA252, 30))},
      {"stopped by an unlisted tag", {percent, Tag(0xA600), name}, kHeaders + size(percent)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadedFile file(Library({Entry(c.children)}));
    ASSERT_FALSE(ErrorPending);
    // With no file selected beforehand, the read has to select the entry's own file. Otherwise the
    // check on the current file would pass merely because loading had left it selected.
    SelectChunkFile(nullptr);
    OwnedRecord r;
    ReadMaterialEntry(file.db()->root->firstChild, &r.record);
    EXPECT_EQ(CurrentChunkFile(), file.file());
    EXPECT_EQ(TellCurrentFile(), c.position);
    // The row with the unlisted tag leaves an error pending, which would trip the load check of a
    // row placed after it.
    ClearErrorList();
  }
}

// Every byte of a record, its map buffers' contents in place of their
// addresses.
Bytes RecordBytes(const MaterialRecord& r);

// Through the spare window (its own window's allocation failing) an entry
// reads as through a whole one wherever it stands: reads from the file move
// that window off the entry's bytes, and the bump percentage, read after
// the rest of its block, is then taken from the bytes the window holds anew.
TEST_F(EntryReaderTest, ThroughTheSpareWindowAsThroughAWholeOne) {
  // The bump word stands first and is followed by 30 float chunks of 10 bytes each. Those 300
  // bytes are read before the bump word is fetched, which gives a small window reason to move away
  // from it.
  std::vector<Bytes> bumpChildren = {Word(0xA252, 30), IntPercent(50), MapName("BUMP.GIF")};
  for (int i = 0; i < 30; ++i) bumpChildren.push_back(Float(0xA354, static_cast<float>(i)));
  const Bytes entry = Entry({Tag(0xA230, bumpChildren), Name("SPARE"),
                             Tag(0xA010, {Rgb(0x0011, 1, 2, 3)}), Float(0xA087, 4.0f)});
  // The entry in front grows by 7 bytes a step, from 0 to 294, so the entry under test meets the
  // window's edges at 43 different places.
  for (std::size_t lead = 0; lead < 300; lead += 7) {
    SCOPED_TRACE(lead);
    const Bytes bytes = Library({Entry({Tag(0xA320, {Filled(lead, 5)})}), entry});
    struct Outcome {
      Bytes record;
      std::vector<int32_t> codes;
      int32_t position;
    };
    const auto read = [&](bool spare) {
      TestAllocator allocator;
      // The clamp gives the size the file's own window asks for: the file's length, but no less
      // than SpareWindowSize and no more than FileWindowSize. If the window's sizing changes, this
      // has to follow, or the wrong allocation fails and both reads use a whole window.
      if (spare) allocator.FailSize(std::clamp(bytes.size(), SpareWindowSize, FileWindowSize), 1);
      LoadedFile file(bytes);
      OwnedRecord r;
      ReadMaterialByIndex(file.db(), 1, &r.record);
      if (r.record == nullptr) return Outcome{};
      // Everything is copied out here, while the file is open and the record alive, since both go
      // away when the lambda returns.
      return Outcome{RecordBytes(*r.record), RecordedCodes(), TellCurrentFile()};
    };
    const Outcome whole = read(false);
    const Outcome spare = read(true);
    EXPECT_EQ(spare.record, whole.record);
    EXPECT_EQ(spare.codes, whole.codes);
    EXPECT_EQ(spare.position, whole.position);
    // If both reads gave no record, the comparisons above would match on two empty outcomes. This
    // keeps such a run from passing.
    ASSERT_FALSE(whole.record.empty());
  }
}

// The readers take these tags' numbers straight from the entry's bytes, as
// the record type they expect: the registry must give each that record, all
// numbers and as many bytes as the file holds for it.
TEST_F(EntryReaderTest, TagsReadAsNumbersHaveRecordsOfNumbers) {
  struct Expected {
    std::vector<uint16_t> tags;
    std::size_t size;
  };
  const Expected expected[] = {
      {{0x0030, 0xA100, 0xA252, 0xA351}, sizeof(Word16Data)},
      {{0x0031, 0xA087, 0xA353, 0xA354, 0xA356, 0xA358, 0xA35A, 0xA35C}, sizeof(FloatData)},
      {{0x0011, 0x0012, 0xA360, 0xA362, 0xA364, 0xA366, 0xA368}, sizeof(ByteTripleData)},
  };
  for (const Expected& e : expected) {
    for (uint16_t tag : e.tags) {
      SCOPED_TRACE(tag);
      // A tag missing from the registry gives null, so this is asserted before the entry is used.
      const TagEntry* entry = FindTagEntry(tag);
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(entry->kind->size, e.size);
      // The bytes in the file and the record in memory have the same size, so there is no padding
      // or converted field between them and the bytes can be taken as the record.
      EXPECT_EQ(entry->scalarBytes, e.size);
    }
  }
}

// Copies the whole object, padding included, so two records compare equal only when they agree to
// the last byte. Buffer addresses differ from run to run; they are zeroed, and the contents are
// appended in the order of the list below.
Bytes RecordBytes(const MaterialRecord& r) {
  Bytes bytes(sizeof r);
  std::memcpy(bytes.data(), &r, sizeof r);
  // A map record added to MaterialRecord has to be added here too, or its raw buffer address would
  // enter the comparison.
  const MapRecord* maps[] = {
      &r.texture1,     &r.texture1Mask,  &r.texture2,      &r.texture2Mask,
      &r.opacityMap,   &r.opacityMask,   &r.bumpMap,       &r.bumpMask,
      &r.specularMap,  &r.specularMask,  &r.shininessMap,  &r.shininessMask,
      &r.selfIllumMap, &r.selfIllumMask, &r.reflectionMap, &r.reflectionMask};
  for (const MapRecord* map : maps) {
    // The offset of this map's buffer pointer within the record, which is also its offset in the
    // copy.
    const auto at = static_cast<std::size_t>(reinterpret_cast<const uint8_t*>(&map->extraData) -
                                             reinterpret_cast<const uint8_t*>(&r));
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), sizeof(uint8_t*), uint8_t{0});
    if (map->extraData != nullptr) {
      // The sizes are already in the copied record, so buffers of different lengths cannot be
      // mistaken for one another once joined.
      bytes.insert(bytes.end(), map->extraData, map->extraData + map->extraDataSize);
    }
  }
  return bytes;
}

// A kept record read entry after entry, in any order, holds what a fresh
// record would, byte for byte, with the same errors; nothing leaks.
TEST_F(EntryReaderTest, KeptRecordReadsAsAFreshOne) {
  PrepareFileTable();
  TestAllocator allocator;
  {
    LoadedFile file(Library({
        Entry({Name("FULL"), Tag(0xA010, {Rgb(0x0011, 9, 8, 7)}), Tag(0xA040, {IntPercent(40)}),
               Tag(0xA081), Word(0xA100, 1),
               Tag(0xA200, {IntPercent(75), MapName("OAK.GIF"), Word(0xA351, 0x0013)}),
               Tag(0xA230, {IntPercent(20), Word(0xA252, 30)}), Tag(0xA324, {Filled(12, 3)}),
               AutoReflection(0x0019, 256, 4), Tag(0xA34C, {MapName("MASK.GIF")})}),
        Entry({}),
        Entry({Name("STOPS"), Tag(0xA33A, {MapName("HALF.GIF")}), Tag(0xA082), Tag(0xA081)}),
        Entry({Name("PROC"), Tag(0xA320, {Filled(40, 1)}), Tag(0xA320, {Filled(8, 2)})}),
    }));
    ASSERT_FALSE(ErrorPending);
    KeptMaterialRecord kept;
    // The order puts sparse entries behind full ones: 0 then 1 would show any field not reset, 0
    // then 2 a two-sided flag left from before although the read stops in front of it, and 3 then
    // 2 or 1 a procedural buffer left behind.
    for (uint32_t index : {0u, 1u, 0u, 2u, 3u, 2u, 0u, 3u, 1u}) {
      SCOPED_TRACE(index);
      ClearErrorList();
      Chunk* entry = FindMaterialEntry(file.db(), index);
      ASSERT_NE(entry, nullptr);
      OwnedRecord fresh;
      ReadMaterialEntry(entry, &fresh.record);
      const std::vector<int32_t> freshCodes = RecordedCodes();
      // Entry 2 records an error each time it is read, so the list is cleared between the two
      // reads to compare one run's codes with the other's.
      ClearErrorList();
      ReadMaterialEntryKept(entry, kept);
      ASSERT_NE(kept.record, nullptr);
      EXPECT_EQ(RecordedCodes(), freshCodes);
      EXPECT_EQ(RecordBytes(*kept.record), RecordBytes(*fresh.record));
    }
    // The kept record holds its memory from one read to the next, so it is released once, after
    // the loop and before the live blocks are counted.
    ReleaseKeptMaterialRecord(kept);
    EXPECT_EQ(kept.record, nullptr);
  }
  EXPECT_EQ(allocator.liveBlocks(), 0u);
}

// Null arguments are checked before the kind of chunk: a root passed with no record pointer gives
// ERR_INVALID_ARG alone, not ERR_INVALID_CHUNK. The library's root serves as a chunk that exists
// but is not an entry.
TEST_F(EntryReaderTest, InvalidArgumentsAreRecorded) {
  LoadedFile file(Library({Entry({})}));
  MaterialRecord* record = nullptr;
  KeptMaterialRecord kept;
  MapRecord map;
  InitMapRecord(&map);
  struct Case {
    const char* what;
    std::function<void()> call;
    int32_t code;
  };
  const Case cases[] = {
      {"null entry", [&] { ReadMaterialEntry(nullptr, &record); }, ERR_INVALID_ARG},
      {"null record pointer", [&] { ReadMaterialEntry(file.db()->root->firstChild, nullptr); },
       ERR_INVALID_ARG},
      {"not an entry", [&] { ReadMaterialEntry(file.db()->root, &record); }, ERR_INVALID_CHUNK},
      {"not an entry, no record", [&] { ReadMaterialEntry(file.db()->root, nullptr); },
       ERR_INVALID_ARG},
      {"null entry, kept", [&] { ReadMaterialEntryKept(nullptr, kept); }, ERR_INVALID_ARG},
      {"not an entry, kept", [&] { ReadMaterialEntryKept(file.db()->root, kept); },
       ERR_INVALID_CHUNK},
      {"null map block", [&] { ReadMapBlock(nullptr, &map); }, ERR_INVALID_ARG},
      {"null map record", [&] { ReadMapBlock(file.db()->root, nullptr); }, ERR_INVALID_ARG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearErrorList();
    c.call();
    // Exactly one code per call, so a refused call must return at once and not go on to a second
    // complaint.
    EXPECT_EQ(RecordedCodes(), std::vector<int32_t>{c.code});
    // The two pointers are shared by all rows and start out null, so a record made by any refused
    // call would show here.
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(kept.record, nullptr);
  }
}

}  // namespace
}  // namespace materialtest
