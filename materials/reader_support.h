/* Helpers shared by the entry reader and the map block reader: reading a
 * child's values where it stands in the tree, the searches inside a block,
 * the conversions of file values into record values and the bounded copy of
 * texts into fixed fields. Internal to this folder. */
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

#include "materials/material_record.h"
#include "materials/material_tags.h"
#include "toolkit/chunk.h"
#include "toolkit/codec/codec.h"
#include "toolkit/codec/field_access.h"
#include "toolkit/codec/records.h"
#include "toolkit/codec/registry.h"
#include "toolkit/codec/registry_table.h"
#include "toolkit/file_table.h"
#include "toolkit/readers.h"
#include "toolkit/tags.h"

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

// The tags a reader takes a value from: one tag, or a table of tags that it
// dispatches on. They must share one record type, which the registry gives.
template <const auto& Tags>
constexpr std::span<const uint32_t> TagList() {
  if constexpr (std::is_array_v<std::remove_cvref_t<decltype(Tags)>>) {
    return Tags;
  } else {
    return {&Tags, 1};
  }
}
template <const auto& Tags>
constexpr bool OfOneRecordType() {
  constexpr uint32_t first = TagList<Tags>()[0];
  return std::ranges::all_of(TagList<Tags>(), [](uint32_t tag) {
    return IsRecordTag(tag) && IsRecordTag(first) &&
           registry_detail::SameKind(RecordTagEntryOf(tag).kind, RecordTagEntryOf(first).kind);
  });
}
template <const auto& Tags>
struct RecordOfTagsCheck {
  static_assert(OfOneRecordType<Tags>(), "the tags are not record tags of one record type");
  using type = RecordOf<TagList<Tags>()[0]>;
};
template <const auto& Tags>
using RecordOfTags = typename RecordOfTagsCheck<Tags>::type;

// Where the values of one entry (or map block) are read: its bytes, read
// once, and room for the record being looked at. Values are taken from the
// bytes where they hold them; only where they do not is the file read. The
// file is left where reading every value from it would have left it, which
// is settled in one place (LeaveFileAtValuesTaken): before the file is read
// and when the reading ends. A source is had only through ReadValuesOf,
// which ends it.
class ValueSource {
 public:
  ValueSource(const ValueSource&) = delete;
  ValueSource& operator=(const ValueSource&) = delete;

  // The record of `chunk`, whose tag is one of `Tags`, for reading its
  // values (InspectChunkData); null when it has none. A record of numbers
  // that the bytes hold is taken from them, field by field as the registry
  // describes it.
  template <const auto& Tags>
  const RecordOfTags<Tags>* ValueOf(Chunk* chunk) {
    using Record = RecordOfTags<Tags>;
    assert(std::ranges::find(TagList<Tags>(), chunk->tag) != TagList<Tags>().end());
    // An attached record is what inspecting gives, with nothing read.
    if (chunk->data != nullptr) return static_cast<const Record*>(chunk->data);
    constexpr const TagEntry& entry = RecordTagEntryOf(TagList<Tags>()[0]);
    constexpr uint32_t kNumberBytes = entry.scalarBytes;
    if constexpr (kNumberBytes != 0) {
      if (const uint8_t* bytes = NumberBytesInImage(*chunk, kNumberBytes)) {
        // A record of numbers only has each of its bytes written, but for padding.
        if constexpr (kNumberBytes != sizeof(Record)) {
          std::memset(scratch_.record, 0, sizeof(Record));
        }
        StoreScalarFieldsOf<entry.kind>(bytes, scratch_.record);
        return reinterpret_cast<const Record*>(scratch_.record);
      }
    }
    LeaveFileAtValuesTaken();
    return static_cast<const Record*>(InspectChunkData(chunk, &scratch_, &image_));
  }

  // The text of `chunk`, a record of one text (a name, a map's file name),
  // into a fixed field of `size` bytes, cut to size - 1 characters; a text
  // whose read failed leaves the field as it was.
  template <const uint32_t& Tag>
  requires std::is_same_v<RecordOf<Tag>, StringData>
  void ReadTextField(Chunk* chunk, char* field, std::size_t size) {
    assert(chunk->tag == Tag);
    std::size_t length = 0;
    constexpr uint32_t kMaxChars = TextLimitOf(Tag);
    if (const char* text = TextInImage(*chunk, kMaxChars, &length)) {
      CopyTextInto(field, size, text, length);
    } else if (auto* d = ValueOf<Tag>(chunk)) {
      CopyTextField(field, size, d->Text);
    }
  }

  // The record of `chunk` decoded and attached (DecodeChunkData), for a
  // record whose buffers the reader takes over.
  template <typename Record>
  Record* Decode(Chunk* chunk) {
    assert(IsRecordOf<Record>(chunk->tag));
    LeaveFileAtValuesTaken();
    return static_cast<Record*>(DecodeChunkData(chunk));
  }

 private:
  template <typename Read>
  friend auto ReadValuesOf(const Chunk& chunk, Read read);

  explicit ValueSource(const Chunk& chunk) {
    PrepareFileImage(&image_, chunk);
    servedSlot_ = image_.slot == NO_FILE_SLOT ? kNoServedSlot : image_.slot;
  }

