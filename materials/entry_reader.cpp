/* Reading one MATERIAL_ENTRY chunk into a MaterialRecord: each direct child
 * is copied, dispatched on its tag and freed again, so the database's tree
 * keeps no decoded records. The first unlisted tag stops the read. */
#include "materials/entry_reader.h"

#include "materials/reader_support.h"
#include "toolkit/codec/codec.h"
#include "toolkit/codec/records.h"
#include "toolkit/errors.h"
#include "toolkit/memory.h"
#include "toolkit/tags.h"

namespace {

struct FlagTag {
  uint32_t tag;
  bool MaterialRecord::*field;
};
constexpr FlagTag kFlagTags[] = {
    {0xA080, &MaterialRecord::selfIlluminated}, {0xA081, &MaterialRecord::twoSided},
    {0xA083, &MaterialRecord::additive},        {0xA088, &MaterialRecord::faceMap},
    {0xA08C, &MaterialRecord::soften},          {0xA08E, &MaterialRecord::wireInUnits},
    {0xA240, &MaterialRecord::useFalloff},      {0xA250, &MaterialRecord::useReflectionBlur},
};

struct PercentTag {
  uint32_t tag;
  float MaterialRecord::*field;
};
constexpr PercentTag kPercentTags[] = {
    {0xA040, &MaterialRecord::shininess},      {0xA041, &MaterialRecord::shininessStrength},
    {0xA050, &MaterialRecord::transparency},   {0xA052, &MaterialRecord::falloff},
    {0xA053, &MaterialRecord::reflectionBlur}, {0xA084, &MaterialRecord::selfIllumination},
};

struct ColourTag {
  uint32_t tag;
  float (MaterialRecord::*field)[3];
};
constexpr ColourTag kColourTags[] = {
    {0xA010, &MaterialRecord::ambient},
    {0xA020, &MaterialRecord::diffuse},
    {0xA030, &MaterialRecord::specular},
};

constexpr uint32_t kNoTag = 0xFFFFFFFF;  // above every 16-bit tag

struct MapTags {
  MapRecord MaterialRecord::*map;
  uint32_t blockTag;
  uint32_t proceduralTag;
};
constexpr MapTags kMapTags[] = {
    {&MaterialRecord::texture1, 0xA200, 0xA320},
    {&MaterialRecord::texture1Mask, 0xA33E, 0xA32A},
    {&MaterialRecord::texture2, 0xA33A, 0xA321},
    {&MaterialRecord::texture2Mask, 0xA340, 0xA32C},
    {&MaterialRecord::opacityMap, 0xA210, 0xA322},
    {&MaterialRecord::opacityMask, 0xA342, 0xA32E},
    {&MaterialRecord::bumpMap, 0xA230, 0xA324},
    {&MaterialRecord::bumpMask, 0xA344, 0xA330},
    {&MaterialRecord::specularMap, 0xA204, 0xA325},
    {&MaterialRecord::specularMask, 0xA348, 0xA332},
    {&MaterialRecord::shininessMap, 0xA33C, 0xA326},
    {&MaterialRecord::shininessMask, 0xA346, 0xA334},
    {&MaterialRecord::selfIllumMap, 0xA33D, 0xA328},
    {&MaterialRecord::selfIllumMask, 0xA34A, 0xA336},
    {&MaterialRecord::reflectionMap, 0xA220, kNoTag},
    {&MaterialRecord::reflectionMask, 0xA34C, 0xA338},
};

constexpr uint32_t kBumpBlock = 0xA230;
constexpr uint32_t kBumpPercentage = 0xA252;

enum class Next { Continue, Stop };

Chunk* FindIn(Chunk* start, uint32_t tag) {
  Chunk* found = nullptr;
  FindChunk(start, tag, &found);
  return found;
}

// The byte colour 0x0011 is required; an alternative 0x0012 replaces it.
Next ReadColour(Chunk* block, float (&colour)[3]) {
  Chunk* main = FindIn(block, 0x0011);
  if (main == nullptr) {
    PushError(ERR_UNFOUND_CHUNK);
    return Next::Stop;
  }
  if (auto* d = static_cast<ByteTripleData*>(DecodeChunkData(main))) StoreByteColour(d, colour);
  if (Chunk* alternative = FindIn(block, 0x0012)) {
    if (auto* d = static_cast<ByteTripleData*>(DecodeChunkData(alternative))) {
      StoreByteColour(d, colour);
    }
  }
  return Next::Continue;
}

// The map record owns the buffer from here on; the copy must not free it.
void TakeProceduralData(Chunk* copy, MapRecord& map) {
  auto* d = static_cast<BlobData*>(DecodeChunkData(copy));
  if (d == nullptr) return;
  // A second data chunk for the same map replaces the first, which would
  // otherwise be lost with nobody to free it.
  ToolkitFree(map.extraData);
  map.extraData = d->Bytes;
  map.extraDataSize = d->Bytes != nullptr ? d->ByteCount : 0;
  d->Bytes = nullptr;
}

void ReadAutoReflection(Chunk* copy, MaterialRecord* r) {
  auto* d = static_cast<AutoReflectionData*>(DecodeChunkData(copy));
  if (d == nullptr) return;
  r->autoReflection = true;
  r->autoReflectionFrameFlag = (d->Bits & 0x0009) == 0x0009;
  r->autoReflectionMirror = (d->Bits & 0x0011) == 0x0011;
  r->autoReflectionSize = static_cast<int32_t>(d->Number1);
  r->autoReflectionFrameStep = static_cast<int32_t>(d->Number2);
}

// Tags with a value of their own; false when the tag is none of them.
bool ReadSetting(Chunk* copy, MaterialRecord* r) {
  switch (copy->tag) {
    case MATERIAL_NAME:
      // A name whose read failed has no text; the earlier name stays.
      if (auto* d = static_cast<StringData*>(DecodeChunkData(copy))) {
        CopyTextField(r->name, sizeof r->name, d->Text);
      }
      return true;
    case 0xA042:
      return true;
    case 0xA085:  // wire frame travels as shading mode 0
      r->shading = 0;
      return true;
    case 0xA087:
      if (auto* d = static_cast<FloatData*>(DecodeChunkData(copy))) r->wireSize = d->Value;
      return true;
    case 0xA08A:  // negates what was read so far; a later 0xA050 replaces it
      r->transparency = -r->transparency;
      return true;
    case 0xA100:
      if (auto* d = static_cast<Word16Data*>(DecodeChunkData(copy))) {
        r->shading = static_cast<int16_t>(d->Value);
      }
      return true;
    case 0xA310:
      ReadAutoReflection(copy, r);
      return true;
    default:
      return false;
  }
}

bool ReadFlagOrPercentage(Chunk* copy, MaterialRecord* r) {
  for (const FlagTag& f : kFlagTags) {
    if (f.tag != copy->tag) continue;
    r->*f.field = true;
    return true;
  }
  for (const PercentTag& p : kPercentTags) {
    if (p.tag != copy->tag) continue;
    r->*p.field = ReadPercentage(copy);
    return true;
  }
  return false;
}

// Colour blocks, map blocks and procedural data; Stop also for unlisted tags.
Next ReadBlock(Chunk* copy, MaterialRecord* r) {
  for (const ColourTag& c : kColourTags) {
    if (c.tag == copy->tag) return ReadColour(copy, r->*c.field);
  }
  for (const MapTags& m : kMapTags) {
    if (m.proceduralTag == copy->tag) {
      TakeProceduralData(copy, r->*m.map);
      return Next::Continue;
    }
    if (m.blockTag != copy->tag) continue;
    if (!ReadMapBlockChildren(copy, &(r->*m.map))) return Next::Stop;
    if (copy->tag == kBumpBlock) {
      if (Chunk* bump = FindIn(copy, kBumpPercentage)) {
        auto* d = static_cast<Word16Data*>(DecodeChunkData(bump));
        if (d != nullptr) r->bumpMap.amount = IntegerPercentage(d->Value);
      }
    }
    return Next::Continue;
  }
  PushError(ERR_INVALID_CHUNK);
  return Next::Stop;
}

Next ReadEntryChild(Chunk* copy, MaterialRecord* r) {
  if (ReadSetting(copy, r) || ReadFlagOrPercentage(copy, r)) return Next::Continue;
  return ReadBlock(copy, r);
}

}  // namespace

void ReadMaterialEntry(Chunk* entry, MaterialRecord** record) {
  if (entry == nullptr || record == nullptr) {
    PushError(ERR_INVALID_ARG);
    return;
  }
  if (entry->tag != MATERIAL_ENTRY) {
    PushError(ERR_INVALID_CHUNK);
    return;
  }
  InitMaterialRecord(record);
  if (*record == nullptr) return;
  for (Chunk* child = entry->firstChild; child != nullptr; child = child->next) {
    Chunk* copy = CopyChildChunk(child);
    if (copy == nullptr) return;
    const Next next = ReadEntryChild(copy, *record);
    FreeChunkTree(&copy);
    if (next == Next::Stop) return;
  }
}
