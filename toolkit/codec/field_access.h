// Reading and writing the fields of a record through its field description
// (registry.h). All access goes through memcpy at the described offset, so
// one generic routine serves every record type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "toolkit/codec/registry.h"

inline unsigned char* FieldAt(void* record, std::size_t offset) {
  return static_cast<unsigned char*>(record) + offset;
}
inline const unsigned char* FieldAt(const void* record, std::size_t offset) {
  return static_cast<const unsigned char*>(record) + offset;
}

template <typename T>
T LoadField(const void* record, std::size_t offset) {
  T value;
  std::memcpy(&value, FieldAt(record, offset), sizeof value);
  return value;
}

template <typename T>
void StoreField(void* record, std::size_t offset, T value) {
  std::memcpy(FieldAt(record, offset), &value, sizeof value);
}

// Owned pointers: the i-th text of a text field, or the array or buffer of
// a list or blob field.
inline std::size_t PointerOffset(const FieldLayout& field, uint32_t index) {
  return field.offset + index * sizeof(void*);
}
inline void* LoadPointer(const void* record, std::size_t offset) {
  return LoadField<void*>(record, offset);
}
inline void StorePointer(void* record, std::size_t offset, void* pointer) {
  StoreField<void*>(record, offset, pointer);
}

// Element count of a list (16-bit Count) or blob (32-bit ByteCount).
inline uint32_t LoadCount(const void* record, const FieldLayout& field) {
  if (field.type == FieldType::Blob) return LoadField<uint32_t>(record, field.countOffset);
  return LoadField<uint16_t>(record, field.countOffset);
}
inline void StoreCount(void* record, const FieldLayout& field, uint32_t count) {
  if (field.type == FieldType::Blob) {
    StoreField<uint32_t>(record, field.countOffset, count);
  } else {
    StoreField<uint16_t>(record, field.countOffset, static_cast<uint16_t>(count));
  }
}

// Bytes of one element of a list or blob field.
inline std::size_t ArrayElementSize(const FieldLayout& field) {
  return field.type == FieldType::Blob ? 1 : ElementSize(field.element);
}

// Stores `count` little-endian values of `width` bytes each (1, 2 or 4); a
// value keeps its bits whatever its signedness, as the typed readers give
// them.
inline void StoreLittleValues(void* record, std::size_t offset, const uint8_t* bytes,
                              std::size_t width, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i, bytes += width, offset += width) {
    uint32_t value = 0;
    for (std::size_t b = width; b-- > 0;) value = (value << 8) | bytes[b];
    if (width == 1) {
      StoreField(record, offset, static_cast<uint8_t>(value));
    } else if (width == 2) {
      StoreField(record, offset, static_cast<uint16_t>(value));
    } else {
      StoreField(record, offset, value);
    }
  }
}

// The one rule of a scalar field: its file bytes become its values at its
// offset in the record. Every path that decodes one (a field read from the
// file, a record of numbers read whole, a record taken from a file image)
// stores it through here.
inline void StoreScalarField(void* record, const FieldLayout& field, const uint8_t* bytes) {
  StoreLittleValues(record, field.offset, bytes, ScalarWidth(field.type), field.repeat);
}

// A record of numbers only (TagEntry::scalarBytes) from its file bytes.
inline void StoreScalarFields(const RecordLayout& kind, const uint8_t* bytes, void* record) {
  for (uint8_t i = 0; i < kind.fieldCount; ++i) {
    StoreScalarField(record, kind.fields[i], bytes);
    bytes += ScalarFieldBytes(kind.fields[i]);
  }
}

// StoreScalarFields for a record type known when compiled: each field's
// place, width and count are constants, so the stores unroll.
constexpr std::size_t ScalarFileOffset(const RecordLayout& kind, std::size_t field) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < field; ++i) at += ScalarFieldBytes(kind.fields[i]);
  return at;
}
template <const RecordLayout* Kind>
inline void StoreScalarFieldsOf(const uint8_t* bytes, void* record) {
  [&]<std::size_t... Field>(std::index_sequence<Field...>) {
    (StoreScalarField(record, Kind->fields[Field], bytes + ScalarFileOffset(*Kind, Field)), ...);
  }
  (std::make_index_sequence<Kind->fieldCount>{});
}
