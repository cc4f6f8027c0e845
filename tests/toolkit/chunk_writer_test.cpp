// The chunk writer: lengths patched in the buffer and in the stream, the
// file's encodings, and each failure recorded once.
#include "toolkit/chunk_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "tests/support/chunk_writer.h"
#include "tests/support/recorded_codes.h"
#include "toolkit/errors.h"

namespace {

using chunkwriter::Bytes;
using chunkwriter::ChunkBytes;

// A writer over a temporary stream; Bytes() finishes it and reads back.
class WrittenStream {
 public:
  // Relies on scratch_ being declared before stream_: members are built in that order, so the
  // directory exists when fopen runs. The mode is "w+b" because Finish reads back through the same
  // stream.
  WrittenStream() : stream_(std::fopen((scratch_.dir() + "/out.mli").c_str(), "w+b")) {
    ClearErrorList();
    InitChunkWriter(&writer_, stream_);
  }
  // The writer is released while its stream is still open; the stream belongs to this class, which
  // closes it afterwards.
  ~WrittenStream() {
    ReleaseChunkWriter(&writer_);
    if (stream_ != nullptr) std::fclose(stream_);
  }
  // A copy would release the same writer and close the same stream a second time.
  WrittenStream(const WrittenStream&) = delete;
  WrittenStream& operator=(const WrittenStream&) = delete;

  ChunkWriter* writer() { return &writer_; }
  Bytes Finish() {
    FinishChunkWriter(&writer_);
    Bytes bytes;
    std::rewind(stream_);
    // c stays an int so that a 0xFF byte, read as 255, is not taken for EOF.
    for (int c = std::fgetc(stream_); c != EOF; c = std::fgetc(stream_)) {
      bytes.push_back(static_cast<uint8_t>(c));
    }
    return bytes;
  }

 private:
  chunkwriter::TempFile scratch_{Bytes{}};
  std::FILE* stream_;
  ChunkWriter writer_{};
};

TEST(ChunkWriter, NestedChunksGetTheirLengthsAndValuesTheFileEncodings) {
  WrittenStream out;
  ChunkWriter* w = out.writer();
  BeginChunk(w, 0x3DAA);
  BeginChunk(w, 0xAFFF);
  BeginChunk(w, 0xA000);
  WriteString(w, "RED", 3);
  EndChunk(w);
  WriteEmptyChunk(w, 0xA081);
  BeginChunk(w, 0xA087);
  // Negative zero has only its sign bit set, so the expected payload is 0x80000000; a positive
  // zero would compare equal as a float but not as bytes.
  WriteF32(w, -0.0f);
  EndChunk(w);
  BeginChunk(w, 0xA310);
  // The single byte puts the next two values at payload offsets 1 and 3, and their unequal bytes
  // would show a wrong byte order.
  WriteU8(w, 0xFE);
  WriteU16(w, 0x1234);
  WriteU32(w, 0x89ABCDEF);
  EndChunk(w);
  EndChunk(w);
  EndChunk(w);
  const Bytes expected = ChunkBytes(
      0x3DAA,
      {ChunkBytes(0xAFFF, {ChunkBytes(0xA000, {chunkwriter::Str("RED")}), ChunkBytes(0xA081, {}),
                           ChunkBytes(0xA087, {chunkwriter::U32(0x80000000)}),
                           ChunkBytes(0xA310, {chunkwriter::U8(0xFE), chunkwriter::U16(0x1234),
                                               chunkwriter::U32(0x89ABCDEF)})})});
  EXPECT_EQ(out.Finish(), expected);
  EXPECT_FALSE(ErrorPending);
}

// A chunk larger than the buffer has left it when it ends: its length and
// its parent's are written where they stand in the stream.
TEST(ChunkWriter, LengthsOutsideTheBufferArePatchedInTheStream) {
  WrittenStream out;
  ChunkWriter* w = out.writer();
  // The odd 7 bytes keep the payload from ending on a multiple of the buffer size.
  const Bytes big(kChunkWriterBufferSize * 2 + 7, 0x5A);
  BeginChunk(w, 0x3DAA);
  WriteDataChunk(w, 0xA320, big.data(), big.size());
  // Lands in its place only if any patching before it left the stream at its end.
  WriteEmptyChunk(w, 0xA081);
  EndChunk(w);
  EXPECT_EQ(out.Finish(), ChunkBytes(0x3DAA, {ChunkBytes(0xA320, {big}), ChunkBytes(0xA081, {})}));
  EXPECT_FALSE(ErrorPending);
}

TEST(ChunkWriter, MisuseIsRecordedOnceAndStopsWriting) {
  struct Case {
    const char* what;
    void (*act)(ChunkWriter*);
    std::vector<int32_t> codes;
  };
  const Case cases[] = {
      {"end without a start", [](ChunkWriter* w) { EndChunk(w); }, {ERR_WRITING_DATABASE}},
      {"chunk left open", [](ChunkWriter* w) { BeginChunk(w, 0x3DAA); }, {ERR_WRITING_DATABASE}},
      {"tag above 16 bits", [](ChunkWriter* w) { BeginChunk(w, 0x10000); }, {ERR_WRITING_DATABASE}},
      {"nested too deep",
       [](ChunkWriter* w) {
         // Goes on past the bound and leaves every chunk open, yet one code is expected for all of
         // it.
         for (int i = 0; i < kMaxChunkDepth + 3; ++i) BeginChunk(w, 0x3DAA);
       },
       {ERR_WRITING_DATABASE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WrittenStream out;
    c.act(out.writer());
    WriteEmptyChunk(out.writer(), 0xA081);  // ignored after the failure
    // Must come before the codes are compared: a chunk left open can only be noticed once writing
    // is finished.
    out.Finish();
    EXPECT_EQ(RecordedCodes(), c.codes);
  }
}

TEST(ChunkWriter, AStreamThatRefusesBytesIsAWritingFailure) {
  chunkwriter::TempFile file(Bytes{});
  std::FILE* readOnly = std::fopen(file.path().c_str(), "rb");
  ASSERT_NE(readOnly, nullptr);
  // No WrittenStream is used here, so the list its constructor would clear is cleared by hand.
  ClearErrorList();
  ChunkWriter w;
  InitChunkWriter(&w, readOnly);
  WriteEmptyChunk(&w, 0x3DAA);
  FinishChunkWriter(&w);
  ReleaseChunkWriter(&w);
  std::fclose(readOnly);
  // A stream failure has its own code, distinct from the ERR_WRITING_DATABASE that misuse records.
  EXPECT_EQ(RecordedCodes(), std::vector<int32_t>{ERR_WRITING_FILE});
}

}  // namespace
