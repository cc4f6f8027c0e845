// The field walk of record_fields.h, driven by the registry's descriptions.
#include "toolkit/codec/record_fields.h"

#include <algorithm>

#include "toolkit/codec/field_access.h"
#include "toolkit/codec/records.h"
#include "toolkit/codec/registry.h"
#include "toolkit/limits.h"

namespace {

// Walks a decoded record and reports its fields to a RecordVisitor, guided by the field
// descriptions that the registry holds for the chunk's tag. VisitChunkRecord looks up the tag's
// entry and hands its fields, in the registry's order, to VisitField, which picks the text, blob,
// list, key track or scalar path by field type. The helpers read the record through offsets and
// report through the visitor, so they keep no state between calls. A list or group that is begun
// is ended before the next field starts, which lets a visitor track nesting with a simple stack.
void VisitScalar(const void* record, FieldType type, std::size_t offset, bool signedWord,
                 const char* name, RecordVisitor& visitor) {
  switch (type) {
    case FieldType::Int8:
      visitor.Number(name, LoadField<int8_t>(record, offset), true);
      break;
    case FieldType::UInt8:
      visitor.Number(name, LoadField<uint8_t>(record, offset), true);
      break;
    case FieldType::Int16:
      visitor.Number(name, LoadField<int16_t>(record, offset), true);
      break;
    // The tag decides the sign, not the record: the bits 0xFFFF come out as -1 when signedWord is
    // set and as 65535 otherwise.
    case FieldType::Word16:
      if (signedWord) {
        visitor.Number(name, LoadField<int16_t>(record, offset), true);
      } else {
        visitor.Number(name, LoadField<uint16_t>(record, offset), true);
      }
      break;
    case FieldType::UInt16:
      visitor.Number(name, LoadField<uint16_t>(record, offset), true);
      break;
    case FieldType::Int32:
      visitor.Number(name, LoadField<int32_t>(record, offset), true);
      break;
    case FieldType::UInt32:
      visitor.Number(name, LoadField<uint32_t>(record, offset), true);
      break;
    // Float lands here. VisitField has already taken out the text, blob, list and track types; a
    // new integer type without a case of its own would have its bits read as a float.
    default:
      visitor.Number(name, LoadField<float>(record, offset), false);
      break;
  }
}

void VisitFloats(const char* name, const float* values, uint32_t count, RecordVisitor& visitor) {
  visitor.BeginList(name, count);
  for (uint32_t i = 0; i < count; ++i) visitor.Number(nullptr, values[i], false);
  visitor.EndList();
}

// Slot must point at an element of exactly the given kind, since the casts check nothing. A Point
// or Pair becomes a nested list and a Face a group, so one element is one unnamed item of the
// outer list.
void VisitElement(ElementType element, const void* slot, RecordVisitor& visitor) {
  switch (element) {
    case ElementType::Point: {
      const auto* point = static_cast<const Point3*>(slot);
      const float values[3] = {point->X, point->Y, point->Z};
      VisitFloats(nullptr, values, 3, visitor);
      break;
    }
    case ElementType::Word:
      visitor.Number(nullptr, *static_cast<const uint16_t*>(slot), true);
      break;
    case ElementType::SignedWord:
      visitor.Number(nullptr, *static_cast<const int16_t*>(slot), true);
      break;
    case ElementType::Face: {
      const auto* face = static_cast<const FaceEntry*>(slot);
      visitor.BeginGroup(nullptr);
      visitor.BeginList("Corners", 3);
      for (int16_t corner : face->Corners) visitor.Number(nullptr, corner, true);
      visitor.EndList();
      visitor.Number("Bits", face->Bits, true);
      visitor.EndGroup();
      break;
    }
    case ElementType::Pair: {
      const auto* pair = static_cast<const FloatPair*>(slot);
      const float values[2] = {pair->First, pair->Second};
      VisitFloats(nullptr, values, 2, visitor);
      break;
    }
    case ElementType::Long:
      visitor.Number(nullptr, *static_cast<const uint32_t*>(slot), true);
      break;
  }
}

void VisitList(const void* record, const FieldLayout& field, RecordVisitor& visitor) {
  uint32_t count = LoadCount(record, field);
  const auto* array = static_cast<const unsigned char*>(LoadPointer(record, field.offset));
  // Without an array the count drops to 0 before it is reported, so "Count" agrees with the list
  // that follows.
  if (array == nullptr) count = 0;
  visitor.Number("Count", count, true);
  // The offer comes after "Count" and before BeginList: a visitor that answers true has written
  // the whole list, and going on would give it twice.
  if (visitor.WholeList(field.name, field.element, count > 0 ? array : nullptr, count)) return;
  visitor.BeginList(field.name, count);
  std::size_t size = ElementSize(field.element);
  // The min keeps a visitor that asks for too many inside the array. With 1000 elements and 3
  // wanted, three are visited and SkipElements gets 997.
  const uint32_t wanted = std::min(visitor.ElementsWanted(count), count);
  for (uint32_t i = 0; i < wanted; ++i) VisitElement(field.element, array + i * size, visitor);
  if (wanted < count) visitor.SkipElements(count - wanted);
  visitor.EndList();
}

void VisitKeyValue(KeyValue kind, const void* values, uint32_t index, RecordVisitor& visitor) {
  if (kind == KeyValue::Text) {
    visitor.Text(nullptr, static_cast<const KeyTextValue*>(values)[index].Text);
    return;
  }
  uint32_t floats = KeyValueFloats(kind);
  // Values lie packed without gaps: key 2 of a Float3 track starts at float 6. Widening index
  // first keeps the product from wrapping at 32 bits where size_t is wider.
  const float* value = static_cast<const float*>(values) + std::size_t{index} * floats;
  // A one-float value comes as a bare number; three or four floats come as a nested list.
  if (floats == 1) {
    visitor.Number(nullptr, *value, false);
  } else {
    VisitFloats(nullptr, value, floats, visitor);
  }
}

void VisitKeyTrack(const KeyTrackData& track, KeyValue kind, RecordVisitor& visitor) {
  // Guards the key loop against a missing array. The group below still reports the stored
  // KeyCount, so the two can differ when Keys is null.
  uint32_t count = track.Keys != nullptr ? track.Track.KeyCount : 0;
  visitor.BeginGroup("Track");
  visitor.Number("TrackBits", track.Track.TrackBits, true);
  visitor.Number("TrackWord1", track.Track.TrackWord1, true);
  visitor.Number("TrackWord2", track.Track.TrackWord2, true);
  visitor.Number("KeyCount", track.Track.KeyCount, true);
  visitor.EndGroup();
  visitor.BeginList("Keys", count);
  for (uint32_t i = 0; i < count; ++i) {
    const KeyInfo& key = track.Keys[i];
    visitor.BeginGroup(nullptr);
    visitor.Number("KeyStamp", key.KeyStamp, true);
    visitor.Number("KeyBits", key.KeyBits, true);
    VisitFloats("Params", key.Params, 5, visitor);
    visitor.EndGroup();
  }
  visitor.EndList();
  // A track of kind None gets no "Values" list at all, while one with a null Values array gets an
  // empty list.
  if (kind == KeyValue::None) return;
  uint32_t values = track.Values != nullptr ? count : 0;
  visitor.BeginList("Values", values);
  for (uint32_t i = 0; i < values; ++i) VisitKeyValue(kind, track.Values, i, visitor);
  visitor.EndList();
}

void VisitField(const void* record, const FieldLayout& field, const TagEntry& entry,
                RecordVisitor& visitor) {
  switch (field.type) {
    case FieldType::Text:
    case FieldType::FixedText:
      // A single text is reported under its own name; repeated ones, such as the six of
      // SixNamesData, become a named list of unnamed texts.
      if (field.repeat == 1) {
        visitor.Text(field.name, static_cast<const char*>(LoadPointer(record, field.offset)));
        return;
      }
      visitor.BeginList(field.name, field.repeat);
      for (uint32_t i = 0; i < field.repeat; ++i) {
        visitor.Text(nullptr,
                     static_cast<const char*>(LoadPointer(record, PointerOffset(field, i))));
      }
      visitor.EndList();
      return;
    case FieldType::Blob: {
      const auto* bytes = static_cast<const uint8_t*>(LoadPointer(record, field.offset));
      uint32_t count = LoadCount(record, field);
      // The stored count is reported even when the bytes are gone; the Bytes call then gets 0, so
      // the visitor has nothing to read through the null pointer.
      visitor.Number("ByteCount", count, true);
      visitor.Bytes(field.name, bytes, bytes != nullptr ? count : 0);
      return;
    }
    case FieldType::List:
    case FieldType::LengthList:
      VisitList(record, field, visitor);
      return;
    case FieldType::KeyTrack:
      // The track is the whole record, so the record pointer is cast directly and the field's
      // offset and name go unused.
      VisitKeyTrack(*static_cast<const KeyTrackData*>(record), entry.keyValue, visitor);
      return;
    default:
      break;
  }
  if (field.repeat == 1) {
    VisitScalar(record, field.type, field.offset, entry.signedWord, field.name, visitor);
    return;
  }
  visitor.BeginList(field.name, field.repeat);
  for (uint32_t i = 0; i < field.repeat; ++i) {
    // Repeated scalars lie side by side: three floats at offset 4 are read at 4, 8 and 12.
    VisitScalar(record, field.type, field.offset + i * ScalarWidth(field.type), entry.signedWord,
                nullptr, visitor);
  }
  visitor.EndList();
}

}  // namespace

const char* RecordTypeName(uint32_t tag) {
  // A known record tag answers with its type's name; the class is asked for only when there is no
  // entry.
  if (const TagEntry* entry = FindTagEntry(tag)) return entry->kind->name;
  return ClassOfTag(tag) == TagClass::Container ? "container" : "raw";
}

void VisitChunkRecord(const Chunk& chunk, RecordVisitor& visitor) {
  if (chunk.data == nullptr) return;
  const TagEntry* entry = FindTagEntry(chunk.tag);
  if (entry == nullptr) {
    // The chunk length includes the header, so the payload is the rest. The strict comparison also
    // keeps the unsigned subtraction from wrapping; a raw chunk with a bare header yields no call.
    if (ClassOfTag(chunk.tag) == TagClass::Raw && chunk.length > CHUNK_HEADER_SIZE) {
      visitor.Bytes("Bytes", static_cast<const uint8_t*>(chunk.data),
                    chunk.length - CHUNK_HEADER_SIZE);
    }
    return;
  }
  for (uint8_t i = 0; i < entry->kind->fieldCount; ++i) {
    VisitField(chunk.data, entry->kind->fields[i], *entry, visitor);
  }
}
