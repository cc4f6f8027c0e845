/* Helpers shared by the entry reader and the map block reader: reading a
 * child's values where it stands in the tree, the searches inside a block,
 * the conversions of file values into record values and the bounded copy of
 * texts into fixed fields. Internal to this folder. */
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "materials/material_record.h"
#include "toolkit/chunk.h"
#include "toolkit/codec/codec.h"
#include "toolkit/codec/records.h"
#include "toolkit/codec/registry.h"
#include "toolkit/file_table.h"
#include "toolkit/readers.h"
#include "toolkit/tags.h"

// Where the values of one entry (or map block) are read: its bytes, read
// once, and room for the record being looked at.
struct ValueSource {
  RecordScratch scratch;
  // The records of numbers that most values are, filled straight from the
  // image's bytes.
  Word16Data word;
  FloatData real;
  ByteTripleData triple;
  // Where reading the last number taken from the image would have left its
  // file (-1: none pending). The file is moved there once, before anything
  // else reads it or looks at its position, not once a value.
  int32_t pendingPosition;
  // The image's slot, or a value no chunk's slot has when it serves none,
  // so that one test asks both.
  uint16_t servedSlot;
  // Image offsets up to this one are held: 0 until it is loaded.
  uint32_t loadedEnd;
  FileImage image;
};

// The characters the records of a material's name and of a map's file name
// admit.
constexpr uint32_t kNameChars = TextLimitOf(MATERIAL_NAME);
constexpr uint32_t kMapNameChars = TextLimitOf(MAP_FILE_NAME);

constexpr uint16_t kNoServedSlot = 0x100;  // above every uint8_t slot

inline void StartValueSource(ValueSource& values, const Chunk& chunk) {
  values.pendingPosition = -1;
  PrepareFileImage(&values.image, chunk);
  values.servedSlot = values.image.slot == NO_FILE_SLOT ? kNoServedSlot : values.image.slot;
  values.loadedEnd = 0;
}

// Whether the image holds its bytes up to `end` (an offset into it), loading
// it first where it is not loaded and would hold them.
inline bool ImageHolds(ValueSource& values, uint64_t end) {
  if (end <= values.loadedEnd) return true;
  FileImage* image = &values.image;
  if (image->loaded || end > image->wanted) return false;
  LoadFileImage(image);
  values.loadedEnd = image->held;
  return end <= values.loadedEnd;
}

// Leaves the image's file current, where the numbers taken so far would
// have left it; every path that reads the file, and every reader's end,
// calls this first.
inline void SyncValueSourceFile(ValueSource& values) {
  if (values.pendingPosition < 0) return;
  SelectFileSlot(values.image.slot);
  SeekCurrentFile(values.pendingPosition);
  values.pendingPosition = -1;
}

// The record of `chunk` for reading its values (InspectChunkData); null
// when it has none.
template <typename Record>
const Record* ValueOf(Chunk* chunk, ValueSource& values) {
  // An attached record is what inspecting gives, with nothing read.
  if (chunk->data != nullptr) return static_cast<const Record*>(chunk->data);
  SyncValueSourceFile(values);
  return static_cast<const Record*>(InspectChunkData(chunk, &values.scratch, &values.image));
}

// The `size` data bytes of a chunk of numbers that the image holds, with
// the file's move pending; null when it does not qualify.
inline const uint8_t* NumberBytesInImage(const Chunk& chunk, ValueSource& values, uint32_t size) {
  // Wraps for a chunk in front of the image. Preparing keeps the image's end
  // within what the file table can seek, so a value inside it is too.
  const uint64_t end = uint64_t{chunk.position - values.image.start} + CHUNK_HEADER_SIZE + size;
  if (chunk.readSlot != values.servedSlot || chunk.data != nullptr || !ImageHolds(values, end)) {
    return nullptr;
  }
  values.pendingPosition = static_cast<int32_t>(values.image.start + end);
  return values.image.bytes + (end - size);
}

