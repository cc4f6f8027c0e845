/* Reading one map block (amount, file name, options, scales, offsets and
 * tints of a texture map) into a MapRecord, and the percentage blocks. */
#include "materials/entry_reader.h"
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

// Unknown tags inside a map block are skipped, 0xA252 among them.
void ApplyMapChild(Chunk* child, MapRecord* map, ValueSource& values) {
  switch (child->tag) {
    case 0x0030:
      if (auto* d = ValueOf<Word16Data>(child, values)) map->amount = IntegerPercentage(d->Value);
      return;
    case 0x0031:
      return ReadFloat(child, map->amount, values);
    case 0xA300:
      // Decoding admits 16 characters, the field holds 15: longer names are cut.
      return ReadTextField(child, values, kMapNameChars, map->fileName, sizeof map->fileName);
    case 0xA351:
      if (auto* d = ValueOf<Word16Data>(child, values)) ApplyOptionWord(d->Value, map);
      return;
    case 0xA353:
      return ReadFloat(child, map->blur, values);
    case 0xA354:
      return ReadFloat(child, map->uScale, values);
    case 0xA356:
      return ReadFloat(child, map->vScale, values);
    case 0xA358:
      return ReadFloat(child, map->uOffset, values);
    case 0xA35A:
      return ReadFloat(child, map->vOffset, values);
    case 0xA35C:
      return ReadFloat(child, map->rotation, values);
    case 0xA360:
      return ReadTint(child, map->tintColor1, values);
    case 0xA362:
      return ReadTint(child, map->tintColor2, values);
    case 0xA364:
      return ReadTint(child, map->redTint, values);
    case 0xA366:
      return ReadTint(child, map->greenTint, values);
    case 0xA368:
      return ReadTint(child, map->blueTint, values);
    default:
      return;
  }
}

}  // namespace

// Ending a single chunk's read releases only its own record; a chunk with
// children takes the whole walk.
bool ReadMapBlockChildren(Chunk* block, MapRecord* map, ValueSource& values) {
  bool plain = true;
  for (Chunk* child = block->firstChild; child != nullptr; child = child->next) {
    ApplyMapChild(child, map, values);
    if (child->data != nullptr || child->firstChild != nullptr) {
      ReleaseReadRecords(child);
      plain = false;
    }
  }
  return plain;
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
