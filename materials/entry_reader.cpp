/* Reading one MATERIAL_ENTRY chunk into a MaterialRecord: each direct child
 * is dispatched on its tag and its values read where it stands, into
 * scratch; what the child held decoded is released afterwards, so the
 * database's tree keeps no decoded records, as if each child had been read
 * from a private copy. The first unlisted tag stops the read. */
#include "materials/entry_reader.h"

#include <bit>
#include <cstring>
#include <iterator>

#include "materials/material_tags.h"
#include "materials/reader_support.h"
#include "toolkit/codec/codec.h"
#include "toolkit/codec/records.h"
#include "toolkit/codec/registry_table.h"
#include "toolkit/errors.h"
#include "toolkit/file_table.h"
#include "toolkit/memory.h"
#include "toolkit/tags.h"

namespace {

enum class Next { Continue, Stop };

// A block whose one child is a single chunk, and no record held by either.
Chunk* SoleLeafOf(Chunk* block) {
  Chunk* only = block->firstChild;
  if (block->data != nullptr || only == nullptr || only->next != nullptr ||
      only->firstChild != nullptr || only->data != nullptr) {
    return nullptr;
  }
  return only;
}

// The byte colour 0x0011 is required; an alternative 0x0012 replaces it.
Next ReadColour(Chunk* block, float (&colour)[3], ValueSource& values) {
  // Most blocks hold their byte colour alone; values of numbers attach nothing.
  if (Chunk* only = SoleLeafOf(block); only != nullptr && only->tag == kByteColourTag) {
    if (auto* d = values.ValueOf<kByteColourTag>(only)) StoreByteColour(d, colour);
    return Next::Continue;
  }
  Chunk* main = nullptr;
  Chunk* alternative = nullptr;
  FindFirstOfTwo(block, kByteColourTag, kAlternativeColourTag, false, &main, &alternative);
  if (main == nullptr) {
    PushError(ERR_UNFOUND_CHUNK);
    return Next::Stop;
  }
  if (auto* d = values.ValueOf<kByteColourTag>(main)) StoreByteColour(d, colour);
  if (alternative != nullptr) {
    if (auto* d = values.ValueOf<kAlternativeColourTag>(alternative)) StoreByteColour(d, colour);
  }
  return Next::Continue;
}

// The bytes the map takes: those of a record read from the file, which is
// released right after; a copy of those of a record made in memory, which
// stays with its tree. Stop when that copy cannot be made.
Next TakeBytes(const Chunk& chunk, BlobData* d, uint8_t** bytes) {
  *bytes = d->Bytes;
  if (chunk.readSlot != NO_FILE_SLOT || d->Bytes == nullptr) {
    d->Bytes = nullptr;
    return Next::Continue;
  }
  *bytes = static_cast<uint8_t*>(ToolkitAlloc(d->ByteCount));
  if (*bytes == nullptr) {
    PushError(ERR_NO_MEM);
    return Next::Stop;
  }
  std::memcpy(*bytes, d->Bytes, d->ByteCount);
  return Next::Continue;
}

constexpr bool ProceduralDataIsBlob() {
  for (const MapTags& m : kMapTags) {
    if (m.proceduralTag != kNoTag && !IsRecordOf<BlobData>(m.proceduralTag)) return false;
  }
  return true;
}
static_assert(ProceduralDataIsBlob());

// The map record owns the buffer from here on.
Next TakeProceduralData(Chunk* chunk, MapRecord& map, ValueSource& values) {
  auto* d = values.Decode<BlobData>(chunk);
  if (d == nullptr) return Next::Continue;
  uint8_t* bytes = nullptr;
  if (TakeBytes(*chunk, d, &bytes) == Next::Stop) return Next::Stop;
  // A second data chunk for the same map replaces the first, which would
  // otherwise be lost with nobody to free it.
  ToolkitFree(map.extraData);
  map.extraData = bytes;
  map.extraDataSize = bytes != nullptr ? d->ByteCount : 0;
  return Next::Continue;
}

void ReadAutoReflection(Chunk* child, MaterialRecord* r, ValueSource& values) {
  auto* d = values.ValueOf<kAutoReflectionTag>(child);
  if (d == nullptr) return;
  r->autoReflection = true;
  r->autoReflectionFrameFlag = (d->Bits & kReflectionFrameBits) == kReflectionFrameBits;
  r->autoReflectionMirror = (d->Bits & kReflectionMirrorBits) == kReflectionMirrorBits;
  r->autoReflectionSize = static_cast<int32_t>(d->Number1);
  r->autoReflectionFrameStep = static_cast<int32_t>(d->Number2);
}

// A name whose read failed has no text; the earlier name stays. The name
// record that the index leaves attached is released here, as ending the
// read would, without the walk.
Next ReadName(Chunk* child, MaterialRecord* r, ValueSource& values) {
  if (child->firstChild != nullptr) {
    if (auto* d = values.ValueOf<MATERIAL_NAME>(child)) {
      CopyTextField(r->name, sizeof r->name, d->Text);
    }
    return Next::Continue;
  }
  if (child->data != nullptr) {
    CopyTextField(r->name, sizeof r->name, static_cast<const StringData*>(child->data)->Text);
    if (child->readSlot != NO_FILE_SLOT) ReleaseChunkData(child);
    return Next::Continue;
  }
  values.ReadTextField<MATERIAL_NAME>(child, r->name, sizeof r->name);
  return Next::Continue;
}

// Tags with a value of their own (Role::Setting).
Next ReadSetting(Chunk* child, MaterialRecord* r, ValueSource& values) {
  switch (child->tag) {
    case MATERIAL_NAME:
      return ReadName(child, r, values);
    case kWireFrameTag:
      r->shading = 0;
      break;
    case kWireSizeTag:
      if (auto* d = values.ValueOf<kWireSizeTag>(child)) r->wireSize = d->Value;
      break;
    case kNegateTransparencyTag:  // negates what was read so far; a later 0xA050 replaces it
      r->transparency = -r->transparency;
      break;
    case kShadingTag:
      if (auto* d = values.ValueOf<kShadingTag>(child)) r->shading = static_cast<int16_t>(d->Value);
      break;
    case kAutoReflectionTag:
      ReadAutoReflection(child, r, values);
      break;
    default:  // kIgnoredSettingTag and anything else the table calls a setting
      break;
  }
  return Next::Continue;
}

// What an entry's child is, found by one table load rather than a search of
// the tag tables above; `index` is the child's row in its table.
enum class Role : uint8_t { Unlisted, Setting, Flag, Percentage, Colour, MapBlock, Procedural };
struct Action {
  Role role;
  uint8_t index;
};

// Every tag an entry may hold lies in this span.
constexpr uint32_t kFirstTag = 0xA000;
constexpr uint32_t kTagSpan = 0x400;
struct ActionTable {
  Action action[kTagSpan];
};

template <typename Row, std::size_t N>
constexpr void Enter(ActionTable& table, const Row (&rows)[N], Role role) {
  for (std::size_t i = 0; i < N; ++i) {
    table.action[rows[i].tag - kFirstTag] = {role, static_cast<uint8_t>(i)};
  }
}

constexpr uint32_t kSettingTags[] = {MATERIAL_NAME,     kIgnoredSettingTag,     kWireFrameTag,
                                     kWireSizeTag,      kNegateTransparencyTag, kShadingTag,
                                     kAutoReflectionTag};

constexpr ActionTable MakeActionTable() {
  ActionTable table{};
  for (uint32_t tag : kSettingTags) table.action[tag - kFirstTag] = {Role::Setting, 0};
  Enter(table, kFlagTags, Role::Flag);
  Enter(table, kPercentTags, Role::Percentage);
  Enter(table, kColourTags, Role::Colour);
  for (std::size_t i = 0; i < sizeof kMapTags / sizeof kMapTags[0]; ++i) {
    table.action[kMapTags[i].blockTag - kFirstTag] = {Role::MapBlock, static_cast<uint8_t>(i)};
    if (kMapTags[i].proceduralTag != kNoTag) {
      table.action[kMapTags[i].proceduralTag - kFirstTag] = {Role::Procedural,
                                                             static_cast<uint8_t>(i)};
    }
  }
  return table;
}

constexpr ActionTable kActions = MakeActionTable();

Action ActionOf(uint32_t tag) {
  const uint32_t place = tag - kFirstTag;  // wraps for tags below the span
  return place < kTagSpan ? kActions.action[place] : Action{Role::Unlisted, 0};
}

// The record an entry is read into. Its maps are reached only through
// Map(), which keeps the rows it hands out, so that a kept record is
// defaulted again in exactly the maps that were written.
class EntryTarget {
 public:
  explicit EntryTarget(MaterialRecord* record) : record_(record) {}
  MaterialRecord* Record() const { return record_; }
  MapRecord& Map(std::size_t row) {
    mapsWritten_ = static_cast<uint16_t>(mapsWritten_ | (1u << row));
    return record_->*kMapTags[row].map;
  }
  uint16_t MapsWritten() const { return mapsWritten_; }