// The text of a record of one text of at most `maxChars` characters (a
// name, a map's file name), where the image holds it as InspectChunkData
// takes it: its zero byte within the bound, the file's end and the image,
// with the file's move pending. Null when it does not qualify; nothing has been
// read or recorded then, and the general inspection gives the record.
inline const char* TextInImage(const Chunk& chunk, ValueSource& values, uint32_t maxChars,
                               std::size_t* length) {
  const uint64_t data = uint64_t{chunk.position - values.image.start} + CHUNK_HEADER_SIZE;
  if (chunk.readSlot != values.servedSlot || chunk.data != nullptr || !ImageHolds(values, data)) {
    return nullptr;
  }
  const FileImage& image = values.image;
  const uint64_t at = image.start + data;
  const uint64_t size = BoundedTextSize(maxChars, at, image.fileSize);
  const int64_t found = TextLengthWithin(image.bytes + data, values.loadedEnd - data, size);
  if (found < 0) return nullptr;
  const char* text = reinterpret_cast<const char*>(image.bytes + data);
  *length = static_cast<std::size_t>(found);
  values.pendingPosition = static_cast<int32_t>(at + *length + 1);
  return text;
}

// Records of numbers that the image holds are taken from its bytes without
// the general decoder; what is read and where the file is left are the same.
// The readers ask for these types only for tags whose record they are (the
// tests hold the registry to that).
template <>
inline const Word16Data* ValueOf<Word16Data>(Chunk* chunk, ValueSource& values) {
  if (const uint8_t* bytes = NumberBytesInImage(*chunk, values, sizeof(Word16Data))) {
    values.word.Value = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    return &values.word;
  }
  SyncValueSourceFile(values);
  return static_cast<const Word16Data*>(InspectChunkData(chunk, &values.scratch, &values.image));
}

template <>
inline const FloatData* ValueOf<FloatData>(Chunk* chunk, ValueSource& values) {
  if (const uint8_t* bytes = NumberBytesInImage(*chunk, values, sizeof(FloatData))) {
    const uint32_t bits = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                          (static_cast<uint32_t>(bytes[2]) << 16) |
                          (static_cast<uint32_t>(bytes[3]) << 24);
    std::memcpy(&values.real.Value, &bits, sizeof bits);
    return &values.real;
  }
  SyncValueSourceFile(values);
  return static_cast<const FloatData*>(InspectChunkData(chunk, &values.scratch, &values.image));
}

template <>
inline const ByteTripleData* ValueOf<ByteTripleData>(Chunk* chunk, ValueSource& values) {
  if (const uint8_t* bytes = NumberBytesInImage(*chunk, values, sizeof(ByteTripleData))) {
    std::memcpy(values.triple.Values, bytes, sizeof values.triple.Values);
    return &values.triple;
  }
  SyncValueSourceFile(values);
  return static_cast<const ByteTripleData*>(
      InspectChunkData(chunk, &values.scratch, &values.image));
}

// Ends the reading of one child of an entry or a map block. The child is
// read in place rather than from a private copy, so what freeing that copy
// would have done is done here: every record that a file-backed chunk of its
// subtree holds is released (it can be decoded again from its file), while
// records made in memory stay with the tree.
void ReleaseReadRecords(Chunk* child);

// Most children are single chunks without a record, or blocks of such
// chunks: no call for them.
inline void EndChildRead(Chunk* child) {
  bool anything = child->data != nullptr;
  for (Chunk* sub = child->firstChild; sub != nullptr && !anything; sub = sub->next) {
    anything = sub->data != nullptr || sub->firstChild != nullptr;
  }
  if (anything) ReleaseReadRecords(child);
}

// The first chunk of each of two tags in a deep search of `start` (the
// start itself first, then each child's subtree in order), as two searches
// would find them, in one walk. With `firstWins`, a found `first` ends the
// walk and `second` is left null.
void FindFirstOfTwoDeep(Chunk* start, uint32_t first, uint32_t second, bool firstWins,
                        Chunk** foundFirst, Chunk** foundSecond);

