// DecodeChunkData: reads a chunk's data bytes from its file into the record
// its tag calls for, once, and leaves the record attached to the chunk.
//
// Counts and sizes taken from the file are checked, before anything is
// allocated, against the bytes from the current position to the nearer of
// the chunk's end and the file's end, so a damaged count costs an error,
// never a huge block or a long loop.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "toolkit/codec/codec.h"
#include "toolkit/codec/codec_internal.h"
#include "toolkit/codec/field_access.h"
#include "toolkit/codec/records.h"
#include "toolkit/codec/registry.h"
#include "toolkit/codec/registry_table.h"
#include "toolkit/errors.h"
#include "toolkit/file_table.h"
#include "toolkit/limits.h"
#include "toolkit/memory.h"
#include "toolkit/readers.h"
#include "toolkit/tags.h"

namespace {

// A key is at least its stamp and bit set: no parameters, then its value.
constexpr uint32_t kKeyInfoMinSize = 6;
// A 0xB026 key value: at most 9 characters and the zero byte.
constexpr uint32_t kKeyTextBound = 10;

// Bytes from the current position to the end of the chunk or of the file,
// whichever comes first.
uint64_t BytesLeft(const Chunk& chunk) {
  uint64_t end = std::min<uint64_t>(uint64_t{chunk.position} + chunk.length, CurrentFileSize());
  int32_t here = TellCurrentFile();
  if (here < 0 || end <= static_cast<uint64_t>(here)) return 0;
  return end - static_cast<uint64_t>(here);
}

// Whether count elements of at least elementSize file bytes each can be there.
bool Fits(const Chunk& chunk, uint64_t count, uint32_t elementSize) {
  return count * elementSize <= BytesLeft(chunk);
}

// Reads count items in turn, each from where the stream then stands, and a
// failed item does not stop the ones after it. Each starts with a clear flag,
// since the readers stop on a pending error; the flag ends set if any failed.
template <typename ReadItem>
void ReadEach(uint32_t count, ReadItem readItem) {
  bool failed = false;
  for (uint32_t i = 0; i < count; ++i) {
    ErrorPending = false;
    readItem(i);
    failed = failed || ErrorPending;
  }
  ErrorPending = failed;
}

// The most bytes one scalar field, or a record of numbers only, takes in
// the file, over every record type of the registry (21 floats at most).
constexpr std::size_t kScalarRunBytes = 128;
constexpr bool ScalarRunsFit() {
  for (const TagEntry& entry : registry_detail::kRecordTags) {
    if (entry.scalarBytes > kScalarRunBytes) return false;
    for (uint8_t i = 0; i < entry.kind->fieldCount; ++i) {
      const FieldLayout& field = entry.kind->fields[i];
      if (field.type <= FieldType::Float && ScalarFieldBytes(field) > kScalarRunBytes) return false;
    }
  }
  return true;
}
static_assert(ScalarRunsFit(), "a scalar field or record of numbers must fit one read");

// The values of one field in a single read. A short read gives the values
// wholly read, and 0 with ERR_READING_FILE recorded for each value after
// them, as reading them one at a time with the number readers does.
void ReadScalars(void* record, const FieldLayout& field) {
  const std::size_t width = ScalarWidth(field.type);
  const std::size_t bytes = ScalarFieldBytes(field);
  uint8_t run[kScalarRunBytes];
  const std::size_t whole = ReadCurrentFile(run, bytes) / width * width;
  std::memset(run + whole, 0, bytes - whole);
  StoreScalarField(record, field, run);
  for (std::size_t missing = (bytes - whole) / width; missing > 0; --missing) {
    PushError(ERR_READING_FILE);
  }
}

// Room for one text read before it is copied or kept: texts are short, so
// most are read here rather than into a heap block of their own.
constexpr uint32_t kShortTextBytes = 64;

// The characters a text field may hold: str(N) holds N, fixstr(W) W - 1.
uint32_t TextMaxChars(const Chunk& chunk, const TagEntry& entry, const FieldLayout& field) {
  uint32_t limit = field.limit != 0 ? field.limit : entry.textLimit;
  if (limit == kTextLimitIsChunkLength) limit = chunk.length;
  return field.type == FieldType::FixedText ? limit - 1 : limit;
}

// A text in a single read when its zero byte (and, for a fixed-width
// field, its padding) is there; false when it must be read byte by byte.
bool ReadWholeText(FieldType type, char* work, uint32_t size) {
  const int32_t start = TellCurrentFile();
  if (start < 0) return false;
  // Not past the file's end, where a read finds nothing and costs a refill.
  const uint32_t fileSize = CurrentFileSize();
  const auto here = static_cast<uint32_t>(start);
  const uint32_t left = here < fileSize ? fileSize - here : 0;
  const std::size_t got = ReadCurrentFile(work, std::min(size, left));
  const int64_t found = TextLengthWithin(reinterpret_cast<const uint8_t*>(work), got, size);
  if (found >= 0) {
    const auto length = static_cast<int32_t>(found);
    if (type != FieldType::FixedText) {
      SeekCurrentFile(start + length + 1);
      return true;
    }
    if (got == size) return true;
  }
  SeekCurrentFile(start);
  return false;
}

// Reads one text into work (size bytes); false when the read failed. Only
// an unusual text (no zero byte, the file's end) is read byte by byte, so
// that it fails and records exactly as the string readers do.
bool ReadTextInto(FieldType type, char* work, uint32_t size) {
  if (size != 0 && ReadWholeText(type, work, size)) return true;
  if (type == FieldType::FixedText) {
    ReadFixedString(work, size);
  } else {
    ReadBoundedString(work, size);
  }
  return !ErrorPending;
}

// An owned copy of the next text, or null when its read failed.
char* ReadOwnedText(FieldType type, uint32_t maxChars) {
  const uint32_t size = BoundedTextSizeHere(maxChars);
  char* text = nullptr;
  if (size > kShortTextBytes) {
    if (type == FieldType::FixedText) {
      ReadFixedStringCopy(&text, maxChars);
    } else {
      ReadBoundedStringCopy(&text, maxChars);
    }
    return text;
  }
  char work[kShortTextBytes];
  if (!ReadTextInto(type, work, size)) return nullptr;
  const std::size_t length = std::strlen(work) + 1;
  text = static_cast<char*>(ToolkitAlloc(length));
  if (text == nullptr) {
    PushError(ERR_NO_MEM);
    return nullptr;
  }
  std::memcpy(text, work, length);
  return text;
}

// Where the texts of a record decoded into scratch go; null for owned copies.
struct TextSpace {
  char* next;
  std::size_t left;
};

// The next text inside the scratch space, which FitsScratch has sized.
char* ReadScratchText(FieldType type, uint32_t maxChars, TextSpace* space) {
  const uint32_t size = BoundedTextSizeHere(maxChars);
  char* text = space->next;
  if (size > space->left || !ReadTextInto(type, text, size)) return nullptr;
  const std::size_t length = std::strlen(text) + 1;
  space->next += length;
  space->left -= length;
  return text;
}

// A failed read leaves the text null (the record is zero-filled). The texts
// after it are still read: the string readers stop on a pending error.
void ReadTexts(const Chunk& chunk, const TagEntry& entry, void* record, const FieldLayout& field,
               TextSpace* space) {
  const uint32_t maxChars = TextMaxChars(chunk, entry, field);
  ReadEach(field.repeat, [&](uint32_t i) {
    char* text = space != nullptr ? ReadScratchText(field.type, maxChars, space)
                                  : ReadOwnedText(field.type, maxChars);
    StorePointer(record, PointerOffset(field, i), text);
  });
}

void ReadBlob(const Chunk& chunk, void* record, const FieldLayout& field) {
  uint32_t size = chunk.length > CHUNK_HEADER_SIZE ? chunk.length - CHUNK_HEADER_SIZE : 0;
  if (size == 0) return;
  if (!Fits(chunk, size, 1)) {
    PushError(ERR_INVALID_CHUNK);
    return;
  }
  auto* bytes = static_cast<uint8_t*>(ToolkitAlloc(size));
  if (bytes == nullptr) {
    PushError(ERR_NO_MEM);
    return;
  }
  StoreCount(record, field, size);
  StorePointer(record, field.offset, bytes);
  ReadByteRun(size, bytes);
}

void ReadElement(ElementType element, void* slot) {
  switch (element) {
    case ElementType::Point:
      ReadPoint(static_cast<Point3*>(slot));
      break;
    case ElementType::Word:
      *static_cast<uint16_t*>(slot) = ReadU16();
      break;
    case ElementType::SignedWord:
      *static_cast<int16_t*>(slot) = ReadI16();
      break;
    case ElementType::Face:
      ReadFaceEntry(static_cast<FaceEntry*>(slot));
      break;
    case ElementType::Pair:
      ReadFloatPair(static_cast<FloatPair*>(slot));
      break;
    case ElementType::Long:
      *static_cast<uint32_t*>(slot) = ReadU32();
      break;
  }
}

// Whether an element's bytes in the file are those of its record layout,
// field for field, so that a whole list can be read straight into its array.
bool HasFileLayout(ElementType element) {
  return ElementSize(element) == ElementFileSize(element);
}

static_assert(sizeof(Point3) == 12 && sizeof(FloatPair) == 8 && sizeof(FaceEntry) == 8,
              "list elements must have no padding for the bulk read");

// Turns the little-endian values of a list read in bulk into the host's
// order; nothing to do on a little-endian host.
void ToHostOrder(ElementType element, void* array, uint32_t count) {
  if constexpr (std::endian::native != std::endian::little) {
    const std::size_t size = ElementSize(element);
    const std::size_t width = element == ElementType::Word || element == ElementType::SignedWord ||
                                      element == ElementType::Face
                                  ? 2
                                  : 4;
    auto* bytes = static_cast<uint8_t*>(array);
    for (std::size_t at = 0; at < count * size; at += width)
      std::reverse(bytes + at, bytes + at + width);
  } else {
    (void)element, (void)array, (void)count;
  }
}

// The whole list in one read when every element's bytes are there, which
// ReadList has checked against the chunk and the file. A short read (the
// file shrank under us, a failing disk) records nothing: the stream is put
// back and the elements are read one by one, which records as ever.
bool ReadListInBulk(ElementType element, void* array, uint32_t count) {
  const int32_t start = TellCurrentFile();
  if (start < 0 || !HasFileLayout(element)) return false;
  const std::size_t bytes = std::size_t{count} * ElementSize(element);
  if (ReadCurrentFile(array, bytes) != bytes) {
    SeekCurrentFile(start);
    return false;
  }
  ToHostOrder(element, array, count);
  return true;
}

// 0x4150 holds no count: as many whole u32 as the data bytes hold, kept in
// the record's 16-bit Count.
uint32_t LengthListCount(const Chunk& chunk) {
  if (chunk.length <= CHUNK_HEADER_SIZE) return 0;
  return static_cast<uint16_t>((chunk.length - CHUNK_HEADER_SIZE) / 4);
}

// A list that is refused or cannot be allocated keeps Count 0 and no array.
void ReadList(const Chunk& chunk, void* record, const FieldLayout& field) {
  uint32_t count = field.type == FieldType::LengthList ? LengthListCount(chunk) : ReadU16();
  if (count == 0) return;
  if (!Fits(chunk, count, ElementFileSize(field.element))) {
    PushError(ERR_INVALID_CHUNK);
    return;
  }
  std::size_t size = ElementSize(field.element);
  void* array = ToolkitAllocZeroed(count, size);
  if (array == nullptr) {
    PushError(ERR_NO_MEM);
    return;
  }
  StoreCount(record, field, count);
  StorePointer(record, field.offset, array);
  if (ReadListInBulk(field.element, array, count)) return;
  ReadEach(count, [&](uint32_t i) { ReadElement(field.element, FieldAt(array, i * size)); });
}

void ReadKeyValue(KeyValue kind, void* values, uint32_t index) {
  if (kind == KeyValue::Text) {
    ReadBoundedString(static_cast<KeyTextValue*>(values)[index].Text, kKeyTextBound);
    return;
  }
  uint32_t floats = KeyValueFloats(kind);
  float* value = static_cast<float*>(values) + std::size_t{index} * floats;
  for (uint32_t i = 0; i < floats; ++i) value[i] = ReadF32();
}

// A track whose header could not be read, or whose keys cannot be there or
// be allocated, keeps KeyCount 0 and no arrays, so Keys and Values always
// hold KeyCount elements.
void ReadKeyTrack(const Chunk& chunk, const TagEntry& entry, KeyTrackData* track) {
  ReadTrackInfo(&track->Track);
  uint32_t count = track->Track.KeyCount;
  track->Track.KeyCount = 0;
  if (ErrorPending || count == 0) return;
  if (!Fits(chunk, count, kKeyInfoMinSize + KeyValueMinFileSize(entry.keyValue))) {
    PushError(ERR_INVALID_CHUNK);
    return;
  }
  bool hasValues = entry.keyValue != KeyValue::None;
  auto* keys = static_cast<KeyInfo*>(ToolkitAllocZeroed(count, sizeof(KeyInfo)));
  void* values = keys != nullptr && hasValues
                     ? ToolkitAllocZeroed(count, KeyValueSize(entry.keyValue))
                     : nullptr;
  if (keys == nullptr || (hasValues && values == nullptr)) {
    ToolkitFree(keys);
    PushError(ERR_NO_MEM);
    return;
  }
  track->Track.KeyCount = count;
  track->Keys = keys;
  track->Values = values;
  ReadEach(count, [&](uint32_t i) {
    ReadKeyInfo(&keys[i]);
    if (!ErrorPending && values != nullptr) ReadKeyValue(entry.keyValue, values, i);
  });
}

// A record of numbers only, in a single read when the file holds it all;
// false (nothing read) otherwise, and it is then read field by field.
bool ReadPackedScalars(const TagEntry& entry, void* record) {
  const int32_t start = TellCurrentFile();
  uint8_t run[kScalarRunBytes];
  if (entry.scalarBytes == 0 || start < 0) return false;
  if (ReadCurrentFile(run, entry.scalarBytes) != entry.scalarBytes) {
    SeekCurrentFile(start);
    return false;
  }
  StoreScalarFields(*entry.kind, run, record);
  return true;
}

// Fields are read in file order and a failed field does not stop the ones
// after it, as a failed element does not stop the rest of its list or track.
// Each field starts with a clear flag, since the readers test it.
void ReadFields(const Chunk& chunk, const TagEntry& entry, void* record, TextSpace* space) {
  bool failed = false;
  for (uint8_t i = 0; i < entry.kind->fieldCount; ++i) {
    ErrorPending = false;
    const FieldLayout& field = entry.kind->fields[i];
    switch (field.type) {
      case FieldType::Text:
      case FieldType::FixedText:
        ReadTexts(chunk, entry, record, field, space);
        break;
      case FieldType::Blob:
        ReadBlob(chunk, record, field);
        break;
      case FieldType::List:
      case FieldType::LengthList:
        ReadList(chunk, record, field);
        break;
      case FieldType::KeyTrack:
        ReadKeyTrack(chunk, entry, static_cast<KeyTrackData*>(record));
        break;
      default:
        ReadScalars(record, field);
        break;
    }
    failed = failed || ErrorPending;
  }
  ErrorPending = failed;
}

// A record of one short text: when it is read from the file, the record and
// its text share one block, the text right behind the record (release.cpp
// knows it by that place), so that a name costs one allocation, not two.
bool IsShortTextRecord(const Chunk& chunk, const TagEntry& entry, uint32_t* size) {
  const RecordLayout& kind = *entry.kind;
  if (kind.fieldCount != 1 || kind.fields[0].type != FieldType::Text ||
      kind.fields[0].repeat != 1) {
    return false;
  }
  *size = BoundedTextSizeHere(TextMaxChars(chunk, entry, kind.fields[0]));
  return *size <= kShortTextBytes;
}

// As AllocChunkData and ReadFields would: the record attached, its text
// right behind it in the same block, or null when its read fails. The text
// is read first, so that the block is no larger than the text needs.
void DecodeShortText(Chunk* chunk, const TagEntry& entry, uint32_t size) {
  char work[kShortTextBytes];
  const bool read = ReadTextInto(FieldType::Text, work, size);
  const std::size_t length = read ? std::strlen(work) + 1 : 0;
  const RecordLayout& kind = *entry.kind;
  void* block = ToolkitAllocZeroed(1, kind.size + length);
  if (block == nullptr) {
    PushError(ERR_NO_MEM);
    return;
  }
  chunk->data = block;
  if (!read) return;
  char* text = reinterpret_cast<char*>(FieldAt(block, kind.size));
  std::memcpy(text, work, length);
  StorePointer(block, kind.fields[0].offset, text);
}

void DecodeRaw(Chunk* chunk) {
  if (chunk->length <= CHUNK_HEADER_SIZE) return;
  uint32_t size = chunk->length - CHUNK_HEADER_SIZE;
  if (!Fits(*chunk, size, 1)) {
    PushError(ERR_INVALID_CHUNK);
    return;
  }
  void* buffer = AllocChunkData(chunk);
  if (buffer != nullptr) ReadByteRun(size, static_cast<uint8_t*>(buffer));
}

// Makes the chunk's file current and stands at its data bytes; false when
// there is nothing to read, with whatever that costs recorded.
bool StandAtData(const Chunk& chunk, TagClass tagClass, bool* complete) {
  // A file's 0x80F0 carries nothing: its record only ever comes from memory.
  bool readsNothing = tagClass == TagClass::Container || chunk.tag == PARENT_REFERENCE;
  if (!IsOpenFileSlot(chunk.readSlot)) {
    // Never fall back on whatever file happens to be current.
    if (!readsNothing) PushError(ERR_READING_FILE);
    *complete = readsNothing;
    return false;
  }
  if (chunk.position > static_cast<uint32_t>(INT32_MAX) - CHUNK_HEADER_SIZE) {
    PushError(ERR_INVALID_CHUNK);
    return false;
  }
  SelectFileSlot(chunk.readSlot);
  SeekCurrentFile(static_cast<int32_t>(chunk.position + CHUNK_HEADER_SIZE));
  *complete = true;
  return !readsNothing;
}

// The readers and the list loops test ErrorPending; an error recorded
// before this call must not cut this record short.
template <typename Read>
void ReadWithOwnFlag(bool* complete, Read read) {
  bool earlier = ErrorPending;
  ErrorPending = false;
  read();
  *complete = !ErrorPending;
  ErrorPending = ErrorPending || earlier;
}

// Records of numbers and short texts only: nothing of theirs needs a heap
// block, so they can be decoded into scratch.
bool FitsScratch(const TagEntry& entry) {
  return entry.kind->size <= kScratchRecordBytes && entry.textBytes <= kScratchTextBytes;
}

// Where a record's values are taken from an image: `at` is the file offset
// of the next value, `end` that of the image's end.
struct ImageCursor {
  const FileImage& image;
  uint32_t fileSize;
  uint64_t at;
  uint64_t end;

