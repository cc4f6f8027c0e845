// Decoding records from the file: every record kind's layout, the string
// limits, truncated data, and what decoding does without an open file.
#include <set>
#include <string>

#include "tests/codec/codec_support.h"
#include "tests/codec/record_table.h"
#include "toolkit/codec/records.h"
#include "toolkit/codec/registry.h"

namespace codectest {
namespace {

using namespace chunkwriter;

class DecodeTest : public CodecTest {};

std::string TagName(uint32_t tag) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", tag);
  return text;
}

TEST_F(DecodeTest, EveryRecordKindDecodesItsLayout) {
  for (const RecordCase& row : RecordCases()) {
    SCOPED_TRACE(TagName(row.tag));
    ClearErrorList();
    FileChunk file(ChunkBytes(row.tag, {row.data}));
    EXPECT_NE(DecodeChunkData(file.chunk), nullptr);
    EXPECT_FALSE(ErrorPending);
    EXPECT_EQ(file.Consumed(), row.consumed);
    EXPECT_EQ(Render(*file.chunk), row.expected);
  }
}

struct DecodeOutcome {
  std::string record;
  std::vector<int32_t> codes;
  int32_t position;
};

DecodeOutcome Outcome(const Chunk& chunk, const void* record) {
  Chunk shown = chunk;
  shown.data = const_cast<void*>(record);
  return {Render(shown), RecordedCodes(), TellCurrentFile()};
}

void ExpectSameOutcome(const DecodeOutcome& expected, const Chunk& decoded,
                       const DecodeOutcome& got, const Chunk& inspected, const void* record) {
  EXPECT_EQ(got.record, expected.record);
  EXPECT_EQ(got.codes, expected.codes);
  EXPECT_EQ(got.position, expected.position);
  if (inspected.data == nullptr) {
    EXPECT_EQ(record == nullptr, decoded.data == nullptr);
  } else {
    EXPECT_EQ(inspected.data, record);
  }
}

// Inspecting reads what decoding reads and records what it records, also
// when the file ends anywhere inside the record or an error is pending;
// only the records that need a heap block stay attached.
TEST_F(DecodeTest, InspectingMatchesDecodingWhereverTheFileEnds) {
  for (const RecordCase& row : RecordCases()) {
    const Bytes whole = ChunkBytes(row.tag, {row.data});
    for (std::size_t cut = 6; cut <= whole.size(); ++cut) {
      for (bool earlier : {false, true}) {
        SCOPED_TRACE(TagName(row.tag) + " cut at " + std::to_string(cut) +
                     (earlier ? " after an error" : ""));
        OpenFile file(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)));
        Chunk* decoded = NewChunk(row.tag, static_cast<uint32_t>(whole.size()), 0, file.slot());
        Chunk* inspected = NewChunk(row.tag, decoded->length, 0, file.slot());
        ClearErrorList();
        if (earlier) PushError(ERR_INVALID_CHUNK);
        const DecodeOutcome expected = Outcome(*decoded, DecodeChunkData(decoded));
        ClearErrorList();
        if (earlier) PushError(ERR_INVALID_CHUNK);
        RecordScratch scratch;
        const void* record = InspectChunkData(inspected, &scratch, nullptr);
        ExpectSameOutcome(expected, *decoded, Outcome(*inspected, record), *inspected, record);
        ReleaseChunkData(inspected);
        // The same from an image of the file's bytes, as far as they go.
        ClearErrorList();
        if (earlier) PushError(ERR_INVALID_CHUNK);
        FileImage image;
        PrepareFileImage(&image, *inspected);
        record = InspectChunkData(inspected, &scratch, &image);
        ExpectSameOutcome(expected, *decoded, Outcome(*inspected, record), *inspected, record);
        FreeChunkTree(&decoded);
        FreeChunkTree(&inspected);
      }
    }
  }
}

