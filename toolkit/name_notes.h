// The texts of the material name chunks that loading met, noted while their
// bytes were in the file's window, so that the material index decodes the
// names without sending the whole file through the window a second time.
//
// A note is only a shortcut: a name is decoded from its note only when the
// chunk, its file and its text are what loading saw (the same record, at
// the same place, from the same opening of the file, not yet decoded), and
// the record it gets is the one that reading the file would give, made
// through the same allocation and left with the file where that leaves it.
// Anything else (no note, a tree or file changed since, notes that could
// not be kept for want of memory) is decoded from the file as before.
#pragma once

#include <cstdint>

#include "toolkit/chunk.h"
#include "toolkit/codec/registry.h"
#include "toolkit/tags.h"

struct NameNotes;
struct RecordSupply;

// A name of at most this many characters, its zero byte within the file's
// recorded size: what decoding reads whole, in one read.
constexpr uint32_t kNotedNameChars = TextLimitOf(MATERIAL_NAME);

// Notes the text of `chunk` (a MATERIAL_NAME chunk of the file in `slot`,
// of `fileSize` bytes, its `length` characters behind the header); *notes
// is made on the first call. Without memory the notes end where they are,
// and nothing is recorded: the names after them are read from the file.
void NoteNameText(NameNotes** notes, const Chunk* chunk, uint8_t slot, uint32_t fileSize,
                  const uint8_t* text, uint32_t length);

// True when the name chunk was decoded from its note: *record is then what
// DecodeChunkDataFrom would have returned with `supply` (null, with
// ERR_NO_MEM recorded, when its block could not be had). False when nothing
// was done, and the caller decodes it. Asked in the tree's order, each note
// is found at once.
bool DecodeNotedName(NameNotes* notes, Chunk* chunk, void** record, RecordSupply* supply);

void FreeNameNotes(NameNotes** notes);
