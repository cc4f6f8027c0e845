// The registry of chunk tags: for every tag its class (a record type, a
// container that never has data, or raw bytes) and, for the record tags, one
// description of the record's fields in file order. Allocation, decoding,
// duplication, release and the field visitor all work from these
// descriptions, so each record type is described in exactly one place.
#pragma once

#include <cstddef>
#include <cstdint>

enum class TagClass : uint8_t { Record, Container, Raw };

enum class FieldType : uint8_t {
  Int8,
  UInt8,
  Int16,
  UInt16,
  Word16,  // 16 bits whose signedness the tag gives (TagEntry::signedWord)
  Int32,
  UInt32,
  Float,
  Text,        // owned char*, str(limit)
  FixedText,   // owned char*, fixstr(limit): limit is the field width
  Blob,        // uint32_t ByteCount at countOffset, owned uint8_t* at offset
  List,        // uint16_t Count read first, owned array at offset
  LengthList,  // uint16_t Count from the chunk length, owned array at offset
  KeyTrack,    // the whole KeyTrackData
};

enum class ElementType : uint8_t { Point, Word, SignedWord, Face, Pair, Long };

struct FieldLayout {
  const char* name;
  FieldType type;
  uint16_t offset;       // of the first value, or of the owned pointer
  uint16_t repeat;       // values (or texts) in a row, each at the next slot
  uint32_t limit;        // Text: most characters, 0 for the tag's limit; FixedText: width
  uint16_t countOffset;  // Blob, List, LengthList
  ElementType element;   // List, LengthList
};

struct RecordLayout {
  const char* name;  // the record type's name, e.g. "StringData"
  std::size_t size;
  const FieldLayout* fields;  // in file order
  uint8_t fieldCount;
};

enum class KeyValue : uint8_t { None, Float1, Float3, Float4, Text };

// A 0x8002/0x8003 text may be as long as its chunk.
constexpr uint32_t kTextLimitIsChunkLength = UINT32_MAX;

// The most characters the text of each string tag may hold: the one source
// of every text bound, read by the registry and by any fast path that must
// know a name's bound before it decodes the name.
struct TagTextLimit {
  uint16_t tag;
  uint32_t limit;
  // The most characters loading steps over where the text stands in front
  // of sub-chunks, when fewer than `limit`; 0 when it is `limit`.
  uint32_t loadLimit = 0;
};
inline constexpr TagTextLimit kTagTextLimits[] = {
    {0x1100, 12},
    {0x3080, 10},
    {0x4000, 10},
    {0x4181, 12},
    {0x4653, 12},
    {0x4654, 10},
    {0x8002, kTextLimitIsChunkLength},
    {0x8003, kTextLimitIsChunkLength},
    {0x80F0, 0},
    {0xA000, 16},
    {0xA300, 16, 12},  // a map name steps over as an 8.3 name
    {0xB011, 10}};

// The text limit of a string tag; 0 for any other tag.
constexpr uint32_t TextLimitOf(uint32_t tag) {
  for (const TagTextLimit& entry : kTagTextLimits) {
    if (entry.tag == tag) return entry.limit;
  }
  return 0;
}

// The text limit with which loading steps over a string tag's text; a
// longer text fails the load, so a writer keeps to it too.
constexpr uint32_t LoadTextLimitOf(uint32_t tag) {
  for (const TagTextLimit& entry : kTagTextLimits) {
    if (entry.tag == tag) return entry.loadLimit != 0 ? entry.loadLimit : entry.limit;
  }
  return 0;
}

struct TagEntry {
  uint16_t tag;
  const RecordLayout* kind;
  uint32_t textLimit;  // StringData tags
  bool signedWord;     // Word16Data tags read as i16
  KeyValue keyValue;   // key tracks
  // Bytes the record's texts may take at most when read (each text its
  // characters and zero byte); kUnboundedTexts when a text may be as long
  // as its chunk, or the record holds arrays or buffers.
  uint32_t textBytes;
  // File bytes of the record when all its fields are numbers, else 0.
  uint16_t scalarBytes;
};

constexpr uint32_t kUnboundedTexts = UINT32_MAX;

TagClass ClassOfTag(uint32_t tag);
// Null for container and raw tags.
const TagEntry* FindTagEntry(uint32_t tag);

// Sizes of list elements in memory and in the file.
std::size_t ElementSize(ElementType element);
uint32_t ElementFileSize(ElementType element);

// Key values: floats per key (0 for text and none), bytes per key in memory,
// and the fewest bytes one value takes in the file.
uint32_t KeyValueFloats(KeyValue value);
std::size_t KeyValueSize(KeyValue value);
uint32_t KeyValueMinFileSize(KeyValue value);

// Byte width of one value of a scalar field type (1, 2 or 4).
constexpr std::size_t ScalarWidth(FieldType type) {
  switch (type) {
    case FieldType::Int8:
    case FieldType::UInt8:
      return 1;
    case FieldType::Int16:
    case FieldType::UInt16:
    case FieldType::Word16:
      return 2;
    default:
      return 4;
  }
}

// What a scalar field takes in the file: its values back to back.
constexpr std::size_t ScalarFieldBytes(const FieldLayout& field) {
  return ScalarWidth(field.type) * field.repeat;
}

// For tests: every record tag and every container tag, in ascending order.
const TagEntry* RecordTagTable(std::size_t* count);
const uint16_t* ContainerTagTable(std::size_t* count);
