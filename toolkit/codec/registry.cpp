// The tag registry: the 45 container tags, and a direct table from every
// 16-bit tag to its entry in the record tags of registry_table.h.
#include "toolkit/codec/registry.h"

#include <cstddef>
#include <iterator>

#include "toolkit/codec/records.h"
#include "toolkit/codec/registry_table.h"
#include "toolkit/readers.h"

namespace {

using namespace registry_detail;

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
// Both marks lie above every valid index, which lets a single comparison with kContainerSlot tell
// record tags from the rest.
constexpr uint8_t kRawSlot = 255;
// Keeps indices and marks apart: at most 253 entries, so the highest index is 252. A larger table
// would need a wider slot type.
static_assert(std::size(kRecordTags) < kContainerSlot);

// The struct wraps the array because a function cannot return a bare array. It has 65536 bytes,
// one for each uint16_t value, so any such tag is a valid index.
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

// As a constexpr variable the table is worked out by the compiler and costs no start-up time, only
// 64 KiB of constant data.
constexpr TagSlots kTagSlots = MakeTagSlots();

// Chunk tags arrive as 32 bits, so the range check guards the array: 0x12345 counts as raw and is
// not cut down to 0x2345.
uint8_t SlotOfTag(uint32_t tag) {
  return tag <= UINT16_MAX ? kTagSlots.slot[tag] : kRawSlot;
}

}  // namespace

// Returns a pointer into the constant table, valid for the whole run and not to be freed, or null
// for container and raw tags. 0x0010 has slot 1 and yields the second entry; 0x4D4D has slot 254
// and yields null.
const TagEntry* FindTagEntry(uint32_t tag) {
  const uint8_t slot = SlotOfTag(tag);
  return slot < kContainerSlot ? &kRecordTags[slot] : nullptr;
}

// Agrees with FindTagEntry by construction, as both read the same slot: Record is returned exactly
// when an entry exists.
TagClass ClassOfTag(uint32_t tag) {
  const uint8_t slot = SlotOfTag(tag);
  if (slot < kContainerSlot) return TagClass::Record;
  return slot == kContainerSlot ? TagClass::Container : TagClass::Raw;
}

// The size in memory, and so the step from one array element to the next, as VisitList uses it.
// For reading from a file use ElementFileSize.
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
  // Reached only by a value outside the listed kinds; 1 rather than 0 keeps a division by the size
  // defined.
  return 1;
}

// Written as plain numbers because the file layout is fixed and must not follow padding in the
// structs. A point is three 4-byte floats, hence 12.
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

// The 0 for Text does not mean that there is no value, only that it has no floats. Callers must
// test for Text first, as KeyValueSize and VisitKeyValue do.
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

// Bytes per key in the Values array: 12 for Float3, 13 for Text through the char array of
// KeyTextValue, and 0 for None, whose tracks have no such array.
std::size_t KeyValueSize(KeyValue value) {
  if (value == KeyValue::Text) return sizeof(KeyTextValue);
  return KeyValueFloats(value) * sizeof(float);
}

uint32_t KeyValueMinFileSize(KeyValue value) {
  // A text value is at least its zero byte.
  if (value == KeyValue::Text) return 1;
  // Exact for the float kinds, for example 16 bytes for Float4, while the text case above is only
  // a lower bound.
  return KeyValueFloats(value) * 4;
}

// Gives the entries in table order for callers that go through all record tags. Count is written
// without a check and must not be null; the array stays owned by the registry.
const TagEntry* RecordTagTable(std::size_t* count) {
  *count = std::size(kRecordTags);
  return kRecordTags;
}

const uint16_t* ContainerTagTable(std::size_t* count) {
  *count = std::size(kRecordlessTags);
  return kRecordlessTags;
}
