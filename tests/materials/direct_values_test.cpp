// The values the material readers take straight from an entry's bytes
// (numbers, names, map file names) against the general inspection they
// stand in for: the same value, errors, allocations, attached records and
// file position, wherever the file, the entry's bytes or the text end.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "materials/reader_support.h"
#include "tests/codec/codec_support.h"
#include "tests/support/recorded_codes.h"
#include "tests/support/test_allocator.h"
#include "toolkit/codec/registry.h"
#include "toolkit/errors.h"

namespace {

using chunkwriter::Bytes;
using chunkwriter::ChunkWithLength;
using chunkwriter::Filled;
using chunkwriter::Raw;
using codectest::NewChunk;
using codectest::OpenFile;

constexpr uint16_t kEntryTag = 0xAFFF;

// What one read left behind.
struct Outcome {
  Bytes value;
  std::vector<int32_t> codes;
  bool pending = false;
  uint8_t currentSlot = NO_FILE_SLOT;
  int32_t position = -1;
  bool attached = false;
  std::size_t requests = 0;

  bool operator==(const Outcome&) const = default;
};

// Reads `chunk` (inside the entry `entry` of an open file) with `read`,
// from a fresh value source, with the file left elsewhere first.
Outcome ReadWith(Chunk* entry, Chunk* chunk, bool earlierError,
                 const std::function<Bytes(ValueSource&)>& read) {
  ClearErrorList();
  if (earlierError) PushError(ERR_INVALID_CHUNK);
  SelectFileSlot(entry->readSlot);
  SeekCurrentFile(0);
  Outcome out;
  {
    TestAllocator counting;
    ValueSource values;
    StartValueSource(values, *entry);
    out.value = read(values);
    SyncValueSourceFile(values);
    out.requests = counting.requests();
  }
  out.codes = RecordedCodes();
  out.pending = ErrorPending;
  out.currentSlot = CurrentFileSlot();
  out.position = TellCurrentFile();
  out.attached = chunk->data != nullptr;
  ReleaseChunkData(chunk);
  return out;
}

Bytes FieldBytes(const char* field, std::size_t size) {
  return Bytes(field, field + size);
}

// A text field as the readers fill it, and as the general inspection and a
// copy of its text did before.
Outcome ReadText(Chunk* entry, Chunk* chunk, bool direct, bool earlierError, uint32_t maxChars,
                 std::size_t size) {
  return ReadWith(entry, chunk, earlierError, [&](ValueSource& values) {
    char field[32];
    std::memset(field, 'Z', sizeof field);
    if (direct) {
      ReadTextField(chunk, values, maxChars, field, size);
    } else {
      SyncValueSourceFile(values);
      const auto* d =
          static_cast<const StringData*>(InspectChunkData(chunk, &values.scratch, &values.image));
      if (d != nullptr) CopyTextField(field, size, d->Text);
    }
    return FieldBytes(field, sizeof field);
  });
}

template <typename Record>
Outcome ReadNumber(Chunk* entry, Chunk* chunk, bool direct, bool earlierError) {
  return ReadWith(entry, chunk, earlierError, [&](ValueSource& values) {
    SyncValueSourceFile(values);
    const Record* d =
        direct
            ? ValueOf<Record>(chunk, values)
            : static_cast<const Record*>(InspectChunkData(chunk, &values.scratch, &values.image));
    if (d == nullptr) return Bytes{};
    return Bytes(reinterpret_cast<const uint8_t*>(d), reinterpret_cast<const uint8_t*>(d + 1));
  });
}

struct ValueCase {
  std::string what;
  uint16_t tag;
  Bytes data;
};

std::vector<ValueCase> ValueCases() {
  std::vector<ValueCase> cases = {
      {"word", 0x0030, {0x34, 0x12}},
      {"float", 0x0031, chunkwriter::F32(0.75f)},
      {"byte colour", 0x0011, {1, 2, 3}},
      {"word and a byte more", 0xA351, {0x11, 0x00, 0x7F}},
  };
  for (std::size_t length : {0u, 7u, 15u, 16u, 17u}) {
    for (uint16_t tag : {uint16_t{0xA000}, uint16_t{0xA300}}) {
      const std::string text(length, 'N');
      cases.push_back({"text of " + std::to_string(length), tag, Bytes(Raw(text))});
      cases.back().data.push_back(0);
      cases.push_back({"unended text of " + std::to_string(length), tag, Bytes(Raw(text))});
    }
  }
  return cases;
}

// Every cut of the file, entries that end before or inside the value (so
// that their bytes hold only a part of it), a value in front of the entry,
// of another file, or with a record attached.
template <typename Compare>
void ForEachPlacement(const ValueCase& row, Compare compare) {
  const Bytes value =
      ChunkWithLength(row.tag, static_cast<uint32_t>(6 + row.data.size()), {row.data});
  const Bytes lead = Filled(6, 0x41);  // bytes in front of the entry
  for (uint32_t entryLength : {uint32_t{6 + 6 + 5}, uint32_t{6 + 400}}) {
    const Bytes whole = chunkwriter::Cat(
        {lead, ChunkWithLength(kEntryTag, entryLength, {value}), Filled(24, 0x42)});
    // Every cut up to just behind the value, and the whole file.
    const std::size_t lastCut = lead.size() + 6 + value.size() + 1;
    for (std::size_t cut = lead.size() + 6; cut <= whole.size();
         cut = cut < lastCut ? cut + 1 : whole.size() + (cut == whole.size())) {
      ClearErrorList();
      OpenFile file(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)));
      ASSERT_NE(file.slot(), NO_FILE_SLOT);
      Chunk* entry = NewChunk(kEntryTag, entryLength, 6, file.slot());
      Chunk* chunk = NewChunk(row.tag, static_cast<uint32_t>(value.size()), 12, file.slot());
      for (int variant = 0; variant < 4; ++variant) {
        SCOPED_TRACE(row.what + ", entry " + std::to_string(entryLength) + ", cut at " +
                     std::to_string(cut) + ", variant " + std::to_string(variant));
        entry->position = variant == 1 ? 13 : 6;  // the value in front of the entry
        chunk->readSlot = variant == 2 ? NO_FILE_SLOT : file.slot();
        if (variant == 3) DecodeChunkData(chunk);  // released by each read
        for (bool earlier : {false, true}) {
          if (variant == 3 && chunk->data == nullptr) DecodeChunkData(chunk);
          compare(entry, chunk, earlier);
        }
      }
      FreeChunkTree(&entry);
      FreeChunkTree(&chunk);
    }
  }
}

