// The canonical layout of a material entry, written from the record: the
// inverse of the entry reader's conversions, each checked against the
// reader's own conversion so that reading gives back the same bits.
#include "materials/entry_writer.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>

#include "materials/material_tags.h"
#include "materials/reader_support.h"
#include "materials/record_equality.h"
#include "toolkit/errors.h"
#include "toolkit/tags.h"

namespace {

// Tiling 1, 2, 3 and tint modes 0 to 4.
constexpr uint16_t kTilingBits[] = {0, kTiledBit | kDecalBit, kTiledBit};
// Indexed by tint mode. TintMode in the map block reader tests the tint bit first, so tint with
// alpha comes back as 3 and alpha alone as 1.
constexpr uint16_t kTintModeBits[] = {0, kAlphaBit, kTintBit, kTintBit | kAlphaBit, kRgbTintBit};

// Compares bits because == would call -0 and 0 equal, and would find a NaN different from itself.
bool SameBits(float a, float b) {
  return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

bool SameColour(const float (&a)[3], const float (&b)[3]) {
  return SameBits(a[0], b[0]) && SameBits(a[1], b[1]) && SameBits(a[2], b[2]);
}

// Built once, on the first call. The test for a needed block and the skipping of single values in
// WriteMapBlock both compare with this record, so they agree on what counts as default.
const MapRecord& DefaultMap() {
  static const MapRecord map = [] {
    MapRecord record{};
    InitMapRecord(&record);
    return record;
  }();
  return map;
}

// Looks at no more than `chars` characters. A result equal to `chars` means no terminator was
// found there, which FindUnwritableField uses to detect an unterminated name.
std::size_t TextLength(const char* field, std::size_t chars) {
  const void* zero = std::memchr(field, 0, chars);
  return zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - field) : chars;
}

void WriteByteColourChunk(ChunkWriter* w, uint32_t tag, const float (&colour)[3]) {
  uint8_t bytes[3];
  ByteColourOf(colour, bytes);
  WriteDataChunk(w, tag, bytes, sizeof bytes);
}

void WritePercentage(ChunkWriter* w, float value) {
  uint16_t word = 0;
  if (IntegerPercentOf(value, &word)) {
    BeginChunk(w, kIntegerPercentTag);
    WriteU16(w, word);
  } else {
    BeginChunk(w, kFloatPercentTag);
    WriteF32(w, value);
  }
  EndChunk(w);
}

void WriteBlock(ChunkWriter* w, uint32_t tag, void (*body)(ChunkWriter*, float), float value) {
  BeginChunk(w, tag);
  body(w, value);
  EndChunk(w);
}

// File name and amount are written even when they are default; the other values only when they
// differ. The results of the exactness checks are ignored here, so a value that does not fit is
// written as its nearest or partial form.
void WriteMapBlock(ChunkWriter* w, uint32_t tag, const MapRecord& map) {
  const MapRecord& d = DefaultMap();
  BeginChunk(w, tag);
  BeginChunk(w, kMapFileNameTag);
  WriteString(w, map.fileName, TextLength(map.fileName, kWritableMapNameChars));
  EndChunk(w);
  WritePercentage(w, map.amount);
  uint16_t word = 0;
  MapOptionWordOf(map, &word);
  // Word 0 means tiling 1, tint mode 0 and all flags off.
  if (word != 0) {
    BeginChunk(w, kMapOptionsTag);
    WriteU16(w, word);
    EndChunk(w);
  }
  for (std::size_t i = 0; i < std::size(kMapReals); ++i) {
    if (SameBits(map.*kMapReals[i], d.*kMapReals[i])) continue;
    BeginChunk(w, kMapRealTags[i]);
    WriteF32(w, map.*kMapReals[i]);
    EndChunk(w);
  }
  for (std::size_t i = 0; i < std::size(kMapTints); ++i) {
    if (!SameColour(map.*kMapTints[i], d.*kMapTints[i])) {
      WriteByteColourChunk(w, kMapTintTags[i], map.*kMapTints[i]);
    }
  }
  EndChunk(w);
}

// Whether the block holds anything: the procedural data stands beside it.
bool MapBlockNeeded(const MapRecord& map) {
  // The procedural data is cleared in a copy, so a map that differs from the default only by that
  // data gets no block, just its data chunk from WriteMap.
  MapRecord plain = map;
  plain.extraData = nullptr;
  plain.extraDataSize = 0;
  return !IsDefaultMapRecord(plain);
}

void WriteMap(ChunkWriter* w, const MapTags& tags, const MapRecord& map) {
  if (MapBlockNeeded(map)) WriteMapBlock(w, tags.blockTag, map);
  if (map.extraData != nullptr && map.extraDataSize > 0 && tags.proceduralTag != kNoTag) {
    WriteDataChunk(w, tags.proceduralTag, map.extraData, map.extraDataSize);
  }
}

void WriteAutoReflection(ChunkWriter* w, const MaterialRecord& r) {
  // The two flags share one word, and ReadAutoReflection tests each by its own bits. The order of
  // word, size and frame step must match the fields it takes.
  const uint16_t bits =
      static_cast<uint16_t>((r.autoReflectionFrameFlag ? kReflectionFrameBits : 0) |
                            (r.autoReflectionMirror ? kReflectionMirrorBits : 0));
  BeginChunk(w, kAutoReflectionTag);
  WriteU8(w, 0);
  WriteU8(w, 0);
  WriteU16(w, bits);
  WriteU32(w, static_cast<uint32_t>(r.autoReflectionSize));
  WriteU32(w, static_cast<uint32_t>(r.autoReflectionFrameStep));
  EndChunk(w);
}

void WriteSettings(ChunkWriter* w, const MaterialRecord& r) {
  BeginChunk(w, MATERIAL_NAME);
  // One character less than the field, so the terminator still fits when the name is read back.
  WriteString(w, r.name, TextLength(r.name, kMaterialNameSize - 1));
  EndChunk(w);
  for (const ColourTag& colour : kColourTags) {
    BeginChunk(w, colour.tag);
    WriteByteColourChunk(w, kByteColourTag, r.*colour.field);
    EndChunk(w);
  }
  for (const PercentTag& percent : kPercentTags) {
    WriteBlock(w, percent.tag, WritePercentage, r.*percent.field);
  }
  BeginChunk(w, kShadingTag);
  // The reader casts the word back to int16_t, so -1 goes out as 0xFFFF and returns as -1. Values
  // outside that range lose their upper bits; FindUnwritableField reports them.
  WriteU16(w, static_cast<uint16_t>(r.shading));
  EndChunk(w);
  BeginChunk(w, kWireSizeTag);
  WriteF32(w, r.wireSize);
  EndChunk(w);
  // A flag's chunk is empty: its presence alone makes the reader set the field, so a false flag
  // must write nothing.
  for (const FlagTag& flag : kFlagTags) {
    if (r.*flag.field) WriteEmptyChunk(w, flag.tag);
  }
}

// Matters only while autoReflection is off: no chunk is then written, so any value other than
// these defaults would be lost. `field` receives the first such name, or null.
bool AutoReflectionFieldsDefault(const MaterialRecord& r, const char** field) {
  *field = !r.autoReflectionFrameFlag ? nullptr : "autoReflectionFrameFlag";
  if (*field == nullptr && r.autoReflectionMirror) *field = "autoReflectionMirror";
  if (*field == nullptr && r.autoReflectionSize != 100) *field = "autoReflectionSize";
  if (*field == nullptr && r.autoReflectionFrameStep != 1) *field = "autoReflectionFrameStep";
  return *field == nullptr;
}

const char* UnwritableMapField(const MapRecord& map, bool hasProcedural) {
  uint16_t word = 0;
  if (!MapOptionWordOf(map, &word)) {
    if (map.tiling < 1 || map.tiling > 3) return "tiling";
    if (map.summedArea != 0 && map.summedArea != 1) return "summedArea";
    // The word check failed while tiling and summed area are in range, so only the tint mode is
    // left as the cause.
    return "tintMode";
  }
  // Must stay in the order of kMapTints, whose index picks the name.
  const char* const tintNames[] = {"tintColor1", "tintColor2", "redTint", "greenTint", "blueTint"};
  for (std::size_t i = 0; i < std::size(kMapTints); ++i) {
    uint8_t bytes[3];
    if (!ByteColourOf(map.*kMapTints[i], bytes)) return tintNames[i];
  }
  if (TextLength(map.fileName, kMapFileNameSize) > kWritableMapNameChars) return "fileName";
  // Procedural data needs a buffer, a size above zero and a map with a tag for it. Having only
  // some of these is reported, since WriteMap would write no data chunk.
  const bool some = map.extraData != nullptr || map.extraDataSize != 0;
  if (some && (!hasProcedural || map.extraData == nullptr || map.extraDataSize == 0)) {
    return "extraData";
  }
  return nullptr;
}

}  // namespace