  const uint8_t* Here() const { return image.bytes + (at - image.start); }
};

bool TakeImageScalars(ImageCursor& cursor, void* record, const FieldLayout& field) {
  const std::size_t bytes = ScalarFieldBytes(field);
  if (cursor.at + bytes > cursor.end) return false;
  StoreScalarField(record, field, cursor.Here());
  cursor.at += bytes;
  return true;
}

// A text the string readers would read whole: its zero byte (and, for a
// fixed-width field, its padding) within its bound and within the image.
bool TakeImageText(ImageCursor& cursor, FieldType type, uint32_t maxChars, TextSpace* space,
                   char** text) {
  const uint64_t size = BoundedTextSize(maxChars, cursor.at, cursor.fileSize);
  const int64_t found = TextLengthWithin(cursor.Here(), cursor.end - cursor.at, size);
  if (found < 0) return false;
  const auto length = static_cast<std::size_t>(found);
  if (length + 1 > space->left) return false;
  if (type == FieldType::FixedText && cursor.at + size > cursor.end) return false;
  std::memcpy(space->next, cursor.Here(), length + 1);
  *text = space->next;
  space->next += length + 1;
  space->left -= length + 1;
  cursor.at += type == FieldType::FixedText ? size : length + 1;
  return true;
}

// The record's fields from the image; false as soon as one is not wholly
// there, and the record must be read from the file.
bool TakeImageFields(const Chunk& chunk, const TagEntry& entry, ImageCursor& cursor, void* record,
                     TextSpace* space) {
  for (uint8_t i = 0; i < entry.kind->fieldCount; ++i) {
    const FieldLayout& field = entry.kind->fields[i];
    if (field.type != FieldType::Text && field.type != FieldType::FixedText) {
      if (!TakeImageScalars(cursor, record, field)) return false;
      continue;
    }
    const uint32_t maxChars = TextMaxChars(chunk, entry, field);
    for (uint32_t r = 0; r < field.repeat; ++r) {
      char* text = nullptr;
      if (!TakeImageText(cursor, field.type, maxChars, space, &text)) return false;
      StorePointer(record, PointerOffset(field, r), text);
    }
  }
  return true;
}

// The chunks an image may serve: unread, of its file, positioned so that
// decoding would read them, and of a record type that scratch can hold.
// The image's file cannot close while one reader uses it, so that its slot
// names an open file is asked once, when the image is prepared.
const TagEntry* ImageEntry(const Chunk& chunk, const FileImage& image) {
  if (image.slot == NO_FILE_SLOT || chunk.readSlot != image.slot || chunk.data != nullptr ||
      chunk.tag == PARENT_REFERENCE || chunk.position < image.start ||
      chunk.position > static_cast<uint32_t>(INT32_MAX) - CHUNK_HEADER_SIZE) {
    return nullptr;
  }
  const TagEntry* entry = FindTagEntry(chunk.tag);
  return entry != nullptr && FitsScratch(*entry) ? entry : nullptr;
}

// The record read from the file, which stands at the chunk's data bytes.
void DecodeStandingAtData(Chunk* chunk, TagClass tagClass) {
  uint32_t textSize = 0;
  if (tagClass == TagClass::Raw) {
    DecodeRaw(chunk);
  } else if (IsShortTextRecord(*chunk, *FindTagEntry(chunk->tag), &textSize)) {
    DecodeShortText(chunk, *FindTagEntry(chunk->tag), textSize);
  } else if (void* record = AllocChunkData(chunk)) {
    const TagEntry& entry = *FindTagEntry(chunk->tag);
    if (!ReadPackedScalars(entry, record)) ReadFields(*chunk, entry, record, nullptr);
  }
}

// What every decode of a chunk does around `decode`, which reads the record
// from the file standing at the chunk's data bytes: a held record is
// returned as it is, and the read keeps the error flag of its own.
template <class Decode>
void* DecodeAtData(Chunk* chunk, bool* complete, Decode decode) {
  *complete = false;
  if (chunk == nullptr) {
    PushError(ERR_INVALID_ARG);
    return nullptr;
  }
  if (chunk->data != nullptr) {
    *complete = true;
    return chunk->data;
  }
  const TagClass tagClass = ClassOfTag(chunk->tag);
  if (!StandAtData(*chunk, tagClass, complete)) return nullptr;
  ReadWithOwnFlag(complete, [&] { decode(tagClass); });
  return chunk->data;
}

// The record for reading its values, read from the file.
const void* InspectFromFile(Chunk* chunk, RecordScratch* scratch) {
  if (chunk == nullptr || chunk->data != nullptr) return DecodeChunkData(chunk);
  const TagEntry* entry = FindTagEntry(chunk->tag);
  if (entry == nullptr || !FitsScratch(*entry)) return DecodeChunkData(chunk);
  bool complete = false;
  if (!StandAtData(*chunk, TagClass::Record, &complete)) return nullptr;
  if (ReadPackedScalars(*entry, scratch->record)) return scratch->record;
  std::memset(scratch->record, 0, entry->kind->size);
  TextSpace space{scratch->texts, sizeof scratch->texts};
  ReadWithOwnFlag(&complete, [&] { ReadFields(*chunk, *entry, scratch->record, &space); });
  return scratch->record;
}

}  // namespace

