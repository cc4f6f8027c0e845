/* Reading one map block (amount, file name, options, scales, offsets and
 * tints of a texture map) into a MapRecord, and the percentage blocks. */
#include <iterator>

#include "materials/entry_reader.h"
#include "materials/reader_support.h"
#include "toolkit/codec/codec.h"
#include "toolkit/codec/records.h"
#include "toolkit/errors.h"

namespace {

struct FloatField {
  uint32_t tag;
  float MapRecord::*field;
};
constexpr FloatField kFloatFields[] = {
    {0xA353, &MapRecord::blur},    {0xA354, &MapRecord::uScale},  {0xA356, &MapRecord::vScale},
    {0xA358, &MapRecord::uOffset}, {0xA35A, &MapRecord::vOffset}, {0xA35C, &MapRecord::rotation},
};

struct ColourField {
  uint32_t tag;
  float (MapRecord::*field)[3];
};
constexpr ColourField kColourFields[] = {
    {0xA360, &MapRecord::tintColor1}, {0xA362, &MapRecord::tintColor2},
    {0xA364, &MapRecord::redTint},    {0xA366, &MapRecord::greenTint},
    {0xA368, &MapRecord::blueTint},
};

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

// The table-driven fields, found by the tag's place in its run of tags
// (0xA353 to 0xA35C, 0xA360 to 0xA368) rather than by a search of the rows.
void ApplyTableField(Chunk* child, MapRecord* map, ValueSource& values) {
  for (const FloatField& f : kFloatFields) {
    if (f.tag != child->tag) continue;
    if (auto* d = ValueOf<FloatData>(child, values)) map->*f.field = d->Value;
    return;
  }
  const uint32_t colour = (child->tag - 0xA360) / 2;  // wraps for tags below the run
  if (colour < std::size(kColourFields) && kColourFields[colour].tag == child->tag) {
    if (auto* d = ValueOf<ByteTripleData>(child, values)) {
      StoreByteColour(d, map->*kColourFields[colour].field);
    }
  }
}

// Unknown tags inside a map block are skipped, 0xA252 among them.
void ApplyMapChild(Chunk* child, MapRecord* map, ValueSource& values) {
  switch (child->tag) {
    case 0x0030:
      if (auto* d = ValueOf<Word16Data>(child, values)) map->amount = IntegerPercentage(d->Value);
      return;
    case 0x0031:
      if (auto* d = ValueOf<FloatData>(child, values)) map->amount = d->Value;
      return;
    case 0xA300:
      // Decoding admits 16 characters, the field holds 15: longer names are cut.
      if (auto* d = ValueOf<StringData>(child, values)) {
        CopyTextField(map->fileName, sizeof map->fileName, d->Text);
      }
      return;
    case 0xA351:
      if (auto* d = ValueOf<Word16Data>(child, values)) ApplyOptionWord(d->Value, map);
      return;
    default:
      ApplyTableField(child, map, values);
  }
}

}  // namespace

void ReadMapBlockChildren(Chunk* block, MapRecord* map, ValueSource& values) {
  for (Chunk* child = block->firstChild; child != nullptr; child = child->next) {
    ApplyMapChild(child, map, values);
    EndChildRead(child);
  }
}

void ReadMapBlock(Chunk* block, MapRecord* map) {
  if (block == nullptr || map == nullptr) {
    PushError(ERR_INVALID_ARG);
    return;
  }
  ValueSource values;
  AimValueSource(values, *block);
  ReadMapBlockChildren(block, map, values);
  SettleValueSource(values);
}

float ReadPercentage(Chunk* block) {
  if (block == nullptr) return 0.0f;
  ValueSource values;
  AimValueSource(values, *block);
  const float value = ReadPercentageFrom(block, values);
  SettleValueSource(values);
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