bool ByteColourOf(const float (&colour)[3], uint8_t (&bytes)[3]) {
  bool exact = true;
  for (int i = 0; i < 3; ++i) {
    const float v = colour[i];
    // NaN becomes 0 and the rest is clamped before rounding, so the result always fits a byte.
    const float scaled = std::isnan(v) ? 0.0f : std::fmin(std::fmax(v * 255.0f, 0.0f), 255.0f);
    bytes[i] = static_cast<uint8_t>(std::lround(scaled));
  }
  // Exactness is judged by the reader's own conversion. For 0.5 the scaled 127.5 rounds to byte
  // 128, which reads back as about 0.50196, so the result is false although the bytes are filled.
  ByteTripleData triple{};
  std::memcpy(triple.Values, bytes, sizeof bytes);
  float back[3];
  StoreByteColour(&triple, back);
  for (int i = 0; i < 3; ++i) exact = exact && SameBits(back[i], colour[i]);
  return exact;
}

bool IntegerPercentOf(float value, uint16_t* word) {
  // NaN would pass both range comparisons below and reach the integer cast, which is undefined for
  // it.
  if (!std::isfinite(value)) return false;
  const double scaled = std::round(static_cast<double>(value) * 100.0);
  if (scaled < -32768.0 || scaled > 32767.0) return false;
  // Negative percentages are kept in two's complement: -0.25 scales to -25 and becomes 0xFFE7.
  const auto candidate = static_cast<uint16_t>(static_cast<int16_t>(scaled));
  if (!SameBits(IntegerPercentage(candidate), value)) return false;
  *word = candidate;
  return true;
}