 private:
  MaterialRecord* record_;
  uint16_t mapsWritten_ = 0;
};
static_assert(std::size(kMapTags) <= 16, "EntryTarget keeps the rows in 16 bits");

Next ReadMapBlockOf(Chunk* block, MapRecord& map, ValueSource& values) {
  ReadMapBlockChildren(block, &map, values);
  if (block->tag == kBumpBlockTag) {
    Chunk* bump = FindInBlock(block, kBumpPercentTag);
    if (bump != nullptr) {
      if (auto* d = values.ValueOf<kBumpPercentTag>(bump)) map.amount = IntegerPercentage(d->Value);
    }
  }
  return Next::Continue;
}

// A percentage block of its one value chunk is the common shape.
Next ReadPercentageOf(Chunk* block, float& field, ValueSource& values) {
  Chunk* only = SoleLeafOf(block);
  field = only != nullptr ? ReadSolePercentage(only, values) : ReadPercentageFrom(block, values);
  return Next::Continue;
}

// Stop for unlisted tags and wherever the tables say so.
Next ReadEntryChild(Chunk* child, EntryTarget& target, ValueSource& values) {
  const Action action = ActionOf(child->tag);
  MaterialRecord* r = target.Record();
  switch (action.role) {
    case Role::Setting:
      return ReadSetting(child, r, values);
    case Role::Flag:
      r->*kFlagTags[action.index].field = true;
      return Next::Continue;
    case Role::Percentage:
      return ReadPercentageOf(child, r->*kPercentTags[action.index].field, values);
    case Role::Colour:
      return ReadColour(child, r->*kColourTags[action.index].field, values);
    case Role::MapBlock:
      return ReadMapBlockOf(child, target.Map(action.index), values);
    case Role::Procedural:
      return TakeProceduralData(child, target.Map(action.index), values);
    case Role::Unlisted:
      break;
  }
  PushError(ERR_INVALID_CHUNK);
  return Next::Stop;
}

// The children of `entry`, read into a defaulted record; the rows of the
// maps written.
uint16_t ReadEntryChildren(Chunk* entry, MaterialRecord* record) {
  EntryTarget target(record);
  ReadValuesOf(*entry, [&](ValueSource& values) {
    for (Chunk* child = entry->firstChild; child != nullptr; child = child->next) {
      const Next next = ReadEntryChild(child, target, values);
      EndChildRead(child);
      if (next == Next::Stop) break;
    }
  });
  return target.MapsWritten();
}

bool IsEntry(const Chunk* entry) {
  if (entry == nullptr) {
    PushError(ERR_INVALID_ARG);
    return false;
  }
  if (entry->tag != MATERIAL_ENTRY) {
    PushError(ERR_INVALID_CHUNK);
    return false;
  }
  return true;
}

// Only the maps the last read wrote differ from their defaults, so only
// they (and the fields outside the maps) are defaulted again.
void DefaultKeptRecord(KeptMaterialRecord& kept) {
  const MapRecord* written[std::size(kMapTags)];
  int count = 0;
  for (unsigned rows = kept.mapsWritten; rows != 0; rows &= rows - 1) {
    MapRecord& map = kept.record->*kMapTags[std::countr_zero(rows)].map;
    if (map.extraData != nullptr) ToolkitFree(map.extraData);
    written[count++] = &map;
  }
  DefaultRecordAgain(kept.record, written, count);
  kept.mapsWritten = 0;
}

}  // namespace

void ReadMaterialEntry(Chunk* entry, MaterialRecord** record) {
  if (record == nullptr) {
    PushError(ERR_INVALID_ARG);
    return;
  }
  if (!IsEntry(entry)) return;
  InitMaterialRecord(record);
  if (*record == nullptr) return;
  ReadEntryChildren(entry, *record);
}

void ReadMaterialEntryKept(Chunk* entry, KeptMaterialRecord& kept) {
  if (!IsEntry(entry)) return;
  if (kept.record == nullptr) {
    InitMaterialRecord(&kept.record);
    if (kept.record == nullptr) return;
  } else {
    DefaultKeptRecord(kept);
  }
  kept.mapsWritten = ReadEntryChildren(entry, kept.record);
}

void ReleaseKeptMaterialRecord(KeptMaterialRecord& kept) {
  FreeMaterialRecord(&kept.record);
  kept.mapsWritten = 0;
}