TEST(DirectValuesTest, TakenAsTheGeneralInspectionTakesThem) {
  PrepareFileTable();
  for (const ValueCase& row : ValueCases()) {
    ForEachPlacement(row, [&](Chunk* entry, Chunk* chunk, bool earlier) {
      Outcome direct;
      Outcome general;
      const bool attached = chunk->data != nullptr;
      switch (row.tag) {
        case 0x0030:
        case 0xA351:
          direct = ReadNumber<Word16Data>(entry, chunk, true, earlier);
          if (attached) DecodeChunkData(chunk);
          general = ReadNumber<Word16Data>(entry, chunk, false, earlier);
          break;
        case 0x0031:
          direct = ReadNumber<FloatData>(entry, chunk, true, earlier);
          if (attached) DecodeChunkData(chunk);
          general = ReadNumber<FloatData>(entry, chunk, false, earlier);
          break;
        case 0x0011:
          direct = ReadNumber<ByteTripleData>(entry, chunk, true, earlier);
          if (attached) DecodeChunkData(chunk);
          general = ReadNumber<ByteTripleData>(entry, chunk, false, earlier);
          break;
        default: {
          const uint32_t chars = row.tag == 0xA000 ? kNameChars : kMapNameChars;
          const std::size_t size = row.tag == 0xA000 ? 17 : 16;
          direct = ReadText(entry, chunk, true, earlier, chars, size);
          if (attached) DecodeChunkData(chunk);
          general = ReadText(entry, chunk, false, earlier, chars, size);
        }
      }
      EXPECT_EQ(direct, general);
    });
  }
}

// The readers take names and map file names straight from the bytes with
// these bounds: the registry must give both tags a record of one text of
// that many characters.
TEST(DirectValuesTest, TextBoundsAreTheRegistrys) {
  for (const auto& [tag, chars] : {std::pair{0xA000u, kNameChars}, {0xA300u, kMapNameChars}}) {
    SCOPED_TRACE(tag);
    const TagEntry* entry = FindTagEntry(tag);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->kind->fieldCount, 1);
    const FieldLayout& field = entry->kind->fields[0];
    EXPECT_EQ(field.type, FieldType::Text);
    EXPECT_EQ(field.repeat, 1);
    EXPECT_EQ(field.limit != 0 ? field.limit : entry->textLimit, chars);
    EXPECT_LE(entry->textBytes, kScratchTextBytes);
  }
}

}  // namespace