TEST_F(DecodeTest, InspectingNumbersAndShortTextsAttachesNothing) {
  for (uint32_t tag : {0xA000u, 0x0011u, 0x0031u, 0xA310u, 0x4190u}) {
    SCOPED_TRACE(TagName(tag));
    for (const RecordCase& row : RecordCases()) {
      if (row.tag != tag) continue;
      FileChunk file(ChunkBytes(row.tag, {row.data}));
      TestAllocator counting;
      RecordScratch scratch;
      const void* record = InspectChunkData(file.chunk, &scratch, nullptr);
      EXPECT_EQ(file.chunk->data, nullptr);
      EXPECT_EQ(counting.requests(), 0u);
      EXPECT_EQ(Outcome(*file.chunk, record).record, row.expected);
      EXPECT_EQ(file.Consumed(), row.consumed);
    }
  }
}

TEST_F(DecodeTest, RecordTableCoversEveryRecordType) {
  std::set<std::string> covered;
  for (const RecordCase& row : RecordCases()) covered.insert(RecordTypeName(row.tag));
  std::size_t count = 0;
  const TagEntry* tags = RecordTagTable(&count);
  for (std::size_t i = 0; i < count; ++i) {
    EXPECT_TRUE(covered.count(tags[i].kind->name)) << tags[i].kind->name;
  }
}

TEST_F(DecodeTest, SecondDecodeReturnsSameRecordWithoutReading) {
  FileChunk file(ChunkBytes(0xA000, {Str("RED")}));
  void* first = DecodeChunkData(file.chunk);
  file.file.Close();
  EXPECT_EQ(DecodeChunkData(file.chunk), first);
  EXPECT_FALSE(ErrorPending);
}

TEST_F(DecodeTest, ContainersAndFileParentReferencesReadNothingButSeekToTheirData) {
  for (uint32_t tag : {0xA010u, 0xAFFFu, 0x80F0u}) {
    SCOPED_TRACE(TagName(tag));
    OpenFile file(Cat({Filled(4), ChunkBytes(static_cast<uint16_t>(tag), {Str("TEXT")})}));
    Chunk* chunk = NewChunk(tag, 11, 4, file.slot());
    EXPECT_EQ(DecodeChunkData(chunk), nullptr);
    EXPECT_EQ(chunk->data, nullptr);
    EXPECT_EQ(CurrentFileSlot(), file.slot());
    EXPECT_EQ(TellCurrentFile(), 10);
    EXPECT_FALSE(ErrorPending);
    FreeChunkTree(&chunk);
  }
}

TEST_F(DecodeTest, RawChunkOfHeaderOnlyHasNoRecord) {
  FileChunk file(ChunkBytes(0xA081));
  EXPECT_EQ(DecodeChunkData(file.chunk), nullptr);
  EXPECT_FALSE(ErrorPending);
}

TEST_F(DecodeTest, NamedWordListWithoutWordsHasNullArray) {
  FileChunk file(ChunkBytes(0x4130, {Str("EMPTY"), U16(0)}));
  const auto* record = static_cast<const NamedWordListData*>(DecodeChunkData(file.chunk));
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->Name, "EMPTY");
  EXPECT_EQ(record->Count, 0);
  EXPECT_EQ(record->Words, nullptr);
}

