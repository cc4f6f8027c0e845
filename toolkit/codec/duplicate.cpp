// Deep copies of records. A copy is all or nothing: when memory runs out
// part-way, what was copied is released, ERR_NO_MEM is recorded and the
// target keeps no record, so no half-owned record is ever attached.
#include <cstring>

#include "toolkit/codec/codec.h"
#include "toolkit/codec/codec_internal.h"
#include "toolkit/codec/field_access.h"
#include "toolkit/codec/records.h"
#include "toolkit/codec/registry.h"
#include "toolkit/errors.h"
#include "toolkit/file_table.h"
#include "toolkit/limits.h"
#include "toolkit/memory.h"

namespace {

// A new block holding count elements of the source; a null source stays null.
bool CopyArray(const void* source, std::size_t count, std::size_t size, void** copy) {
  *copy = nullptr;
  if (source == nullptr) return true;
  *copy = ToolkitAllocZeroed(count, size);
  if (*copy == nullptr) return false;
  if (count != 0) std::memcpy(*copy, source, count * size);
  return true;
}

// The bool tells a null text, which copies as null and succeeds, from a failed duplication, which
// also leaves null.
bool CopyText(const char* source, void** copy) {
  *copy = nullptr;
  if (source == nullptr) return true;
  *copy = DuplicateString(source);
  return *copy != nullptr;
}

// The copied record first holds the source's pointers; they are cleared
// before anything is copied so that a release after a failure frees only
// the target's own blocks.
void DetachOwned(void* record, const FieldLayout& field) {
  switch (field.type) {
    case FieldType::Text:
    case FieldType::FixedText:
      // A field with repeat 6, as for six names in a row, has its pointers in consecutive
      // pointer-sized slots, so each one is cleared.
      for (uint32_t i = 0; i < field.repeat; ++i) {
        StorePointer(record, PointerOffset(field, i), nullptr);
      }
      break;
    case FieldType::Blob:
    case FieldType::List:
    case FieldType::LengthList:
      StorePointer(record, field.offset, nullptr);
      break;
    case FieldType::KeyTrack: {
      auto* track = static_cast<KeyTrackData*>(record);
      track->Keys = nullptr;
      track->Values = nullptr;
      break;
    }
    // Scalars own nothing and keep the values from the whole-record copy.
    default:
      break;
  }
}

// Each copy is stored in the target as soon as it exists, so a release after a later failure finds
// it. The entry is needed because the size of a key value belongs to the tag, not to the field.
bool CopyOwned(const void* source, void* target, const FieldLayout& field, const TagEntry& entry) {
  void* copy = nullptr;
  switch (field.type) {
    case FieldType::Text:
    case FieldType::FixedText:
      for (uint32_t i = 0; i < field.repeat; ++i) {
        std::size_t offset = PointerOffset(field, i);
        if (!CopyText(static_cast<const char*>(LoadPointer(source, offset)), &copy)) return false;
        StorePointer(target, offset, copy);
      }
      return true;
    case FieldType::Blob:
    case FieldType::List:
    case FieldType::LengthList:
      // The count is in elements: 5 words of 2 bytes copy 10 bytes, while a blob counts single
      // bytes.
      if (!CopyArray(LoadPointer(source, field.offset), LoadCount(source, field),
                     ArrayElementSize(field), &copy)) {
        return false;
      }
      StorePointer(target, field.offset, copy);
      return true;
    case FieldType::KeyTrack: {
      const auto* from = static_cast<const KeyTrackData*>(source);
      auto* to = static_cast<KeyTrackData*>(target);
      uint32_t keys = from->Track.KeyCount;
      if (!CopyArray(from->Keys, keys, sizeof(KeyInfo), &copy)) return false;
      to->Keys = static_cast<KeyInfo*>(copy);
      // With four floats per key, 10 keys copy 160 bytes. A track without values has a null array,
      // which stays null.
      if (!CopyArray(from->Values, keys, KeyValueSize(entry.keyValue), &copy)) return false;
      to->Values = copy;
      return true;
    }
    default:
      return true;
  }
}

bool DuplicateTyped(const TagEntry& entry, const void* source, void** copy) {
  const RecordLayout& kind = *entry.kind;
  void* target = ToolkitAllocZeroed(1, kind.size);
  *copy = target;
  if (target == nullptr) return false;
  std::memcpy(target, source, kind.size);
  for (uint8_t i = 0; i < kind.fieldCount; ++i) DetachOwned(target, kind.fields[i]);
  // This must stay a second loop: if the first field failed while a later one still held the
  // source's pointer, ReleaseRecord would free the source's block.
  for (uint8_t i = 0; i < kind.fieldCount; ++i) {
    if (!CopyOwned(source, target, kind.fields[i], entry)) {
      ReleaseRecord(entry.tag, target);
      *copy = nullptr;
      return false;
    }
  }
  return true;
}

}  // namespace

// For a record tag, source.data must not be null, as the record is read from it. Containers, and
// raw chunks no longer than their header, succeed with null data. On failure target->data is left
// as it was; on success it is overwritten without being released. The target's tag is not set
// here.
bool DuplicateRecord(const Chunk& source, Chunk* target) {
  void* copy = nullptr;
  bool copied = true;
  if (const TagEntry* entry = FindTagEntry(source.tag)) {
    copied = DuplicateTyped(*entry, source.data, &copy);
  } else if (ClassOfTag(source.tag) == TagClass::Raw && source.length > CHUNK_HEADER_SIZE) {
    copied = CopyArray(source.data, source.length - CHUNK_HEADER_SIZE, 1, &copy);
  }
  if (!copied) {
    PushError(ERR_NO_MEM);
    return false;
  }
  target->data = copy;
  return true;
}

// A target that already has data is left alone, so nothing it owns is lost. The result is dropped:
// a failure shows only as the recorded error and a target still without data.
void DuplicateChunkData(Chunk* source, Chunk* target) {
  if (source == nullptr || target == nullptr) return;
  if (source->data == nullptr || target->data != nullptr) return;
  DuplicateRecord(*source, target);
}
