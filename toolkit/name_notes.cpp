// Noting the material names that loading met, and decoding a name chunk
// from its note when nothing it depends on has changed since.
#include "toolkit/name_notes.h"

#include <algorithm>
#include <cstring>

#include "toolkit/codec/codec.h"
#include "toolkit/file_table.h"
#include "toolkit/memory.h"
#include "toolkit/tags.h"

namespace {

struct NameNote {
  const Chunk* chunk;
  uint32_t position;
  uint8_t length;
  char text[kNotedNameChars + 1];
};

// Blocks of up to 1024 notes (32 KiB): a hundred allocations for a library
// of 100,000 materials, 32 bytes a material. A name chunk takes at least
// its header and a zero byte, so a small file gets a block it can fill.
constexpr uint32_t kNotesPerBlock = 1024;
constexpr uint32_t kLeastNameBytes = 7;

struct NameNoteBlock {
  NameNoteBlock* next;
  uint32_t count;
  uint32_t capacity;
};

NameNote* NotesOf(NameNoteBlock* block) {
  return reinterpret_cast<NameNote*>(block + 1);
}

static_assert(sizeof(NameNoteBlock) % alignof(NameNote) == 0, "notes follow the header aligned");

}  // namespace

// The notes of one load, in the file's order, from where the last lookup
// ended: the blocks it has passed are freed, so that the notes shrink as the
// index's names grow. `opening` tells the opening of the file they were
// taken from apart from a later one in the same slot.
struct NameNotes {
  NameNoteBlock* first;
  NameNoteBlock* last;
  uint32_t cursor;  // the next note of `first` to look at
  bool ended;       // a block could not be had: no further notes
  uint8_t slot;
  uint32_t opening;
};

namespace {

NameNotes* MakeNotes(uint8_t slot) {
  const ChunkFile* file = FileInSlot(slot);
  if (file == nullptr) return nullptr;
  auto* notes = static_cast<NameNotes*>(ToolkitAlloc(sizeof(NameNotes)));
  if (notes != nullptr) *notes = NameNotes{nullptr, nullptr, 0, false, slot, file->opening};
  return notes;
}

// The block that takes the next note, of a name at `position` of a file of
// `fileSize` bytes; null when none can be had.
NameNoteBlock* BlockWithRoom(NameNotes* notes, uint32_t position, uint32_t fileSize) {
  if (notes->last != nullptr && notes->last->count < notes->last->capacity) return notes->last;
  const uint32_t left = position < fileSize ? fileSize - position : 0;
  const uint32_t capacity = std::max<uint32_t>(1, std::min(kNotesPerBlock, left / kLeastNameBytes));
  auto* block = static_cast<NameNoteBlock*>(
      ToolkitAlloc(sizeof(NameNoteBlock) + std::size_t{capacity} * sizeof(NameNote)));
  if (block == nullptr) {
    notes->ended = true;
    return nullptr;
  }
  *block = NameNoteBlock{nullptr, 0, capacity};
  if (notes->last != nullptr) {
    notes->last->next = block;
  } else {
    notes->first = block;
  }
  notes->last = block;
  return block;
}

// The note of `chunk`, found from the cursor on: notes lie in the order of
// their positions, and a lookup in the tree's order moves the cursor on.
const NameNote* FindNote(NameNotes* notes, const Chunk* chunk) {
  while (notes->first != nullptr) {
    if (notes->cursor == notes->first->count) {
      NameNoteBlock* passed = notes->first;
      notes->first = passed->next;
      if (notes->first == nullptr) notes->last = nullptr;
      notes->cursor = 0;
      ToolkitFree(passed);
      continue;
    }
    const NameNote& note = NotesOf(notes->first)[notes->cursor];
    if (note.position > chunk->position) return nullptr;
    ++notes->cursor;
    if (note.position == chunk->position) return note.chunk == chunk ? &note : nullptr;
  }
  return nullptr;
}

// The note serves only the same record, at the same place, of the same
// opening of its file, not decoded since.
bool NoteServes(const NameNotes* notes, const Chunk* chunk) {
  if (chunk->data != nullptr || chunk->tag != MATERIAL_NAME || chunk->readSlot != notes->slot) {
    return false;
  }
  const ChunkFile* file = FileInSlot(notes->slot);
  return file != nullptr && file->opening == notes->opening;
}

}  // namespace

void NoteNameText(NameNotes** notes, const Chunk* chunk, uint8_t slot, uint32_t fileSize,
                  const uint8_t* text, uint32_t length) {
  if (length > kNotedNameChars) return;
  if (*notes == nullptr) {
    *notes = MakeNotes(slot);
    if (*notes == nullptr) return;
  }
  if ((*notes)->ended || (*notes)->slot != slot) return;
  NameNoteBlock* block = BlockWithRoom(*notes, chunk->position, fileSize);
  if (block == nullptr) return;
  NameNote& note = NotesOf(block)[block->count++];
  note.chunk = chunk;
  note.position = chunk->position;
  note.length = static_cast<uint8_t>(length);
  std::memcpy(note.text, text, length);
  note.text[length] = '\0';
}

bool DecodeNotedName(NameNotes* notes, Chunk* chunk, void** record, RecordSupply* supply) {
  if (notes == nullptr || chunk == nullptr || !NoteServes(notes, chunk)) return false;
  const NameNote* note = FindNote(notes, chunk);
  if (note == nullptr) return false;
  *record = DecodeChunkDataWithText(chunk, note->text, note->length, supply);
  return true;
}

void FreeNameNotes(NameNotes** notes) {
  if (notes == nullptr || *notes == nullptr) return;
  for (NameNoteBlock* block = (*notes)->first; block != nullptr;) {
    NameNoteBlock* next = block->next;
    ToolkitFree(block);
    block = next;
  }
  ToolkitFree(*notes);
  *notes = nullptr;
}
