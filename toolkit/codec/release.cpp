// Releasing records: everything a record owns, then the record itself.
// Owned fields may be null (a failed read, an empty list, a blob whose
// bytes were taken over), so release is safe on any record this codec made.
#include "toolkit/codec/codec.h"
#include "toolkit/codec/codec_internal.h"
#include "toolkit/codec/field_access.h"
#include "toolkit/codec/records.h"
#include "toolkit/codec/registry.h"
#include "toolkit/file_table.h"
#include "toolkit/memory.h"

namespace {

// A text right behind its record shares the record's block (decode.cpp
// reads short texts so) and goes with it.
void ReleaseOwnedField(void* record, const RecordLayout& kind, const FieldLayout& field) {
  switch (field.type) {
    case FieldType::Text:
    case FieldType::FixedText:
      for (uint32_t i = 0; i < field.repeat; ++i) {
        void* text = LoadPointer(record, PointerOffset(field, i));
        if (text != FieldAt(record, kind.size)) ToolkitFree(text);
      }
      break;
    case FieldType::Blob:
    case FieldType::List:
    case FieldType::LengthList:
      ToolkitFree(LoadPointer(record, field.offset));
      break;
    case FieldType::KeyTrack: {
      auto* track = static_cast<KeyTrackData*>(record);
      ToolkitFree(track->Keys);
      ToolkitFree(track->Values);
      break;
    }
    default:
      break;
  }
}

// A record of one text (a name, a map's file name) is most of what a closing
// tree releases: its field is let go straight, as the loop over fields would.
void ReleaseOwnedFields(void* record, const RecordLayout& kind) {
  if (kind.fieldCount == 1 && kind.fields[0].type == FieldType::Text &&
      kind.fields[0].repeat == 1) {
    void* text = LoadPointer(record, kind.fields[0].offset);
    if (text != FieldAt(record, kind.size)) ToolkitFree(text);
    return;
  }
  for (uint8_t i = 0; i < kind.fieldCount; ++i) ReleaseOwnedField(record, kind, kind.fields[i]);
}

}  // namespace

void ReleaseRecord(uint32_t tag, void* record) {
  if (record == nullptr) return;
  if (const TagEntry* entry = FindTagEntry(tag)) ReleaseOwnedFields(record, *entry->kind);
  ToolkitFree(record);
}

void ReleaseChunkData(Chunk* chunk) {
  if (chunk == nullptr || chunk->data == nullptr) return;
  ReleaseRecord(chunk->tag, chunk->data);
  chunk->data = nullptr;
}

void ReleaseFileChunkData(Chunk* chunk) {
  if (chunk != nullptr && IsOpenFileSlot(chunk->readSlot)) ReleaseChunkData(chunk);
}