// Texts longer than their limit fail; the field stays null and safe to release,
// and the fields behind it are still read.
TEST_F(DecodeTest, TextsOverTheirLimitFailAndStayNull) {
  struct Case {
    uint16_t tag;
    Bytes data;
    std::string expected;
  };
  const Case cases[] = {
      {0xA000, Raw("SEVENTEEN CHARS 17"), "Text=null"},
      {0xB011, Raw("ELEVENCHARS"), "Text=null"},
      {0x4130, Cat({Raw("SEVENTEEN CHARS 1"), U16(2), I16(-1), I16(3)}),
       "Name=null,Count=2,Words=[-1,3]"},
      {0x4190, Cat({Raw("SEVENTEEN CHARS 1"), Str("B"), Str("C"), Str("D"), Str("E"), Str("F")}),
       "Names=[null,\"B\",\"C\",\"D\",\"E\",\"F\"]"},
      {0xB026, Cat({I16(0), U32(0), U32(0), U32(1), U32(0), I16(0), Raw("TENCHARSXX"), U8(0)}),
       "Track={TrackBits=0,TrackWord1=0,TrackWord2=0,KeyCount=1},"
       "Keys=[{KeyStamp=0,KeyBits=0,Params=[0,0,0,0,0]}],Values=[\"TENCHARSXX\"]"},
      // The next key is read from where the failed value left the stream.
      {0xB026,
       Cat({I16(0), U32(0), U32(0), U32(2), U32(1), I16(0), Raw("TENCHARSXX"), U32(2), I16(0),
            Str("NEXT")}),
       "Track={TrackBits=0,TrackWord1=0,TrackWord2=0,KeyCount=2},"
       "Keys=[{KeyStamp=1,KeyBits=0,Params=[0,0,0,0,0]},{KeyStamp=2,KeyBits=0,"
       "Params=[0,0,0,0,0]}],Values=[\"TENCHARSXX\",\"NEXT\"]"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(TagName(row.tag));
    ClearErrorList();
    FileChunk file(ChunkBytes(row.tag, {row.data}));
    DecodeChunkData(file.chunk);
    EXPECT_EQ(RecordedCodes(), std::vector<int32_t>{ERR_READING_FILE});
    EXPECT_EQ(Render(*file.chunk), row.expected);
  }
}

TEST_F(DecodeTest, TruncatedChunkKeepsZerosAfterTheCut) {
  // The header claims 16 data bytes; the file ends after two floats.
  FileChunk file(ChunkWithLength(0x2302, 22, {Floats({1, 2})}));
  EXPECT_NE(DecodeChunkData(file.chunk), nullptr);
  EXPECT_TRUE(ErrorPending);
  EXPECT_EQ(RecordedCodes().front(), ERR_READING_FILE);
  EXPECT_EQ(Render(*file.chunk), "Values=[1,2,0],Long=0");
}

// A cut costs one error for each value not wholly read: the values before it
// keep theirs, and a value cut through reads 0 as the ones behind it do.
TEST_F(DecodeTest, CutRecordRecordsEachValueNotWhollyRead) {
  struct Case {
    std::size_t kept;
    std::size_t errors;
    const char* expected;
  };
  const Bytes data = Cat({Floats({1, 2, 3}), U32(7)});
  const Case cases[] = {
      {0, 4, "Values=[0,0,0],Long=0"},
      {10, 2, "Values=[1,2,0],Long=0"},
      {12, 1, "Values=[1,2,3],Long=0"},
      {15, 1, "Values=[1,2,3],Long=0"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.kept);
    ClearErrorList();
    const Bytes kept(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(row.kept));
    FileChunk file(ChunkWithLength(0x2302, 22, {kept}));
    DecodeChunkData(file.chunk);
    EXPECT_EQ(RecordedCodes(), std::vector<int32_t>(row.errors, ERR_READING_FILE));
    EXPECT_EQ(Render(*file.chunk), row.expected);
  }
}

// The count was bounded by the file's size when it was opened; a file cut
// short since then fails inside the list, and every face behind the failed
// one is still read: a failed value reads as 0 and the values behind it keep
// the face's defaults (0, 1, 2 and 0). More faces than the stream buffers at once, so that a
// read meets the cut.
TEST_F(DecodeTest, FacesBehindAFailedFaceAreStillRead) {
  constexpr uint16_t kFaces = 1100;
  constexpr uint16_t kCutFace = 1050;
  Bytes faces;
  for (uint16_t i = 0; i < kFaces; ++i) {
    const Bytes face = Cat({I16(3), I16(4), I16(5), I16(7)});
    faces.insert(faces.end(), face.begin(), face.end());
  }
  const Bytes whole = ChunkBytes(0x4120, {U16(kFaces), faces});
  TempFile temp(whole);
  ChunkFile* file = OpenChunkFile(temp.path().c_str(), "r");
  ASSERT_NE(file, nullptr);
  Chunk* chunk = NewChunk(0x4120, static_cast<uint32_t>(whole.size()), 0, file->slot);
  // The cut face keeps its first corner and one byte of its second.
  temp.Write(Bytes(whole.begin(), whole.begin() + 6 + 2 + 8 * kCutFace + 3));

  const auto* list = static_cast<const FaceListData*>(DecodeChunkData(chunk));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(RecordedCodes().front(), ERR_READING_FILE);
  ASSERT_EQ(list->Count, kFaces);
  auto values = [list](uint16_t i) {
    const FaceEntry& face = list->Faces[i];
    return std::vector<int>{face.Corners[0], face.Corners[1], face.Corners[2], face.Bits};
  };
  EXPECT_EQ(values(kCutFace - 1), (std::vector<int>{3, 4, 5, 7}));
  EXPECT_EQ(values(kCutFace), (std::vector<int>{3, 0, 2, 0}));
  EXPECT_EQ(values(kCutFace + 1), (std::vector<int>{0, 1, 2, 0}));
  EXPECT_EQ(values(kFaces - 1), (std::vector<int>{0, 1, 2, 0}));
  FreeChunkTree(&chunk);
  CloseChunkFile(file);
}

TEST_F(DecodeTest, TrackWithUnreadableHeaderHasNoKeys) {
  FileChunk file(ChunkWithLength(0xB020, 40, {I16(1), U32(2)}));
  DecodeChunkData(file.chunk);
  EXPECT_EQ(RecordedCodes(), std::vector<int32_t>{ERR_READING_FILE});
  EXPECT_EQ(Render(*file.chunk),
            "Track={TrackBits=1,TrackWord1=2,TrackWord2=0,KeyCount=0},Keys=[],Values=[]");
}

// Nothing clears the error list between calls, so an old error must not
// cut a later record short.
TEST_F(DecodeTest, ErrorPendingBeforeTheCallDoesNotStopTheRead) {
  FileChunk file(ChunkBytes(0x4110, {U16(2), Floats({1, 2, 3, 4, 5, 6})}));
  PushError(ERR_INVALID_DATA);
  DecodeChunkData(file.chunk);
  EXPECT_TRUE(ErrorPending);
  EXPECT_EQ(RecordedCodes(), std::vector<int32_t>{ERR_INVALID_DATA});
  EXPECT_EQ(Render(*file.chunk), "Count=2,Points=[[1,2,3],[4,5,6]]");
}

TEST_F(DecodeTest, ChunkOfAClosedFileReadsNothingFromTheCurrentFile) {
  OpenFile current(ChunkBytes(0xA000, {Str("OTHER")}));
  Chunk* chunk = nullptr;
  {
    OpenFile gone(ChunkBytes(0xA000, {Str("GONE")}));
    chunk = NewChunk(0xA000, 11, 0, gone.slot());
  }
  SelectChunkFile(current.handle());
  SeekCurrentFile(3);
  Chunk* container = NewChunk(0xAFFF, 6, 0, chunk->readSlot);

  EXPECT_EQ(DecodeChunkData(container), nullptr);
  EXPECT_FALSE(ErrorPending);
  EXPECT_EQ(DecodeChunkData(chunk), nullptr);
  EXPECT_EQ(RecordedCodes(), std::vector<int32_t>{ERR_READING_FILE});
  EXPECT_EQ(TellCurrentFile(), 3);
  Chunk* inMemory = NewChunk(0xA000, 11, 0, NO_FILE_SLOT);
  EXPECT_EQ(DecodeChunkData(inMemory), nullptr);
  EXPECT_EQ(TellCurrentFile(), 3);

  FreeChunkTree(&chunk);
  FreeChunkTree(&container);
  FreeChunkTree(&inMemory);
}

TEST_F(DecodeTest, MissingChunkIsAnInvalidArgument) {
  EXPECT_EQ(DecodeChunkData(nullptr), nullptr);
  EXPECT_EQ(RecordedCodes(), std::vector<int32_t>{ERR_INVALID_ARG});
}

}  // namespace
}  // namespace codectest
