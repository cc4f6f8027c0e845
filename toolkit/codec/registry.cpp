// The tag registry: the field description of each record type, the record
// type of each of the 116 record tags, and the 45 container tags, with a
// direct table from every 16-bit tag to its entry.
#include "toolkit/codec/registry.h"

#include <cstddef>
#include <iterator>

#include "toolkit/codec/records.h"
#include "toolkit/readers.h"

namespace {

constexpr uint16_t Off(std::size_t offset) {
  return static_cast<uint16_t>(offset);
}

constexpr FieldLayout Scalar(const char* name, FieldType type, std::size_t offset,
                             uint16_t repeat = 1) {
  return {name, type, Off(offset), repeat, 0, 0, ElementType::Word};
}
constexpr FieldLayout Text(const char* name, std::size_t offset, uint32_t limit,
                           uint16_t repeat = 1) {
  return {name, FieldType::Text, Off(offset), repeat, limit, 0, ElementType::Word};
}
constexpr FieldLayout FixedText(const char* name, std::size_t offset, uint32_t width) {
  return {name, FieldType::FixedText, Off(offset), 1, width, 0, ElementType::Word};
}
constexpr FieldLayout List(const char* name, std::size_t countOffset, std::size_t arrayOffset,
                           ElementType element, FieldType type = FieldType::List) {
  return {name, type, Off(arrayOffset), 1, 0, Off(countOffset), element};
}

template <std::size_t N>
constexpr RecordLayout Kind(const char* name, std::size_t size, const FieldLayout (&fields)[N]) {
  return {name, size, fields, static_cast<uint8_t>(N)};
}

using F = FieldType;

constexpr FieldLayout kInt32Fields[] = {Scalar("Value", F::Int32, offsetof(Int32Data, Value))};
constexpr FieldLayout kFloatFields[] = {Scalar("Value", F::Float, offsetof(FloatData, Value))};
constexpr FieldLayout kWord16Fields[] = {Scalar("Value", F::Word16, offsetof(Word16Data, Value))};
constexpr FieldLayout kByteFields[] = {Scalar("Value", F::UInt8, offsetof(ByteData, Value))};
constexpr FieldLayout kFloatTripleFields[] = {
    Scalar("Values", F::Float, offsetof(FloatTripleData, Values), 3)};
constexpr FieldLayout kByteTripleFields[] = {
    Scalar("Values", F::UInt8, offsetof(ByteTripleData, Values), 3)};
constexpr FieldLayout kStringFields[] = {Text("Text", offsetof(StringData, Text), 0)};
constexpr FieldLayout kBlobFields[] = {{"Bytes", F::Blob, Off(offsetof(BlobData, Bytes)), 1, 0,
                                        Off(offsetof(BlobData, ByteCount)), ElementType::Word}};
constexpr FieldLayout kAutoReflectionFields[] = {
    Scalar("Byte1", F::Int8, offsetof(AutoReflectionData, Byte1)),
    Scalar("Byte2", F::Int8, offsetof(AutoReflectionData, Byte2)),
    Scalar("Bits", F::UInt16, offsetof(AutoReflectionData, Bits)),
    Scalar("Number1", F::UInt32, offsetof(AutoReflectionData, Number1)),
    Scalar("Number2", F::UInt32, offsetof(AutoReflectionData, Number2))};
constexpr FieldLayout kFloatQuadFields[] = {
    Scalar("Values", F::Float, offsetof(FloatQuadData, Values), 4)};
constexpr FieldLayout kFloatTripleLongFields[] = {
    Scalar("Values", F::Float, offsetof(FloatTripleLongData, Values), 3),
    Scalar("Long", F::UInt32, offsetof(FloatTripleLongData, Long))};
// The file holds the number(s) in front of the point.
constexpr FieldLayout kPointFloatFields[] = {
    Scalar("Number", F::Float, offsetof(PointFloatData, Number)),
    Scalar("Point", F::Float, offsetof(PointFloatData, Point), 3)};
constexpr FieldLayout kPointQuadFields[] = {
    Scalar("Numbers", F::Float, offsetof(PointQuadData, Numbers), 4),
    Scalar("Point", F::Float, offsetof(PointQuadData, Point), 3)};
constexpr FieldLayout kPointListFields[] = {List(
    "Points", offsetof(PointListData, Count), offsetof(PointListData, Points), ElementType::Point)};
constexpr FieldLayout kWordListFields[] = {
    List("Words", offsetof(WordListData, Count), offsetof(WordListData, Words), ElementType::Word)};
constexpr FieldLayout kFaceListFields[] = {
    List("Faces", offsetof(FaceListData, Count), offsetof(FaceListData, Faces), ElementType::Face)};
constexpr FieldLayout kNamedWordListFields[] = {
    Text("Name", offsetof(NamedWordListData, Name), 16),
    List("Words", offsetof(NamedWordListData, Count), offsetof(NamedWordListData, Words),
         ElementType::SignedWord)};
constexpr FieldLayout kPairListFields[] = {
    List("Pairs", offsetof(PairListData, Count), offsetof(PairListData, Pairs), ElementType::Pair)};
constexpr FieldLayout kLongListFields[] = {List("Longs", offsetof(LongListData, Count),
                                                offsetof(LongListData, Longs), ElementType::Long,
                                                F::LengthList)};
constexpr FieldLayout kTwelveFloatFields[] = {
    Scalar("Values", F::Float, offsetof(TwelveFloatData, Values), 12)};
constexpr FieldLayout kWordFloatsFields[] = {
    Scalar("Word", F::Int16, offsetof(WordFloatsData, Word)),
    Scalar("Floats", F::Float, offsetof(WordFloatsData, Floats), 21)};
constexpr FieldLayout kSixNamesFields[] = {Text("Names", offsetof(SixNamesData, Names), 16, 6)};
constexpr FieldLayout kFiveFloatFields[] = {
    Scalar("Values", F::Float, offsetof(FiveFloatData, Values), 5)};
constexpr FieldLayout kFloatPairWordFields[] = {
    Scalar("Values", F::Float, offsetof(FloatPairWordData, Values), 2),
    Scalar("Word", F::UInt16, offsetof(FloatPairWordData, Word))};
constexpr FieldLayout kEightFloatFields[] = {
    Scalar("Values", F::Float, offsetof(EightFloatData, Values), 8)};
constexpr FieldLayout kFloatPairFields[] = {
    Scalar("Values", F::Float, offsetof(FloatPairData, Values), 2)};
constexpr FieldLayout kSevenWordFields[] = {
    Scalar("Words", F::UInt16, offsetof(SevenWordData, Words), 7)};
constexpr FieldLayout kWordsFloatsNameFields[] = {
    Scalar("Words", F::UInt16, offsetof(WordsFloatsNameData, Words), 7),
    Scalar("Floats", F::Float, offsetof(WordsFloatsNameData, Floats), 6),
    FixedText("Name", offsetof(WordsFloatsNameData, Name), 11)};
constexpr FieldLayout kFourWordFields[] = {
    Scalar("Words", F::Int16, offsetof(FourWordData, Words), 4)};
constexpr FieldLayout kInt32PairFields[] = {
    Scalar("Values", F::Int32, offsetof(Int32PairData, Values), 2)};
constexpr FieldLayout kWordNameLongFields[] = {
    Scalar("Word", F::UInt16, offsetof(WordNameLongData, Word)),
    Text("Name", offsetof(WordNameLongData, Name), 512),
    Scalar("Long", F::Int32, offsetof(WordNameLongData, Long))};
constexpr FieldLayout kNodeHeaderFields[] = {
    Text("Name", offsetof(NodeHeaderData, Name), 10),
    Scalar("Word1", F::Int16, offsetof(NodeHeaderData, Word1)),
    Scalar("Word2", F::Int16, offsetof(NodeHeaderData, Word2)),
    Scalar("ParentNumber", F::UInt16, offsetof(NodeHeaderData, ParentNumber))};
constexpr FieldLayout kSixFloatFields[] = {
    Scalar("Values", F::Float, offsetof(SixFloatData, Values), 6)};
constexpr FieldLayout kKeyTrackFields[] = {{"Track", F::KeyTrack, 0, 1, 0, 0, ElementType::Word}};

constexpr RecordLayout kInt32 = Kind("Int32Data", sizeof(Int32Data), kInt32Fields);
constexpr RecordLayout kFloat = Kind("FloatData", sizeof(FloatData), kFloatFields);
constexpr RecordLayout kWord16 = Kind("Word16Data", sizeof(Word16Data), kWord16Fields);
constexpr RecordLayout kByte = Kind("ByteData", sizeof(ByteData), kByteFields);
constexpr RecordLayout kFloatTriple =
    Kind("FloatTripleData", sizeof(FloatTripleData), kFloatTripleFields);
constexpr RecordLayout kByteTriple =
    Kind("ByteTripleData", sizeof(ByteTripleData), kByteTripleFields);
constexpr RecordLayout kString = Kind("StringData", sizeof(StringData), kStringFields);
constexpr RecordLayout kBlob = Kind("BlobData", sizeof(BlobData), kBlobFields);
constexpr RecordLayout kAutoReflection =
    Kind("AutoReflectionData", sizeof(AutoReflectionData), kAutoReflectionFields);
constexpr RecordLayout kFloatQuad = Kind("FloatQuadData", sizeof(FloatQuadData), kFloatQuadFields);
constexpr RecordLayout kFloatTripleLong =
    Kind("FloatTripleLongData", sizeof(FloatTripleLongData), kFloatTripleLongFields);
constexpr RecordLayout kPointFloat =
    Kind("PointFloatData", sizeof(PointFloatData), kPointFloatFields);
constexpr RecordLayout kPointQuad = Kind("PointQuadData", sizeof(PointQuadData), kPointQuadFields);
constexpr RecordLayout kPointList = Kind("PointListData", sizeof(PointListData), kPointListFields);
constexpr RecordLayout kWordList = Kind("WordListData", sizeof(WordListData), kWordListFields);
constexpr RecordLayout kFaceList = Kind("FaceListData", sizeof(FaceListData), kFaceListFields);
constexpr RecordLayout kNamedWordList =
    Kind("NamedWordListData", sizeof(NamedWordListData), kNamedWordListFields);
constexpr RecordLayout kPairList = Kind("PairListData", sizeof(PairListData), kPairListFields);
constexpr RecordLayout kLongList = Kind("LongListData", sizeof(LongListData), kLongListFields);
constexpr RecordLayout kTwelveFloat =
    Kind("TwelveFloatData", sizeof(TwelveFloatData), kTwelveFloatFields);
constexpr RecordLayout kWordFloats =
    Kind("WordFloatsData", sizeof(WordFloatsData), kWordFloatsFields);
constexpr RecordLayout kSixNames = Kind("SixNamesData", sizeof(SixNamesData), kSixNamesFields);
constexpr RecordLayout kFiveFloat = Kind("FiveFloatData", sizeof(FiveFloatData), kFiveFloatFields);
constexpr RecordLayout kFloatPairWord =
    Kind("FloatPairWordData", sizeof(FloatPairWordData), kFloatPairWordFields);
constexpr RecordLayout kEightFloat =
    Kind("EightFloatData", sizeof(EightFloatData), kEightFloatFields);
constexpr RecordLayout kFloatPair = Kind("FloatPairData", sizeof(FloatPairData), kFloatPairFields);
constexpr RecordLayout kSevenWord = Kind("SevenWordData", sizeof(SevenWordData), kSevenWordFields);
constexpr RecordLayout kWordsFloatsName =
    Kind("WordsFloatsNameData", sizeof(WordsFloatsNameData), kWordsFloatsNameFields);
constexpr RecordLayout kFourWord = Kind("FourWordData", sizeof(FourWordData), kFourWordFields);
constexpr RecordLayout kInt32Pair = Kind("Int32PairData", sizeof(Int32PairData), kInt32PairFields);
constexpr RecordLayout kWordNameLong =
    Kind("WordNameLongData", sizeof(WordNameLongData), kWordNameLongFields);
constexpr RecordLayout kNodeHeader =
    Kind("NodeHeaderData", sizeof(NodeHeaderData), kNodeHeaderFields);
constexpr RecordLayout kSixFloat = Kind("SixFloatData", sizeof(SixFloatData), kSixFloatFields);
constexpr RecordLayout kKeyTrack = Kind("KeyTrackData", sizeof(KeyTrackData), kKeyTrackFields);

// What the texts of a record may take (TagEntry::textBytes).
constexpr uint32_t TextBytes(const RecordLayout& kind, uint32_t textLimit) {
  uint32_t bytes = 0;
  for (uint8_t i = 0; i < kind.fieldCount; ++i) {
    const FieldLayout& field = kind.fields[i];
    switch (field.type) {
      case F::Blob:
      case F::List:
      case F::LengthList:
      case F::KeyTrack:
        return kUnboundedTexts;
      case F::Text:
      case F::FixedText: {
        const uint32_t limit = field.limit != 0 ? field.limit : textLimit;
        if (limit == kTextLimitIsChunkLength) return kUnboundedTexts;
        bytes += (limit + 1) * field.repeat;
        break;
      }
      default:
        break;
    }
  }
  return bytes;
}

// What the numbers of an all-number record take (TagEntry::scalarBytes).
constexpr uint16_t ScalarBytes(const RecordLayout& kind) {
  std::size_t bytes = 0;
  for (uint8_t i = 0; i < kind.fieldCount; ++i) {
    const FieldLayout& field = kind.fields[i];
    if (field.type > F::Float) return 0;
    bytes += ScalarWidth(field.type) * field.repeat;
  }
  return static_cast<uint16_t>(bytes);
}

constexpr TagEntry Tag(uint16_t tag, const RecordLayout& kind) {
  return {tag, &kind, 0, false, KeyValue::None, TextBytes(kind, 0), ScalarBytes(kind)};
}
constexpr TagEntry SignedWord(uint16_t tag) {
  return {tag, &kWord16, 0, true, KeyValue::None, 0, ScalarBytes(kWord16)};
}
constexpr TagEntry StringTag(uint16_t tag) {
  const uint32_t limit = TextLimitOf(tag);
  return {tag, &kString, limit, false, KeyValue::None, TextBytes(kString, limit), 0};
}
constexpr TagEntry Track(uint16_t tag, KeyValue value) {
  return {tag, &kKeyTrack, 0, false, value, kUnboundedTexts, 0};
}

// 0x80F0 has no limit: its record is made in memory and never read.
constexpr TagEntry kRecordTags[] = {
    Tag(0x0002, kInt32),
    Tag(0x0010, kFloatTriple),
    Tag(0x0011, kByteTriple),
    Tag(0x0012, kByteTriple),
    Tag(0x0013, kFloatTriple),
    Tag(0x0030, kWord16),
    Tag(0x0031, kFloat),
    Tag(0x0100, kFloat),
    StringTag(0x1100),
    Tag(0x1300, kFloat),
    Tag(0x1400, kFloat),
    Tag(0x1410, kFloat),
    Tag(0x1420, kWord16),
    Tag(0x1430, kWord16),
    Tag(0x1440, kInt32),
    Tag(0x1450, kFloat),
    Tag(0x1460, kFloat),
    Tag(0x1500, kFloatTriple),
    Tag(0x2200, kFloatQuad),
    Tag(0x2300, kFloatQuad),
    Tag(0x2302, kFloatTripleLong),
    Tag(0x3010, kPointFloat),
    Tag(0x3020, kPointFloat),
    Tag(0x3030, kPointFloat),
    Tag(0x3040, kPointFloat),
    Tag(0x3050, kPointFloat),
    Tag(0x3060, kPointFloat),
    Tag(0x3070, kPointQuad),
    StringTag(0x3080),
    Tag(0x3D3E, kInt32),
    StringTag(0x4000),
    Tag(0x4110, kPointList),
    Tag(0x4111, kWordList),
    Tag(0x4120, kFaceList),
    Tag(0x4130, kNamedWordList),
    Tag(0x4140, kPairList),
    Tag(0x4150, kLongList),
    Tag(0x4160, kTwelveFloat),
    Tag(0x4165, kByte),
    Tag(0x4170, kWordFloats),
    StringTag(0x4181),
    Tag(0x4182, kBlob),
    Tag(0x4190, kSixNames),
    Tag(0x4600, kFloatTriple),
    Tag(0x4610, kFiveFloat),
    Tag(0x4641, kFloatPairWord),
    StringTag(0x4653),
    StringTag(0x4654),
    Tag(0x4656, kFloat),
    Tag(0x4657, kFloat),
    Tag(0x4658, kFloat),
    Tag(0x4659, kFloat),
    Tag(0x465A, kFloat),
    Tag(0x465B, kFloat),
    Tag(0x4700, kEightFloat),
    Tag(0x4720, kFloatPair),
    Tag(0x7001, kSevenWord),
    Tag(0x7011, kWordsFloatsName),
    Tag(0x7012, kWordsFloatsName),
    Tag(0x7020, kFourWord),
    Tag(0x8001, kBlob),
    StringTag(0x8002),
    StringTag(0x8003),
    StringTag(0x80F0),
    StringTag(0xA000),
    Tag(0xA087, kFloat),
    Tag(0xA100, kWord16),
    Tag(0xA252, kWord16),
    StringTag(0xA300),
    Tag(0xA310, kAutoReflection),
    Tag(0xA320, kBlob),
    Tag(0xA321, kBlob),
    Tag(0xA322, kBlob),
    Tag(0xA324, kBlob),
    Tag(0xA325, kBlob),
    Tag(0xA326, kBlob),
    Tag(0xA328, kBlob),
    Tag(0xA32A, kBlob),
    Tag(0xA32C, kBlob),
    Tag(0xA32E, kBlob),
    Tag(0xA330, kBlob),
    Tag(0xA332, kBlob),
    Tag(0xA334, kBlob),
    Tag(0xA336, kBlob),
    Tag(0xA338, kBlob),
    SignedWord(0xA351),
    Tag(0xA353, kFloat),
    Tag(0xA354, kFloat),
    Tag(0xA356, kFloat),
    Tag(0xA358, kFloat),
    Tag(0xA35A, kFloat),
    Tag(0xA35C, kFloat),
    Tag(0xA360, kByteTriple),
    Tag(0xA362, kByteTriple),
    Tag(0xA364, kByteTriple),
    Tag(0xA366, kByteTriple),
    Tag(0xA368, kByteTriple),
    Tag(0xB008, kInt32Pair),
    Tag(0xB009, kInt32),
    Tag(0xB00A, kWordNameLong),
    Tag(0xB010, kNodeHeader),
    StringTag(0xB011),
    Tag(0xB013, kFloatTriple),
    Tag(0xB014, kSixFloat),
    Tag(0xB015, kFloat),
    Track(0xB020, KeyValue::Float3),
    Track(0xB021, KeyValue::Float4),
    Track(0xB022, KeyValue::Float3),
    Track(0xB023, KeyValue::Float1),
    Track(0xB024, KeyValue::Float1),
    Track(0xB025, KeyValue::Float3),
    Track(0xB026, KeyValue::Text),
    Track(0xB027, KeyValue::Float1),
    Track(0xB028, KeyValue::Float1),
    Track(0xB029, KeyValue::None),
    Tag(0xB030, kWord16),
};

// Each string tag takes its bound from kTagTextLimits, and only those do.
constexpr bool TextLimitsMatchStringTags() {
  std::size_t strings = 0;
  for (const TagEntry& entry : kRecordTags) {
    if (entry.kind != &kString) continue;
    ++strings;
    bool listed = false;
    for (const TagTextLimit& limit : kTagTextLimits) listed = listed || limit.tag == entry.tag;
    if (!listed) return false;
  }
  return strings == std::size(kTagTextLimits);
}
static_assert(TextLimitsMatchStringTags());

// Tags that decode to no record (TagClass::Container): not the loader's
// kNoFixedDataTags, which says where sub-chunks start, not what is decoded.
constexpr uint16_t kRecordlessTags[] = {
    0x1200, 0x2100, 0x3000, 0x3D3D, 0x3DAA, 0x4100, 0x4D4D, 0x8000, 0x8009, 0xA010, 0xA020, 0xA030,
    0xA040, 0xA041, 0xA042, 0xA050, 0xA052, 0xA053, 0xA084, 0xA200, 0xA204, 0xA210, 0xA220, 0xA230,
    0xA33A, 0xA33C, 0xA33D, 0xA33E, 0xA340, 0xA342, 0xA344, 0xA346, 0xA348, 0xA34A, 0xA34C, 0xAFFF,
    0xB000, 0xB001, 0xB002, 0xB003, 0xB004, 0xB005, 0xB006, 0xB007, 0xC23D};

// Every 16-bit tag's place in kRecordTags, or one of the two marks below:
// a lookup per chunk is then one load instead of two binary searches.
constexpr uint8_t kContainerSlot = 254;
constexpr uint8_t kRawSlot = 255;
static_assert(std::size(kRecordTags) < kContainerSlot);

struct TagSlots {
  uint8_t slot[UINT16_MAX + 1];
};

constexpr TagSlots MakeTagSlots() {
  TagSlots slots{};
  for (uint8_t& s : slots.slot) s = kRawSlot;
  for (std::size_t i = 0; i < std::size(kRecordTags); ++i) {
    slots.slot[kRecordTags[i].tag] = static_cast<uint8_t>(i);
  }
  for (uint16_t tag : kRecordlessTags) slots.slot[tag] = kContainerSlot;
  return slots;
}

constexpr TagSlots kTagSlots = MakeTagSlots();

uint8_t SlotOfTag(uint32_t tag) {
  return tag <= UINT16_MAX ? kTagSlots.slot[tag] : kRawSlot;
}

}  // namespace