// Most blocks hold single chunks only: their children are looked at in a
// row, and only a block with deeper chunks is walked as a tree.
inline void FindFirstOfTwo(Chunk* start, uint32_t first, uint32_t second, bool firstWins,
                           Chunk** foundFirst, Chunk** foundSecond) {
  if (start != nullptr && start->tag != first && start->tag != second) {
    Chunk* a = nullptr;
    Chunk* b = nullptr;
    Chunk* child = start->firstChild;
    for (; child != nullptr && child->firstChild == nullptr; child = child->next) {
      if (child->tag == first && a == nullptr) a = child;
      if (child->tag == second && b == nullptr) b = child;
      if (a != nullptr && (firstWins || b != nullptr)) break;
    }
    if (child == nullptr || child->firstChild == nullptr) {
      *foundFirst = a;
      *foundSecond = a != nullptr && firstWins ? nullptr : b;
      return;
    }
  }
  FindFirstOfTwoDeep(start, first, second, firstWins, foundFirst, foundSecond);
}

// The first chunk of `tag` in a deep search of `block` (FindChunk) for a
// block of another tag: its children in a row, and only a block with a
// deeper chunk before that one is walked as a tree.
inline Chunk* FindInBlock(Chunk* block, uint32_t tag) {
  for (Chunk* child = block->firstChild; child != nullptr; child = child->next) {
    if (child->tag == tag) return child;
    if (child->firstChild != nullptr) {
      Chunk* found = nullptr;
      FindChunk(block, tag, &found);
      return found;
    }
  }
  return nullptr;
}

// Byte colour (0..255 per component) into a colour of fractions.
inline void StoreByteColour(const ByteTripleData* source, float (&colour)[3]) {
  constexpr float kByteScale = 1.0f / 255.0f;
  for (int i = 0; i < 3; ++i) colour[i] = static_cast<float>(source->Values[i]) * kByteScale;
}

// A 16-bit file percentage, taken as signed, as a fraction.
inline float IntegerPercentage(uint16_t value) {
  constexpr float kPercent = 0.01f;
  return static_cast<float>(static_cast<int16_t>(value)) * kPercent;
}

// Copies the `length` characters of `text` into a fixed field of `size`
// bytes, cut to size - 1 characters; the bytes behind its zero stay.
inline void CopyTextInto(char* field, std::size_t size, const char* text, std::size_t length) {
  const std::size_t n = std::min(length, size - 1);
  std::memcpy(field, text, n);
  field[n] = '\0';
}

// CopyTextInto for a zero-terminated text. A null text leaves the field as
// it was.
inline void CopyTextField(char* field, std::size_t size, const char* text) {
  if (text == nullptr || size == 0) return;
  // Reads no byte past the text's zero.
  const void* zero = std::memchr(text, 0, size - 1);
  CopyTextInto(
      field, size, text,
      zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - text) : size - 1);
}

// The text of a record of one text of at most `maxChars` characters into
// `field`; a text whose read failed leaves the field as it was.
inline void ReadTextField(Chunk* chunk, ValueSource& values, uint32_t maxChars, char* field,
                          std::size_t size) {
  std::size_t length = 0;
  if (const char* text = TextInImage(*chunk, values, maxChars, &length)) {
    CopyTextInto(field, size, text, length);
  } else if (auto* d = ValueOf<StringData>(chunk, values)) {
    CopyTextField(field, size, d->Text);
  }
}

// The bodies of ReadMapBlock and ReadPercentage.
void ReadMapBlockChildren(Chunk* block, MapRecord* map, ValueSource& values);
float ReadPercentageSearched(Chunk* block, ValueSource& values);

// The value of a percentage block's one value chunk, by its tag.
inline float ReadSolePercentage(Chunk* only, ValueSource& values) {
  if (only->tag == 0x0030) {
    auto* d = ValueOf<Word16Data>(only, values);
    return d != nullptr ? IntegerPercentage(d->Value) : 0.0f;
  }
  if (only->tag == 0x0031) {
    auto* d = ValueOf<FloatData>(only, values);
    return d != nullptr ? d->Value : 0.0f;
  }
  return 0.0f;
}

// Most percentage blocks hold their one value chunk and nothing else: what
// the deep search would find in such a block is that chunk, by its tag.
inline float ReadPercentageFrom(Chunk* block, ValueSource& values) {
  const Chunk* only = block->firstChild;
  if (only == nullptr || only->next != nullptr || only->firstChild != nullptr ||
      block->tag == 0x0030 || block->tag == 0x0031) {
    return ReadPercentageSearched(block, values);
  }
  return ReadSolePercentage(block->firstChild, values);
}