void* DecodeChunkRecord(Chunk* chunk, bool* complete) {
  return DecodeAtData(chunk, complete,
                      [chunk](TagClass tagClass) { DecodeStandingAtData(chunk, tagClass); });
}

void* DecodeChunkData(Chunk* chunk) {
  bool complete = false;
  return DecodeChunkRecord(chunk, &complete);
}

void LoadFileImage(FileImage* image) {
  ChunkFile* file = FileInSlot(image->slot);
  image->loaded = true;
  image->file = file;
  image->fileSize = file->size;
  SelectFileSlot(image->slot);
  SeekCurrentFile(static_cast<int32_t>(image->start));
  std::size_t held = 0;
  image->bytes = HoldInWindow(file, image->wanted, &held);
  image->held = static_cast<uint32_t>(held);
  image->windowStart = file->windowStart;
  SeekCurrentFile(static_cast<int32_t>(image->start + image->held));
}

void PrepareFileImage(FileImage* image, const Chunk& chunk) {
  // An image of no open file serves no chunk.
  image->slot = IsOpenFileSlot(chunk.readSlot) ? chunk.readSlot : NO_FILE_SLOT;
  image->loaded = false;
  image->start = chunk.position;
  image->wanted = static_cast<uint32_t>(std::min<uint64_t>(chunk.length, kFileImageBytes));
  // Offsets inside the image must stay within what the file table can seek.
  if (uint64_t{chunk.position} + image->wanted > static_cast<uint64_t>(INT32_MAX)) {
    image->wanted = 0;
  }
  image->held = 0;
  image->fileSize = 0;
  image->file = nullptr;
  image->windowStart = 0;
  image->bytes = nullptr;
}

