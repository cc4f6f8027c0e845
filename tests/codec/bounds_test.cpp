// Counts and sizes from a damaged file are refused before anything is
// allocated when the bytes up to the nearer of the chunk's end and the
// file's end cannot hold them.
#include "tests/codec/codec_support.h"

namespace codectest {
namespace {

using namespace chunkwriter;

class BoundsTest : public CodecTest {};

TEST_F(BoundsTest, ClaimsBeyondTheChunkOrTheFileAreRefused) {
  struct Case {
    const char* what;
    Bytes file;
    std::string expected;
  };
  const Bytes track = Cat({I16(0), U32(0), U32(0)});
  const Case cases[] = {
      {"point count beyond the file", ChunkWithLength(0x4110, 0xFFFFFF, {U16(65535), Filled(12)}),
       "Count=0,Points=[]"},
      // The file goes on behind the chunk, but its words are not the chunk's.
      {"word count beyond the chunk",
       Cat({ChunkWithLength(0x4111, 12, {U16(4), U16(1), U16(2)}), ChunkBytes(0x4111, {U16(0)})}),
       "Count=0,Words=[]"},
      {"face count beyond the file", ChunkBytes(0x4120, {U16(2), Filled(8)}), "Count=0,Faces=[]"},
      {"named word count", ChunkBytes(0x4130, {Str("N"), U16(3), I16(1)}),
       "Name=\"N\",Count=0,Words=[]"},
      {"length list beyond the file", ChunkWithLength(0x4150, 6 + 4 * 60000, {U32(1)}),
       "Count=0,Longs=[]"},
      {"key count of 2^32-1", ChunkBytes(0xB020, {track, U32(0xFFFFFFFF), Filled(40)}),
       "Track={TrackBits=0,TrackWord1=0,TrackWord2=0,KeyCount=0},Keys=[],Values=[]"},
      {"keys without values", ChunkBytes(0xB029, {track, U32(2), U32(0), I16(0)}),
       "Track={TrackBits=0,TrackWord1=0,TrackWord2=0,KeyCount=0},Keys=[]"},
      {"blob beyond the file", ChunkWithLength(0xA320, 1000000, {Raw("ABCD")}),
       "ByteCount=0,Bytes="},
      {"raw bytes beyond the file", ChunkWithLength(0x1234, 0xFFFFFFF0, {Raw("ABCD")}), ""},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    ClearErrorList();
    FileChunk file(row.file);
    TestAllocator counting;
    DecodeChunkData(file.chunk);
    EXPECT_EQ(RecordedCodes(), std::vector<int32_t>{ERR_INVALID_CHUNK});
    EXPECT_EQ(Render(*file.chunk), row.expected);
    EXPECT_LE(counting.largest(), 64u);
    ReleaseChunkData(file.chunk);
    EXPECT_EQ(counting.liveBlocks(), 0u);
  }
}

// The limit of 0x8002 is the chunk length, but no buffer is sized by it.
TEST_F(BoundsTest, HugeTextLimitAllocatesOnlyWhatTheFileHolds) {
  FileChunk file(ChunkWithLength(0x8002, 0xFFFFFF00, {Str("SHORT")}));
  TestAllocator counting;
  DecodeChunkData(file.chunk);
  EXPECT_FALSE(ErrorPending);
  EXPECT_EQ(Render(*file.chunk), "Text=\"SHORT\"");
  EXPECT_LE(counting.largest(), 64u);
  ReleaseChunkData(file.chunk);
}

}  // namespace
}  // namespace codectest
