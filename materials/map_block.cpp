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
  if (Has(w, kTintBit)) return Has(w, kAlphaBit) ? 3 : 2;
  if (Has(w, kRgbTintBit)) return 4;
  if (Has(w, kAlphaBit)) return 1;
  return 0;
}

void ApplyOptionWord(uint16_t w, MapRecord* map) {
  map->tiling = !Has(w, kTiledBit) ? 1 : (Has(w, kDecalBit) ? 2 : 3);
  map->ignoreAlpha = Has(w, kIgnoreAlphaBit);
  map->summedArea = Has(w, kSummedAreaBit) ? 1 : 0;
  map->mirror = Has(w, kMirrorBit);
  map->negative = Has(w, kNegativeBit);
  map->tintMode = TintMode(w);
}

// What a map block's child is, found by one table load rather than a
// comparison tree; `index` is its row in kMapReals or kMapTints.
enum class MapValue : uint8_t { Skip, Amount, AmountFraction, FileName, Options, Real, Tint };
struct MapAction {
  MapValue kind;
  uint8_t index;
};

// Every tag a map block reads but the amounts lies in this span.
constexpr uint32_t kFirstMapTag = kMapFileNameTag;
constexpr uint32_t kMapTagSpan = 0x70;
struct MapActionTable {
  MapAction action[kMapTagSpan];
};

constexpr MapActionTable MakeMapActionTable() {
  MapActionTable table{};
  table.action[kMapFileNameTag - kFirstMapTag] = {MapValue::FileName, 0};
  table.action[kMapOptionsTag - kFirstMapTag] = {MapValue::Options, 0};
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
  if (tag == kIntegerPercentTag) return {MapValue::Amount, 0};
  if (tag == kFloatPercentTag) return {MapValue::AmountFraction, 0};
  return {MapValue::Skip, 0};
}

// Unknown tags inside a map block are skipped, the bump percentage among them.
void ApplyMapChild(Chunk* child, MapRecord* map, ValueSource& values) {
  const MapAction action = MapActionOf(child->tag);
  switch (action.kind) {
    case MapValue::Amount:
      if (auto* d = values.ValueOf<kIntegerPercentTag>(child)) {
        map->amount = IntegerPercentage(d->Value);
      }
      return;
    case MapValue::AmountFraction:
      if (auto* d = values.ValueOf<kFloatPercentTag>(child)) map->amount = d->Value;
      return;
    case MapValue::FileName:
      // Decoding admits more characters than the field holds: longer names are cut.
      return values.ReadTextField<kMapFileNameTag>(child, map->fileName, sizeof map->fileName);
    case MapValue::Options:
      if (auto* d = values.ValueOf<kMapOptionsTag>(child)) ApplyOptionWord(d->Value, map);
      return;
    case MapValue::Real:
      if (auto* d = values.ValueOf<kMapRealTags>(child)) map->*kMapReals[action.index] = d->Value;
      return;
    case MapValue::Tint:
      if (auto* d = values.ValueOf<kMapTintTags>(child)) {
        StoreByteColour(d, map->*kMapTints[action.index]);
      }
      return;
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
  ReadValuesOf(*block, [&](ValueSource& values) { ReadMapBlockChildren(block, map, values); });
}

float ReadPercentage(Chunk* block) {
  if (block == nullptr) return 0.0f;
  return ReadValuesOf(*block,
                      [&](ValueSource& values) { return ReadPercentageFrom(block, values); });
}

// Deep searches, so the integer form wins wherever the two stand.
float ReadPercentageSearched(Chunk* block, ValueSource& values) {
  Chunk* whole = nullptr;
  Chunk* fraction = nullptr;
  FindFirstOfTwo(block, kIntegerPercentTag, kFloatPercentTag, true, &whole, &fraction);
  if (whole != nullptr) return ReadSolePercentage(whole, values);
  if (fraction != nullptr) return ReadSolePercentage(fraction, values);
  return 0.0f;
}