const TagEntry* FindTagEntry(uint32_t tag) {
  const uint8_t slot = SlotOfTag(tag);
  return slot < kContainerSlot ? &kRecordTags[slot] : nullptr;
}

TagClass ClassOfTag(uint32_t tag) {
  const uint8_t slot = SlotOfTag(tag);
  if (slot < kContainerSlot) return TagClass::Record;
  return slot == kContainerSlot ? TagClass::Container : TagClass::Raw;
}

std::size_t ElementSize(ElementType element) {
  switch (element) {
    case ElementType::Point:
      return sizeof(Point3);
    case ElementType::Word:
    case ElementType::SignedWord:
      return sizeof(uint16_t);
    case ElementType::Face:
      return sizeof(FaceEntry);
    case ElementType::Pair:
      return sizeof(FloatPair);
    case ElementType::Long:
      return sizeof(uint32_t);
  }
  return 1;
}

uint32_t ElementFileSize(ElementType element) {
  switch (element) {
    case ElementType::Point:
      return 12;
    case ElementType::Word:
    case ElementType::SignedWord:
      return 2;
    case ElementType::Face:
    case ElementType::Pair:
      return 8;
    case ElementType::Long:
      return 4;
  }
  return 1;
}

uint32_t KeyValueFloats(KeyValue value) {
  switch (value) {
    case KeyValue::Float1:
      return 1;
    case KeyValue::Float3:
      return 3;
    case KeyValue::Float4:
      return 4;
    case KeyValue::None:
    case KeyValue::Text:
      return 0;
  }
  return 0;
}

std::size_t KeyValueSize(KeyValue value) {
  if (value == KeyValue::Text) return sizeof(KeyTextValue);
  return KeyValueFloats(value) * sizeof(float);
}

uint32_t KeyValueMinFileSize(KeyValue value) {
  // A text value is at least its zero byte.
  if (value == KeyValue::Text) return 1;
  return KeyValueFloats(value) * 4;
}

const TagEntry* RecordTagTable(std::size_t* count) {
  *count = std::size(kRecordTags);
  return kRecordTags;
}

const uint16_t* ContainerTagTable(std::size_t* count) {
  *count = std::size(kRecordlessTags);
  return kRecordlessTags;
}
