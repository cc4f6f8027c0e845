// The values the material readers take straight from an entry's bytes
// (records of numbers, names, map file names) against the general
// inspection they stand in for: the same value, errors, allocations, attached records and
// file position, wherever the file, the entry's bytes or the text end.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "materials/material_tags.h"
#include "materials/reader_support.h"
#include "tests/codec/codec_support.h"
#include "tests/support/recorded_codes.h"
#include "tests/support/test_allocator.h"
#include "toolkit/codec/registry_table.h"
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
// with the file left elsewhere first.
Outcome ReadWith(Chunk* entry, Chunk* chunk, bool earlierError,
                 const std::function<Bytes()>& read) {
  ClearErrorList();
  if (earlierError) PushError(ERR_INVALID_CHUNK);
  SelectFileSlot(entry->readSlot);
  SeekCurrentFile(0);
  Outcome out;
  {
    TestAllocator counting;
    out.value = read();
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

// The general inspection the readers' values stand in for, with an image of
// the entry as theirs.
const void* Inspected(Chunk* entry, Chunk* chunk, RecordScratch& scratch, FileImage& image) {
  PrepareFileImage(&image, *entry);
  return InspectChunkData(chunk, &scratch, &image);
}

// A text field as the readers fill it, and as the general inspection and a
// copy of its text did before.
template <const uint32_t& Tag>
Outcome ReadText(Chunk* entry, Chunk* chunk, bool direct, bool earlierError) {
  return ReadWith(entry, chunk, earlierError, [&] {
    char field[32];
    std::memset(field, 'Z', sizeof field);
    const std::size_t size = Tag == MATERIAL_NAME ? kMaterialNameSize : kMapFileNameSize;
    if (direct) {
      ReadValuesOf(*entry,
                   [&](ValueSource& values) { values.ReadTextField<Tag>(chunk, field, size); });
    } else {
      RecordScratch scratch;
      FileImage image;
      if (const auto* d = static_cast<const StringData*>(Inspected(entry, chunk, scratch, image))) {
        CopyTextField(field, size, d->Text);
      }
    }
    return FieldBytes(field, sizeof field);
  });
}

template <const uint32_t& Tag>
Outcome ReadNumber(Chunk* entry, Chunk* chunk, bool direct, bool earlierError) {
  using Record = RecordOf<Tag>;
  return ReadWith(entry, chunk, earlierError, [&] {
    const auto bytes = [](const Record* d) {
      if (d == nullptr) return Bytes{};
      return Bytes(reinterpret_cast<const uint8_t*>(d), reinterpret_cast<const uint8_t*>(d + 1));
    };
    if (direct) {
      return ReadValuesOf(*entry,
                          [&](ValueSource& values) { return bytes(values.ValueOf<Tag>(chunk)); });
    }
    RecordScratch scratch;
    FileImage image;
    return bytes(static_cast<const Record*>(Inspected(entry, chunk, scratch, image)));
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
      {"automatic reflection", 0xA310, {1, 2, 0x11, 0, 3, 0, 0, 0, 4, 0, 0, 0}},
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

// The direct read of the chunk as it is against the general one of the
// chunk as it was.
template <const uint32_t& Tag>
void ExpectSameRead(Chunk* entry, Chunk* chunk, bool earlier) {
  const bool attached = chunk->data != nullptr;
  const auto read = [&](bool direct) {
    if constexpr (std::is_same_v<RecordOf<Tag>, StringData>) {
      return ReadText<Tag>(entry, chunk, direct, earlier);
    } else {
      return ReadNumber<Tag>(entry, chunk, direct, earlier);
    }
  };
  const Outcome direct = read(true);
  if (attached) DecodeChunkData(chunk);
  EXPECT_EQ(direct, read(false));
}

TEST(DirectValuesTest, TakenAsTheGeneralInspectionTakesThem) {
  PrepareFileTable();
  for (const ValueCase& row : ValueCases()) {
    ForEachPlacement(row, [&](Chunk* entry, Chunk* chunk, bool earlier) {
      switch (row.tag) {
        case kIntegerPercentTag:
          return ExpectSameRead<kIntegerPercentTag>(entry, chunk, earlier);
        case kMapOptionsTag:
          return ExpectSameRead<kMapOptionsTag>(entry, chunk, earlier);
        case kFloatPercentTag:
          return ExpectSameRead<kFloatPercentTag>(entry, chunk, earlier);
        case kByteColourTag:
          return ExpectSameRead<kByteColourTag>(entry, chunk, earlier);
        case kAutoReflectionTag:
          return ExpectSameRead<kAutoReflectionTag>(entry, chunk, earlier);
        case MATERIAL_NAME:
          return ExpectSameRead<MATERIAL_NAME>(entry, chunk, earlier);
        default:
          return ExpectSameRead<kMapFileNameTag>(entry, chunk, earlier);
      }
    });
  }
}

}  // namespace
