/* Reading one map block (amount, file name, options, scales, offsets and
 * tints of a texture map) into a MapRecord, and the percentage blocks. */
#include <cstddef>
#include <iterator>

#include "materials/entry_reader.h"
#include "materials/material_tags.h"
#include "materials/reader_support.h"
#include "toolkit/codec/codec.h"
#include "toolkit/codec/records.h"
#include "toolkit/errors.h"

namespace {

bool Has(uint16_t word, uint16_t bits) {
  return (word & bits) == bits;
}

int32_t TintMode(uint16_t w) {
  if (Has(w, 0x0080)) return Has(w, 0x0040) ? 3 : 2;
  if (Has(w, 0x0200)) return 4;
  if (Has(w, 0x0040)) return 1;
  return 0;
}

void ApplyOptionWord(uint16_t w, MapRecord* map) {
  map->tiling = !Has(w, 0x0001) ? 1 : (Has(w, 0x0010) ? 2 : 3);
  map->ignoreAlpha = Has(w, 0x0100);
  map->summedArea = Has(w, 0x0020) ? 1 : 0;
  map->mirror = Has(w, 0x0002);
  map->negative = Has(w, 0x0008);
  map->tintMode = TintMode(w);
}

void ReadFloat(Chunk* child, float& field, ValueSource& values) {
  if (auto* d = ValueOf<FloatData>(child, values)) field = d->Value;
}

void ReadTint(Chunk* child, float (&field)[3], ValueSource& values) {
  if (auto* d = ValueOf<ByteTripleData>(child, values)) StoreByteColour(d, field);
}

// What a map block's child is, found by one table load rather than a
// comparison tree; `index` is its row in kMapReals or kMapTints.
enum class MapValue : uint8_t { Skip, Amount, AmountFraction, FileName, Options, Real, Tint };
struct MapAction {
  MapValue kind;
  uint8_t index;
};

// Every tag a map block reads but the amounts lies in this span.
constexpr uint32_t kFirstMapTag = 0xA300;
constexpr uint32_t kMapTagSpan = 0x70;
struct MapActionTable {
  MapAction action[kMapTagSpan];
};

constexpr MapActionTable MakeMapActionTable() {
  MapActionTable table{};
  table.action[0xA300 - kFirstMapTag] = {MapValue::FileName, 0};
  table.action[0xA351 - kFirstMapTag] = {MapValue::Options, 0};
  for (std::size_t i = 0; i < std::size(kMapRealTags); ++i) {
    table.action[kMapRealTags[i] - kFirstMapTag] = {MapValue::Real, static_cast<uint8_t>(i)};
  }
  for (std::size_t i = 0; i < std::size(kMapTintTags); ++i) {
    table.action[kMapTintTags[i] - kFirstMapTag] = {MapValue::Tint, static_cast<uint8_t>(i)};
  }
  return table;
}

constexpr MapActionTable kMapActions = MakeMapActionTable();

MapAction MapActionOf(uint32_t tag) {
  const uint32_t place = tag - kFirstMapTag;  // wraps for tags below the span
  if (place < kMapTagSpan) return kMapActions.action[place];
  if (tag == 0x0030) return {MapValue::Amount, 0};
  if (tag == 0x0031) return {MapValue::AmountFraction, 0};
  return {MapValue::Skip, 0};
}

// Unknown tags inside a map block are skipped, 0xA252 among them.
void ApplyMapChild(Chunk* child, MapRecord* map, ValueSource& values) {
  const MapAction action = MapActionOf(child->tag);
  switch (action.kind) {
    case MapValue::Amount:
      if (auto* d = ValueOf<Word16Data>(child, values)) map->amount = IntegerPercentage(d->Value);
      return;
    case MapValue::AmountFraction:
      return ReadFloat(child, map->amount, values);
    case MapValue::FileName:
      // Decoding admits 16 characters, the field holds 15: longer names are cut.
      return ReadTextField(child, values, kMapNameChars, map->fileName, sizeof map->fileName);
    case MapValue::Options:
      if (auto* d = ValueOf<Word16Data>(child, values)) ApplyOptionWord(d->Value, map);
      return;
    case MapValue::Real:
      return ReadFloat(child, map->*kMapReals[action.index], values);
    case MapValue::Tint:
      return ReadTint(child, map->*kMapTints[action.index], values);
    case MapValue::Skip:
      return;
  }
}

}  // namespace

// Ending a single chunk's read releases only its own record; a chunk with
// children takes the whole walk.
void ReadMapBlockChildren(Chunk* block, MapRecord* map, ValueSource& values) {
  for (Chunk* child = block->firstChild; child != nullptr; child = child->next) {
    ApplyMapChild(child, map, values);
    if (child->data != nullptr || child->firstChild != nullptr) ReleaseReadRecords(child);
  }
}

void ReadMapBlock(Chunk* block, MapRecord* map) {
  if (block == nullptr || map == nullptr) {
    PushError(ERR_INVALID_ARG);
    return;
  }
  ValueSource values;
  StartValueSource(values, *block);
  ReadMapBlockChildren(block, map, values);
  SyncValueSourceFile(values);
}

float ReadPercentage(Chunk* block) {
  if (block == nullptr) return 0.0f;
  ValueSource values;
  StartValueSource(values, *block);
  const float value = ReadPercentageFrom(block, values);
  SyncValueSourceFile(values);
  return value;
}

// Deep searches, so the integer form wins wherever the two stand.
float ReadPercentageSearched(Chunk* block, ValueSource& values) {
  Chunk* whole = nullptr;
  Chunk* fraction = nullptr;
  FindFirstOfTwo(block, 0x0030, 0x0031, true, &whole, &fraction);
  if (whole != nullptr) {
    auto* d = ValueOf<Word16Data>(whole, values);
    return d != nullptr ? IntegerPercentage(d->Value) : 0.0f;
  }
  if (fraction != nullptr) {
    auto* d = ValueOf<FloatData>(fraction, values);
    return d != nullptr ? d->Value : 0.0f;
  }
  return 0.0f;
}