  static constexpr uint16_t kNoServedSlot = 0x100;  // above every uint8_t slot

  // Whether the image holds its bytes up to `end` (an offset into it),
  // loading it first where it is not loaded and would hold them, or where
  // the window has moved since.
  bool ImageHolds(uint64_t end) {
    if (end <= heldEnd_) return true;
    if (!image_.loaded && end > image_.wanted) return false;
    if (!IsFileImageCurrent(image_)) LoadFileImage(&image_);
    heldEnd_ = image_.held;
    return end <= heldEnd_;
  }

  // The `size` data bytes of a chunk of numbers that the image holds; null
  // when it does not qualify.
  const uint8_t* NumberBytesInImage(const Chunk& chunk, uint32_t size) {
    // Wraps for a chunk in front of the image. Preparing keeps the image's
    // end within what the file table can seek, so a value inside it is too.
    const uint64_t end = uint64_t{chunk.position - image_.start} + CHUNK_HEADER_SIZE + size;
    if (chunk.readSlot != servedSlot_ || chunk.data != nullptr || !ImageHolds(end)) {
      return nullptr;
    }
    pendingPosition_ = static_cast<int32_t>(image_.start + end);
    return image_.bytes + (end - size);
  }

  // The text of a record of one text of at most `maxChars` characters,
  // where the image holds it as InspectChunkData takes it: its zero byte
  // within the bound, the file's end and the image. Null when it does not
  // qualify; nothing has been read or recorded then.
  const char* TextInImage(const Chunk& chunk, uint32_t maxChars, std::size_t* length) {
    const uint64_t data = uint64_t{chunk.position - image_.start} + CHUNK_HEADER_SIZE;
    if (chunk.readSlot != servedSlot_ || chunk.data != nullptr || !ImageHolds(data)) {
      return nullptr;
    }
    const uint64_t at = image_.start + data;
    const uint64_t size = BoundedTextSize(maxChars, at, image_.fileSize);
    const int64_t found = TextLengthWithin(image_.bytes + data, heldEnd_ - data, size);
    if (found < 0) return nullptr;
    *length = static_cast<std::size_t>(found);
    pendingPosition_ = static_cast<int32_t>(at + *length + 1);
    return reinterpret_cast<const char*>(image_.bytes + data);
  }

  // Moves the image's file to where the values taken from the image so far
  // would have left it. Values taken from the image only note that place,
  // so the file is moved once, not once a value. Whatever reads the file
  // next may move its window, so the image is looked at again before its
  // bytes are.
  void LeaveFileAtValuesTaken() {
    heldEnd_ = 0;
    if (pendingPosition_ < 0) return;
    SelectFileSlot(image_.slot);
    SeekCurrentFile(pendingPosition_);
    pendingPosition_ = -1;
  }

  RecordScratch scratch_;
  int32_t pendingPosition_ = -1;  // -1: the file is where the values left it
  // The image's slot, or a value no chunk's slot has when it serves none,
  // so that one test asks both.
  uint16_t servedSlot_ = kNoServedSlot;
  // Image offsets up to this one are held: 0 until it is loaded, and after
  // the file is read.
  uint32_t heldEnd_ = 0;
  FileImage image_;
};

// Reads the values of `chunk` (an entry, a block) with `read`, given its
// value source, and leaves the file where reading them would have. No
// destructor does this: one would make every caller unwind for exceptions
// that the readers never throw.
template <typename Read>
auto ReadValuesOf(const Chunk& chunk, Read read) {
  ValueSource values(chunk);
  if constexpr (std::is_void_v<decltype(read(values))>) {
    read(values);
    values.LeaveFileAtValuesTaken();
  } else {
    auto result = read(values);
    values.LeaveFileAtValuesTaken();
    return result;
  }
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
  for (int i = 0; i < 3; ++i) colour[i] = ByteColourFraction(source->Values[i]);
}

// The bodies of ReadMapBlock and ReadPercentage.
void ReadMapBlockChildren(Chunk* block, MapRecord* map, ValueSource& values);
float ReadPercentageSearched(Chunk* block, ValueSource& values);

// The value of a percentage block's one value chunk, by its tag.
inline float ReadSolePercentage(Chunk* only, ValueSource& values) {
  if (only->tag == kIntegerPercentTag) {
    auto* d = values.ValueOf<kIntegerPercentTag>(only);
    return d != nullptr ? IntegerPercentage(d->Value) : 0.0f;
  }
  if (only->tag == kFloatPercentTag) {
    auto* d = values.ValueOf<kFloatPercentTag>(only);
    return d != nullptr ? d->Value : 0.0f;
  }
  return 0.0f;
}

// Most percentage blocks hold their one value chunk and nothing else: what
// the deep search would find in such a block is that chunk, by its tag.
inline float ReadPercentageFrom(Chunk* block, ValueSource& values) {
  const Chunk* only = block->firstChild;
  if (only == nullptr || only->next != nullptr || only->firstChild != nullptr ||
      block->tag == kIntegerPercentTag || block->tag == kFloatPercentTag) {
    return ReadPercentageSearched(block, values);
  }
  return ReadSolePercentage(block->firstChild, values);
}