// A record of one text (a name, a map's file name) is most of what is not
// a number: its one field is taken straight, as the loop over fields would.
bool TakeImageSoleText(const Chunk& chunk, const TagEntry& entry, ImageCursor& cursor,
                       RecordScratch* scratch) {
  const FieldLayout& field = entry.kind->fields[0];
  TextSpace space{scratch->texts, sizeof scratch->texts};
  char* text = nullptr;
  if (!TakeImageText(cursor, field.type, TextMaxChars(chunk, entry, field), &space, &text)) {
    return false;
  }
  std::memset(scratch->record, 0, entry.kind->size);
  StorePointer(scratch->record, PointerOffset(field, 0), text);
  return true;
}

bool IsSoleText(const RecordLayout& kind) {
  return kind.fieldCount == 1 && kind.fields[0].repeat == 1 &&
         (kind.fields[0].type == FieldType::Text || kind.fields[0].type == FieldType::FixedText);
}

const void* InspectChunkData(Chunk* chunk, RecordScratch* scratch, FileImage* image) {
  const TagEntry* entry =
      chunk != nullptr && image != nullptr ? ImageEntry(*chunk, *image) : nullptr;
  if (entry == nullptr) return InspectFromFile(chunk, scratch);
  if (!IsFileImageCurrent(*image)) LoadFileImage(image);
  const uint64_t data = uint64_t{chunk->position} + CHUNK_HEADER_SIZE;
  const uint64_t end = uint64_t{image->start} + image->held;
  if (data > end) return InspectFromFile(chunk, scratch);
  ImageCursor cursor{*image, image->fileSize, data, end};
  if (IsSoleText(*entry->kind)) {
    if (!TakeImageSoleText(*chunk, *entry, cursor, scratch)) return InspectFromFile(chunk, scratch);
  } else {
    // A record of numbers only has each of its bytes written.
    if (entry->scalarBytes != entry->kind->size) {
      std::memset(scratch->record, 0, entry->kind->size);
    }
    TextSpace space{scratch->texts, sizeof scratch->texts};
    if (!TakeImageFields(*chunk, *entry, cursor, scratch->record, &space)) {
      return InspectFromFile(chunk, scratch);
    }
  }
  // The file stands where reading these values from it would have left it.
  SelectFileSlot(chunk->readSlot);
  SeekCurrentFile(static_cast<int32_t>(cursor.at));
  return scratch->record;
}
