// The registry's tables: the field description of each record type and the
// record type of each record tag. They sit in a header so that the record
// type of a tag is known at compile time (RecordOf); registry.cpp builds the
// run-time lookups from the same tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <type_traits>

#include "toolkit/codec/records.h"
#include "toolkit/codec/registry.h"

namespace registry_detail {

// Describes each record struct as constant data and ties it to its tags. Small builders turn a
// member's offset and type into a FieldLayout, arrays of those become a RecordLayout in kLayoutOf,
// and each row of kRecordTags joins a tag to one such layout, with sizes worked out from its
// fields. Static assertions check the tag table against the text limits and against the list of
// described types, so a tag added without them stops the build. RecordOf then goes from a tag to
// its row, from the row to the layout, and from the layout's name back to the struct.
constexpr uint16_t Off(std::size_t offset) {
  // An offset has to be below 65536 to come through this cast unchanged, which limits how far into
  // its struct a described member may lie.
  return static_cast<uint16_t>(offset);
}

// Describes a number, or an array of numbers, held in the record itself. The repeat is the array's
// element count, so three floats are one field with repeat 3. A number has no limit, count or list
// element, so those slots take fillers.
constexpr FieldLayout Scalar(const char* name, FieldType type, std::size_t offset,
                             uint16_t repeat = 1) {
  return {name, type, Off(offset), repeat, 0, 0, ElementType::Word};
}
// A limit of 0 leaves the bound to the tag, whose limit TextBytes then uses instead. With a repeat
// above 1 the member is an array of text pointers, each under the same limit.
constexpr FieldLayout Text(const char* name, std::size_t offset, uint32_t limit,
                           uint16_t repeat = 1) {
  return {name, FieldType::Text, Off(offset), repeat, limit, 0, ElementType::Word};
}
// The width travels in the slot that Text uses for its limit, so TextBytes sizes both kinds with
// the same sum, and release frees both as pointers.
constexpr FieldLayout FixedText(const char* name, std::size_t offset, uint32_t width) {
  return {name, FieldType::FixedText, Off(offset), 1, width, 0, ElementType::Word};
}
// The count's offset comes first in the arguments, but the array's becomes the field's own offset,
// because release loads the pointer to free from there. Swapping the two arguments would still
// compile, and release would then take the count for a pointer.
constexpr FieldLayout List(const char* name, std::size_t countOffset, std::size_t arrayOffset,
                           ElementType element, FieldType type = FieldType::List) {
  return {name, type, Off(arrayOffset), 1, 0, Off(countOffset), element};
}

// The field count is deduced from the array, so it follows when an entry is added. It is kept in 8
// bits, which allows at most 255 fields.
template <typename Record, std::size_t N>
constexpr RecordLayout Kind(const char* name, const FieldLayout (&fields)[N]) {
  // The struct's size matters beyond allocation: release compares a text's address with the end of
  // the record to tell whether the text shares the record's block.
  return {name, sizeof(Record), fields, static_cast<uint8_t>(N)};
}

// The description of each record type; only the specialisations below describe one.
template <typename Record>
inline constexpr RecordLayout kLayoutOf{};

// Record types are told apart by their names, which are unique: addresses of
// inline variables do not compare at compile time.
constexpr bool SameKind(const RecordLayout* a, const RecordLayout* b) {
  // The null tests come first because a string_view may not be built from a null pointer, and the
  // unspecialised kLayoutOf has a null name. A type without a description therefore matches
  // nothing, not even itself.
  return a->name != nullptr && b->name != nullptr &&
         std::string_view(a->name) == std::string_view(b->name);
}

using F = FieldType;

// In these arrays offsetof ties an entry to its member, so moving members within a struct needs no
// change here. The type and the repeat are written by hand and have to follow the member's
// declaration.
inline constexpr FieldLayout kInt32Fields[] = {
    Scalar("Value", F::Int32, offsetof(Int32Data, Value))};
inline constexpr FieldLayout kFloatFields[] = {
    Scalar("Value", F::Float, offsetof(FloatData, Value))};
inline constexpr FieldLayout kWord16Fields[] = {
    Scalar("Value", F::Word16, offsetof(Word16Data, Value))};
inline constexpr FieldLayout kByteFields[] = {Scalar("Value", F::UInt8, offsetof(ByteData, Value))};
inline constexpr FieldLayout kFloatTripleFields[] = {
    Scalar("Values", F::Float, offsetof(FloatTripleData, Values), 3)};
inline constexpr FieldLayout kByteTripleFields[] = {
    Scalar("Values", F::UInt8, offsetof(ByteTripleData, Values), 3)};
// The limit is 0 because this one description serves every string tag; StringTag supplies the
// bound that belongs to the tag.
inline constexpr FieldLayout kStringFields[] = {Text("Text", offsetof(StringData, Text), 0)};
// The field's offset is that of the Bytes pointer, which release frees, and the count slot holds
// the offset of ByteCount.
inline constexpr FieldLayout kBlobFields[] = {{"Bytes", F::Blob, Off(offsetof(BlobData, Bytes)), 1,
                                               0, Off(offsetof(BlobData, ByteCount)),
                                               ElementType::Word}};
inline constexpr FieldLayout kAutoReflectionFields[] = {
    Scalar("Byte1", F::Int8, offsetof(AutoReflectionData, Byte1)),
    Scalar("Byte2", F::Int8, offsetof(AutoReflectionData, Byte2)),
    Scalar("Bits", F::UInt16, offsetof(AutoReflectionData, Bits)),
    Scalar("Number1", F::UInt32, offsetof(AutoReflectionData, Number1)),
    Scalar("Number2", F::UInt32, offsetof(AutoReflectionData, Number2))};
inline constexpr FieldLayout kFloatQuadFields[] = {
    Scalar("Values", F::Float, offsetof(FloatQuadData, Values), 4)};
inline constexpr FieldLayout kFloatTripleLongFields[] = {
    Scalar("Values", F::Float, offsetof(FloatTripleLongData, Values), 3),
    Scalar("Long", F::UInt32, offsetof(FloatTripleLongData, Long))};
// The file holds the number(s) in front of the point.
inline constexpr FieldLayout kPointFloatFields[] = {
    Scalar("Number", F::Float, offsetof(PointFloatData, Number)),
    Scalar("Point", F::Float, offsetof(PointFloatData, Point), 3)};
inline constexpr FieldLayout kPointQuadFields[] = {
    Scalar("Numbers", F::Float, offsetof(PointQuadData, Numbers), 4),
    Scalar("Point", F::Float, offsetof(PointQuadData, Point), 3)};
inline constexpr FieldLayout kPointListFields[] = {List(
    "Points", offsetof(PointListData, Count), offsetof(PointListData, Points), ElementType::Point)};
inline constexpr FieldLayout kWordListFields[] = {
    List("Words", offsetof(WordListData, Count), offsetof(WordListData, Words), ElementType::Word)};
inline constexpr FieldLayout kFaceListFields[] = {
    List("Faces", offsetof(FaceListData, Count), offsetof(FaceListData, Faces), ElementType::Face)};
// The name's limit of 16 does not bound the record as a whole: TextBytes adds 17 for the name,
// then meets the list and answers kUnboundedTexts.
inline constexpr FieldLayout kNamedWordListFields[] = {
    Text("Name", offsetof(NamedWordListData, Name), 16),
    List("Words", offsetof(NamedWordListData, Count), offsetof(NamedWordListData, Words),
         ElementType::SignedWord)};
inline constexpr FieldLayout kPairListFields[] = {
    List("Pairs", offsetof(PairListData, Count), offsetof(PairListData, Pairs), ElementType::Pair)};
// The last argument replaces the default List type. Release and TextBytes treat the two types
// alike: one array to free, and no fixed bound on the size.
inline constexpr FieldLayout kLongListFields[] = {List("Longs", offsetof(LongListData, Count),
                                                       offsetof(LongListData, Longs),
                                                       ElementType::Long, F::LengthList)};
inline constexpr FieldLayout kTwelveFloatFields[] = {
    Scalar("Values", F::Float, offsetof(TwelveFloatData, Values), 12)};
inline constexpr FieldLayout kWordFloatsFields[] = {
    Scalar("Word", F::Int16, offsetof(WordFloatsData, Word)),
    Scalar("Floats", F::Float, offsetof(WordFloatsData, Floats), 21)};
// One field covers six text pointers with a limit of 16 each, so TextBytes gives (16 + 1) * 6 =
// 102.
inline constexpr FieldLayout kSixNamesFields[] = {
    Text("Names", offsetof(SixNamesData, Names), 16, 6)};
inline constexpr FieldLayout kFiveFloatFields[] = {
    Scalar("Values", F::Float, offsetof(FiveFloatData, Values), 5)};
inline constexpr FieldLayout kFloatPairWordFields[] = {
    Scalar("Values", F::Float, offsetof(FloatPairWordData, Values), 2),
    Scalar("Word", F::UInt16, offsetof(FloatPairWordData, Word))};
inline constexpr FieldLayout kEightFloatFields[] = {
    Scalar("Values", F::Float, offsetof(EightFloatData, Values), 8)};
inline constexpr FieldLayout kFloatPairFields[] = {
    Scalar("Values", F::Float, offsetof(FloatPairData, Values), 2)};
inline constexpr FieldLayout kSevenWordFields[] = {
    Scalar("Words", F::UInt16, offsetof(SevenWordData, Words), 7)};
// The width of 11 adds 12 to the text bytes. The name also makes ScalarBytes answer 0, although 13
// numbers stand in front of it.
inline constexpr FieldLayout kWordsFloatsNameFields[] = {
    Scalar("Words", F::UInt16, offsetof(WordsFloatsNameData, Words), 7),
    Scalar("Floats", F::Float, offsetof(WordsFloatsNameData, Floats), 6),
    FixedText("Name", offsetof(WordsFloatsNameData, Name), 11)};
inline constexpr FieldLayout kFourWordFields[] = {
    Scalar("Words", F::Int16, offsetof(FourWordData, Words), 4)};
inline constexpr FieldLayout kInt32PairFields[] = {
    Scalar("Values", F::Int32, offsetof(Int32PairData, Values), 2)};
// The limit of 512 belongs to the field, so it holds whatever limit the tag has, and the text
// bytes come to 513.
inline constexpr FieldLayout kWordNameLongFields[] = {
    Scalar("Word", F::UInt16, offsetof(WordNameLongData, Word)),
    Text("Name", offsetof(WordNameLongData, Name), 512),
    Scalar("Long", F::Int32, offsetof(WordNameLongData, Long))};
inline constexpr FieldLayout kNodeHeaderFields[] = {
    Text("Name", offsetof(NodeHeaderData, Name), 10),
    Scalar("Word1", F::Int16, offsetof(NodeHeaderData, Word1)),
    Scalar("Word2", F::Int16, offsetof(NodeHeaderData, Word2)),
    Scalar("ParentNumber", F::UInt16, offsetof(NodeHeaderData, ParentNumber))};
inline constexpr FieldLayout kSixFloatFields[] = {
    Scalar("Values", F::Float, offsetof(SixFloatData, Values), 6)};
// The single entry stands for the whole record, hence offset 0: release does not use the offset
// for this type but casts the record to KeyTrackData and frees its two arrays by name.
inline constexpr FieldLayout kKeyTrackFields[] = {
    {"Track", F::KeyTrack, 0, 1, 0, 0, ElementType::Word}};

// Describes a record type by its fields, its name spelt once.
#define MLI_DESCRIBE_RECORD(Record, fields) \
  template <>                               \
  inline constexpr RecordLayout kLayoutOf<Record> = Kind<Record>(#Record, fields)

// These specialisations have to stand before the first use of kLayoutOf for their type, and so
// before the tag table. Both halves of a line must concern the same struct, since the size comes
// from the first and the offsets from the second.
MLI_DESCRIBE_RECORD(Int32Data, kInt32Fields);
MLI_DESCRIBE_RECORD(FloatData, kFloatFields);
MLI_DESCRIBE_RECORD(Word16Data, kWord16Fields);
MLI_DESCRIBE_RECORD(ByteData, kByteFields);
MLI_DESCRIBE_RECORD(FloatTripleData, kFloatTripleFields);
MLI_DESCRIBE_RECORD(ByteTripleData, kByteTripleFields);
MLI_DESCRIBE_RECORD(StringData, kStringFields);
MLI_DESCRIBE_RECORD(BlobData, kBlobFields);
MLI_DESCRIBE_RECORD(AutoReflectionData, kAutoReflectionFields);
MLI_DESCRIBE_RECORD(FloatQuadData, kFloatQuadFields);
MLI_DESCRIBE_RECORD(FloatTripleLongData, kFloatTripleLongFields);
MLI_DESCRIBE_RECORD(PointFloatData, kPointFloatFields);
MLI_DESCRIBE_RECORD(PointQuadData, kPointQuadFields);
MLI_DESCRIBE_RECORD(PointListData, kPointListFields);
MLI_DESCRIBE_RECORD(WordListData, kWordListFields);
MLI_DESCRIBE_RECORD(FaceListData, kFaceListFields);
MLI_DESCRIBE_RECORD(NamedWordListData, kNamedWordListFields);
MLI_DESCRIBE_RECORD(PairListData, kPairListFields);
MLI_DESCRIBE_RECORD(LongListData, kLongListFields);
MLI_DESCRIBE_RECORD(TwelveFloatData, kTwelveFloatFields);
MLI_DESCRIBE_RECORD(WordFloatsData, kWordFloatsFields);
MLI_DESCRIBE_RECORD(SixNamesData, kSixNamesFields);
MLI_DESCRIBE_RECORD(FiveFloatData, kFiveFloatFields);
MLI_DESCRIBE_RECORD(FloatPairWordData, kFloatPairWordFields);
MLI_DESCRIBE_RECORD(EightFloatData, kEightFloatFields);
MLI_DESCRIBE_RECORD(FloatPairData, kFloatPairFields);
MLI_DESCRIBE_RECORD(SevenWordData, kSevenWordFields);
MLI_DESCRIBE_RECORD(WordsFloatsNameData, kWordsFloatsNameFields);
MLI_DESCRIBE_RECORD(FourWordData, kFourWordFields);
MLI_DESCRIBE_RECORD(Int32PairData, kInt32PairFields);
MLI_DESCRIBE_RECORD(WordNameLongData, kWordNameLongFields);
MLI_DESCRIBE_RECORD(NodeHeaderData, kNodeHeaderFields);
MLI_DESCRIBE_RECORD(SixFloatData, kSixFloatFields);
// All the tracks share this description; what their keys hold is told by the KeyValue in the tag's
// entry, not by the layout.
MLI_DESCRIBE_RECORD(KeyTrackData, kKeyTrackFields);
#undef MLI_DESCRIBE_RECORD

// What the texts of a record may take (TagEntry::textBytes).
constexpr uint32_t TextBytes(const RecordLayout& kind, uint32_t textLimit) {
  // Stays 0 for a record of numbers alone, since the default branch below adds nothing.
  uint32_t bytes = 0;
  for (uint8_t i = 0; i < kind.fieldCount; ++i) {
    const FieldLayout& field = kind.fields[i];
    switch (field.type) {
      case F::Blob:
      case F::List:
      case F::LengthList:
      case F::KeyTrack:
        // One field whose size depends on a count in the data makes the whole record unbounded,
        // whatever the fields before it have added.
        return kUnboundedTexts;
      case F::Text:
      case F::FixedText: {
        // A limit in the field wins over the tag's. In StringData the field has 0, so the limit
        // passed by StringTag is used.
        const uint32_t limit = field.limit != 0 ? field.limit : textLimit;
        // This value is a marker and not a size, so it has to be caught before the sum below can
        // count it.
        if (limit == kTextLimitIsChunkLength) return kUnboundedTexts;
        // Each text takes one byte more than its limit. For NodeHeaderData, with one name limited
        // to 10, that makes 11.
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
    // An answer of 0 means that the record is not made of numbers alone. The test relies on
    // FieldType listing its number types up to Float and the others after it; a number type added
    // behind Float would turn every record that uses it to 0.
    if (field.type > F::Float) return 0;
    bytes += ScalarFieldBytes(field);
  }
  // The sum is narrowed to 16 bits, so the numbers of one record must come to less than 65536
  // bytes.
  return static_cast<uint16_t>(bytes);
}

// The entry keeps the address of the layout, so the argument must be an object that lasts, such as
// a kLayoutOf, and never a temporary. The tag's text limit is 0 here, which is why string tags go
// through StringTag.
constexpr TagEntry Tag(uint16_t tag, const RecordLayout& kind) {
  return {tag, &kind, 0, false, KeyValue::None, TextBytes(kind, 0), ScalarBytes(kind)};
}
// Gives the same entry as Tag would with Word16Data, except that the flag is set. The layout is
// shared with the unsigned tags, so the sign can only be told from the entry.
constexpr TagEntry SignedWord(uint16_t tag) {
  return {
      tag, &kLayoutOf<Word16Data>, 0, true, KeyValue::None, 0, ScalarBytes(kLayoutOf<Word16Data>)};
}
// The limit is looked up once and used twice: it is stored in the entry and it sizes the text. A
// limit of 64, for example, would give 65 text bytes, while the chunk-length marker gives
// kUnboundedTexts.
constexpr TagEntry StringTag(uint16_t tag) {
  const uint32_t limit = TextLimitOf(tag);
  return {tag,   &kLayoutOf<StringData>, limit,
          false, KeyValue::None,         TextBytes(kLayoutOf<StringData>, limit),
          0};
}
// The number of keys varies with the data, so the text bytes are unbounded and the scalar bytes 0
// for each track, including those whose keys hold only floats.
constexpr TagEntry Track(uint16_t tag, KeyValue value) {
  return {tag, &kLayoutOf<KeyTrackData>, 0, false, value, kUnboundedTexts, 0};
}

// 0x80F0 has no limit: its record is made in memory and never read.
inline constexpr TagEntry kRecordTags[] = {
    Tag(0x0002, kLayoutOf<Int32Data>),
    Tag(0x0010, kLayoutOf<FloatTripleData>),
    Tag(0x0011, kLayoutOf<ByteTripleData>),
    Tag(0x0012, kLayoutOf<ByteTripleData>),
    Tag(0x0013, kLayoutOf<FloatTripleData>),
    Tag(0x0030, kLayoutOf<Word16Data>),
    Tag(0x0031, kLayoutOf<FloatData>),
    Tag(0x0100, kLayoutOf<FloatData>),
    StringTag(0x1100),
    Tag(0x1300, kLayoutOf<FloatData>),
    Tag(0x1400, kLayoutOf<FloatData>),
    Tag(0x1410, kLayoutOf<FloatData>),
    Tag(0x1420, kLayoutOf<Word16Data>),
    Tag(0x1430, kLayoutOf<Word16Data>),
    Tag(0x1440, kLayoutOf<Int32Data>),
    Tag(0x1450, kLayoutOf<FloatData>),
    Tag(0x1460, kLayoutOf<FloatData>),
    Tag(0x1500, kLayoutOf<FloatTripleData>),
    Tag(0x2200, kLayoutOf<FloatQuadData>),
    Tag(0x2300, kLayoutOf<FloatQuadData>),
    Tag(0x2302, kLayoutOf<FloatTripleLongData>),
    Tag(0x3010, kLayoutOf<PointFloatData>),
    Tag(0x3020, kLayoutOf<PointFloatData>),
    Tag(0x3030, kLayoutOf<PointFloatData>),
    Tag(0x3040, kLayoutOf<PointFloatData>),
    Tag(0x3050, kLayoutOf<PointFloatData>),
    Tag(0x3060, kLayoutOf<PointFloatData>),
    Tag(0x3070, kLayoutOf<PointQuadData>),
    StringTag(0x3080),
    Tag(0x3D3E, kLayoutOf<Int32Data>),
    StringTag(0x4000),
    Tag(0x4110, kLayoutOf<PointListData>),
    Tag(0x4111, kLayoutOf<WordListData>),
    Tag(0x4120, kLayoutOf<FaceListData>),
    Tag(0x4130, kLayoutOf<NamedWordListData>),
    Tag(0x4140, kLayoutOf<PairListData>),
    Tag(0x4150, kLayoutOf<LongListData>),
    Tag(0x4160, kLayoutOf<TwelveFloatData>),
    Tag(0x4165, kLayoutOf<ByteData>),
    Tag(0x4170, kLayoutOf<WordFloatsData>),
    StringTag(0x4181),
    Tag(0x4182, kLayoutOf<BlobData>),
    Tag(0x4190, kLayoutOf<SixNamesData>),
    Tag(0x4600, kLayoutOf<FloatTripleData>),
    Tag(0x4610, kLayoutOf<FiveFloatData>),
    Tag(0x4641, kLayoutOf<FloatPairWordData>),
    StringTag(0x4653),
    StringTag(0x4654),
    Tag(0x4656, kLayoutOf<FloatData>),
    Tag(0x4657, kLayoutOf<FloatData>),
    Tag(0x4658, kLayoutOf<FloatData>),
    Tag(0x4659, kLayoutOf<FloatData>),
    Tag(0x465A, kLayoutOf<FloatData>),
    Tag(0x465B, kLayoutOf<FloatData>),
    Tag(0x4700, kLayoutOf<EightFloatData>),
    Tag(0x4720, kLayoutOf<FloatPairData>),
    Tag(0x7001, kLayoutOf<SevenWordData>),
    Tag(0x7011, kLayoutOf<WordsFloatsNameData>),
    Tag(0x7012, kLayoutOf<WordsFloatsNameData>),
    Tag(0x7020, kLayoutOf<FourWordData>),
    Tag(0x8001, kLayoutOf<BlobData>),
    StringTag(0x8002),
    StringTag(0x8003),
    StringTag(0x80F0),
    StringTag(0xA000),
    Tag(0xA087, kLayoutOf<FloatData>),
    Tag(0xA100, kLayoutOf<Word16Data>),
    Tag(0xA252, kLayoutOf<Word16Data>),
    StringTag(0xA300),
    Tag(0xA310, kLayoutOf<AutoReflectionData>),
    Tag(0xA320, kLayoutOf<BlobData>),
    Tag(0xA321, kLayoutOf<BlobData>),
    Tag(0xA322, kLayoutOf<BlobData>),
    Tag(0xA324, kLayoutOf<BlobData>),
    Tag(0xA325, kLayoutOf<BlobData>),
    Tag(0xA326, kLayoutOf<BlobData>),
    Tag(0xA328, kLayoutOf<BlobData>),
    Tag(0xA32A, kLayoutOf<BlobData>),
    Tag(0xA32C, kLayoutOf<BlobData>),
    Tag(0xA32E, kLayoutOf<BlobData>),
    Tag(0xA330, kLayoutOf<BlobData>),
    Tag(0xA332, kLayoutOf<BlobData>),
    Tag(0xA334, kLayoutOf<BlobData>),
    Tag(0xA336, kLayoutOf<BlobData>),
    Tag(0xA338, kLayoutOf<BlobData>),
    SignedWord(0xA351),
    Tag(0xA353, kLayoutOf<FloatData>),
    Tag(0xA354, kLayoutOf<FloatData>),
    Tag(0xA356, kLayoutOf<FloatData>),
    Tag(0xA358, kLayoutOf<FloatData>),
    Tag(0xA35A, kLayoutOf<FloatData>),
    Tag(0xA35C, kLayoutOf<FloatData>),
    Tag(0xA360, kLayoutOf<ByteTripleData>),
    Tag(0xA362, kLayoutOf<ByteTripleData>),
    Tag(0xA364, kLayoutOf<ByteTripleData>),
    Tag(0xA366, kLayoutOf<ByteTripleData>),
    Tag(0xA368, kLayoutOf<ByteTripleData>),
    Tag(0xB008, kLayoutOf<Int32PairData>),
    Tag(0xB009, kLayoutOf<Int32Data>),
    Tag(0xB00A, kLayoutOf<WordNameLongData>),
    Tag(0xB010, kLayoutOf<NodeHeaderData>),
    StringTag(0xB011),
    Tag(0xB013, kLayoutOf<FloatTripleData>),
    Tag(0xB014, kLayoutOf<SixFloatData>),
    Tag(0xB015, kLayoutOf<FloatData>),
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
    Tag(0xB030, kLayoutOf<Word16Data>),
};

// Each string tag takes its bound from kTagTextLimits, and only those do.
constexpr bool TextLimitsMatchStringTags() {
  // Counts the string tags so that the comparison at the end can also catch a row of
  // kTagTextLimits that belongs to no string tag.
  std::size_t strings = 0;
  for (const TagEntry& entry : kRecordTags) {
    if (!SameKind(entry.kind, &kLayoutOf<StringData>)) continue;
    ++strings;
    bool listed = false;
    for (const TagTextLimit& limit : kTagTextLimits) listed = listed || limit.tag == entry.tag;
    // A string tag without a row in the limits table fails the check at once.
    if (!listed) return false;
  }
  // Every string tag is known to have a row by now, so with no tag repeated in either table, equal
  // counts mean that no row is left over. There are twelve string tags here; a thirteenth row in
  // the limits would make this false.
  return strings == std::size(kTagTextLimits);
}
static_assert(TextLimitsMatchStringTags());

// Every record type the descriptions above name, for finding a type by its
// description; the assertion below holds the list to the tag table.
template <typename... Records>
struct RecordTypeList {};
using DescribedRecords =
    RecordTypeList<Int32Data, FloatData, Word16Data, ByteData, FloatTripleData, ByteTripleData,
                   StringData, BlobData, AutoReflectionData, FloatQuadData, FloatTripleLongData,
                   PointFloatData, PointQuadData, PointListData, WordListData, FaceListData,
                   NamedWordListData, PairListData, LongListData, TwelveFloatData, WordFloatsData,
                   SixNamesData, FiveFloatData, FloatPairWordData, EightFloatData, FloatPairData,
                   SevenWordData, WordsFloatsNameData, FourWordData, Int32PairData,
                   WordNameLongData, NodeHeaderData, SixFloatData, KeyTrackData>;

// The end of the search: with the list used up and no name matched, the type is void.
template <const RecordLayout* Kind, typename List>
struct TypeOfLayout {
  using type = void;
};
// Takes the first type if its description has the wanted name, otherwise the answer for the rest.
// The rest is worked out even after a match, so each lookup goes down the whole list, and the
// match nearest the front wins.
template <const RecordLayout* Kind, typename First, typename... Rest>
struct TypeOfLayout<Kind, RecordTypeList<First, Rest...>> {
  using type = std::conditional_t<SameKind(Kind, &kLayoutOf<First>), First,
                                  typename TypeOfLayout<Kind, RecordTypeList<Rest...>>::type>;
};

// The second parameter carries no data; it is there so that the record types can be deduced from
// it.
template <typename... Records>
constexpr bool Describes(const RecordLayout* kind, RecordTypeList<Records...>) {
  // Compares the name with that of each listed type in turn and stops at the first match; an empty
  // list gives false.
  return (SameKind(kind, &kLayoutOf<Records>) || ...);
}

// Keeps RecordOf from yielding void for a tag in the table. The check runs one way only: a listed
// type that no tag uses passes unnoticed.
constexpr bool EveryTagOfADescribedRecord() {
  for (const TagEntry& entry : kRecordTags) {
    if (!Describes(entry.kind, DescribedRecords{})) return false;
  }
  return true;
}
// A new record type therefore needs its fields, its description and its place in DescribedRecords
// before a tag can use it.
static_assert(EveryTagOfADescribedRecord());

}  // namespace registry_detail

// Whether `tag` is a record tag, at compile time.
constexpr bool IsRecordTag(uint32_t tag) {
  // The comparison is made on the full 32 bits, so 0x10002 is not mistaken for 0x0002.
  for (const TagEntry& entry : registry_detail::kRecordTags) {
    if (entry.tag == tag) return true;
  }
  return false;
}

// The registry's entry of a record tag at compile time (not a constant
// expression for any other tag). Entries are found by their row rather than
// by address, which a compiler may not compare at compile time.
constexpr const TagEntry& RecordTagEntryOf(uint32_t tag) {
  // The loop stops only at a matching row, so the tag must be in the table. TypeOfTag and
  // IsRecordOf both ask IsRecordTag first.
  std::size_t row = 0;
  while (registry_detail::kRecordTags[row].tag != tag) ++row;
  return registry_detail::kRecordTags[row];
}

namespace registry_detail {
// For 0x2302 the row found holds the layout named FloatTripleLongData, and the search through
// DescribedRecords turns that name back into the struct.
template <uint32_t Tag>
struct TypeOfTag {
  // Names the mistake in plain words when a tag is not in the table, where the lookup below could
  // only fail as a non-constant expression.
  static_assert(IsRecordTag(Tag), "not a record tag");
  using type = typename TypeOfLayout<RecordTagEntryOf(Tag).kind, DescribedRecords>::type;
};
}  // namespace registry_detail

// The record type of a record tag, as the registry gives it: a reader names
// the tag, and the type follows, so that a tag cannot be read as another
// tag's record.
template <uint32_t Tag>
using RecordOf = typename registry_detail::TypeOfTag<Tag>::type;

// Whether `tag` is a record tag whose record is a `Record`.
template <typename Record>
constexpr bool IsRecordOf(uint32_t tag) {
  // The order matters: the first test keeps tags outside the table away from RecordTagEntryOf. A
  // Record without a description gives false for every tag.
  return IsRecordTag(tag) &&
         registry_detail::SameKind(RecordTagEntryOf(tag).kind, &registry_detail::kLayoutOf<Record>);
}