// Inverse of ApplyOptionWord. Tiling 3 with tint mode 2 and mirror gives the tiled, tint and
// mirror bits. A value out of range adds no bits, but the word is still stored.
bool MapOptionWordOf(const MapRecord& map, uint16_t* word) {
  bool valid = true;
  uint16_t w = 0;
  if (map.tiling >= 1 && map.tiling <= 3) {
    w |= kTilingBits[map.tiling - 1];
  } else {
    valid = false;
  }
  if (map.tintMode >= 0 && map.tintMode <= 4) {
    w |= kTintModeBits[map.tintMode];
  } else {
    valid = false;
  }
  if (map.summedArea == 1) w |= kSummedAreaBit;
  valid = valid && (map.summedArea == 0 || map.summedArea == 1);
  if (map.ignoreAlpha) w |= kIgnoreAlphaBit;
  if (map.mirror) w |= kMirrorBit;
  if (map.negative) w |= kNegativeBit;
  *word = w;
  return valid;
}

bool IsDefaultMapRecord(const MapRecord& map) {
  return SameMapRecord(map, DefaultMap());
}

// A field name, once set, stops the later checks. Percentages and wire size are not checked,
// because their float chunks keep any value.
bool FindUnwritableField(const MaterialRecord& r, UnwritableField* found) {
  *found = {-1, nullptr};
  const char* const colourNames[] = {"ambient", "diffuse", "specular"};
  for (std::size_t i = 0; i < std::size(kColourTags) && found->field == nullptr; ++i) {
    uint8_t bytes[3];
    if (!ByteColourOf(r.*kColourTags[i].field, bytes)) found->field = colourNames[i];
  }
  if (found->field == nullptr && (r.shading < -32768 || r.shading > 32767)) {
    found->field = "shading";
  }
  // ReadSetting turns a wire frame chunk into shading 0 and does not set this field.
  if (found->field == nullptr && r.wireFrame) found->field = "wireFrame";
  if (found->field == nullptr && TextLength(r.name, kMaterialNameSize) == kMaterialNameSize) {
    found->field = "name";
  }
  if (found->field == nullptr && !r.autoReflection) {
    AutoReflectionFieldsDefault(r, &found->field);
  }
  for (std::size_t i = 0; i < std::size(kMapTags) && found->field == nullptr; ++i) {
    found->field = UnwritableMapField(r.*kMapTags[i].map, kMapTags[i].proceduralTag != kNoTag);
    if (found->field != nullptr) found->map = static_cast<int>(i);
  }
  return found->field != nullptr;
}

// Does not check whether the record can be written exactly; a caller that needs that asks
// FindUnwritableField first.
void WriteMaterialEntry(ChunkWriter* writer, const MaterialRecord* record) {
  if (writer == nullptr || record == nullptr) {
    PushError(ERR_INVALID_ARG);
    return;
  }
  const MaterialRecord& r = *record;
  BeginChunk(writer, MATERIAL_ENTRY);
  WriteSettings(writer, r);
  for (const MapTags& tags : kMapTags) {
    WriteMap(writer, tags, r.*tags.map);
    if (tags.map == &MaterialRecord::reflectionMap && r.autoReflection) {
      WriteAutoReflection(writer, r);
    }
  }
  EndChunk(writer);
}
