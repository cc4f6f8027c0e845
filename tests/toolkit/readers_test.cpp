// The typed readers: little-endian values, bounded and fixed strings and
// their copies, composite records with their defaults on a short file, and
// the chunk header.
#include <algorithm>
#include <functional>
#include <ostream>
#include <string>

#include "tests/toolkit/toolkit_test_support.h"
#include "toolkit/readers.h"

namespace {

using chunkwriter::Bytes;
using chunkwriter::Cat;
using chunkwriter::F32;
using chunkwriter::Filled;
using chunkwriter::Fixed;
using chunkwriter::I16;
using chunkwriter::Raw;
using chunkwriter::Str;
using chunkwriter::U16;
using chunkwriter::U32;
using toolkit_test::OpenedFile;
using ReadersTest = toolkit_test::ToolkitTest;

// A single failed read leaves exactly this one code, so comparing the whole recorded list also
// catches an error that is recorded twice.
const std::vector<int32_t> kReadFailed{ERR_READING_FILE};

TEST_F(ReadersTest, IntegersAndFloatsAreLittleEndian) {
  // The same bit patterns appear twice so that the signed and unsigned readers each decode them:
  // FFFE with FFFF in front reads as -2 or 4294967294. The bytes 00 00 80 3F are 0x3F800000, the
  // float 1.0, and the sizes 2+2+4+4+4+1+1 give the final position 18.
  OpenedFile file(Cat({U16(0xFFFF), U16(0xFFFF), U32(0xFFFFFFFE), U32(0xFFFFFFFE),
                       Bytes{0x00, 0x00, 0x80, 0x3F}, Bytes{0x80, 0x7F}}));
  file.Select();
  EXPECT_EQ(ReadU16(), 65535);
  EXPECT_EQ(ReadI16(), -1);
  EXPECT_EQ(ReadI32(), -2);
  EXPECT_EQ(ReadU32(), 4294967294u);
  EXPECT_EQ(ReadF32(), 1.0f);
  EXPECT_EQ(ReadI8(), -128);
  EXPECT_EQ(ReadU8(), 0x7F);
  EXPECT_FALSE(ErrorPending);
  EXPECT_EQ(TellCurrentFile(), 18);
}

TEST_F(ReadersTest, ShortReadYieldsZeroAndRecordsOnce) {
  // Three bytes for a four-byte read: the result is a plain 0 rather than the partial value
  // 0x563412, yet the three bytes count as consumed.
  OpenedFile file(Bytes{0x12, 0x34, 0x56});
  file.Select();
  EXPECT_EQ(ReadU32(), 0u);
  EXPECT_EQ(RecordedCodes(), kReadFailed);
  EXPECT_EQ(TellCurrentFile(), 3);
}

TEST_F(ReadersTest, ChunkHeaderReadsTagThenLength) {
  OpenedFile file(Bytes{0x4D, 0x4D, 0x1E, 0x00, 0x00, 0x00});
  file.Select();
  // Both start at 1 so that a reader which left them alone could not pass by accident.
  uint32_t tag = 1, length = 1;
  ReadChunkHeader(&tag, &length);
  EXPECT_EQ(tag, 0x4D4Du);
  EXPECT_EQ(length, 30u);
  EXPECT_FALSE(ErrorPending);

  // 77 marks the length as untouched. The header above used up all six bytes, so this second read
  // starts at the end of the file: the tag is set to 0 and the length is left as it was.
  length = 77;
  ReadChunkHeader(&tag, &length);
  EXPECT_EQ(tag, 0u);
  EXPECT_EQ(length, 77u);
  EXPECT_EQ(RecordedCodes(), kReadFailed);

  // With an error already pending, the tag is read and the length is not.
  SeekCurrentFile(0);
  ReadChunkHeader(&tag, &length);
  EXPECT_EQ(tag, 0x4D4Du);
  EXPECT_EQ(length, 77u);
  // Position 2 shows that the four length bytes were not consumed either, so a caller may not
  // assume the file stands after the header once an error is pending.
  EXPECT_EQ(TellCurrentFile(), 2);
}

TEST_F(ReadersTest, BoundedStringEndsAtItsZeroByteWithinTheBound) {
  // Ten digits and their zero byte fill the bound of 11 exactly. The eleven letters after them
  // have no zero byte, which makes the last read fail at the same bound.
  OpenedFile file(Cat({Str("0123456789"), Raw("ABCDEFGHIJK")}));
  file.Select();
  char buffer[11];
  ReadBoundedString(buffer, 11);
  EXPECT_STREQ(buffer, "0123456789");
  EXPECT_EQ(TellCurrentFile(), 11);
  // A bound of 0 consumes nothing and is no error.
  ReadBoundedString(buffer, 0);
  EXPECT_EQ(TellCurrentFile(), 11);
  EXPECT_FALSE(ErrorPending);

  ReadBoundedString(buffer, 11);
  EXPECT_EQ(RecordedCodes(), kReadFailed);
}

TEST_F(ReadersTest, FixedStringReadsTheWholeFieldAndKeepsThePadding) {
  // The field is "abc", its zero byte and twelve bytes of 'x', 16 in all, so the padding starts at
  // offset 4.
  OpenedFile file(Cat({Fixed("abc", 16, 'x'), Raw("0123")}));
  file.Select();
  char buffer[16];
  ReadFixedString(buffer, 16);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(std::count(buffer + 4, buffer + 16, 'x'), 12);
  // The reader consumes the whole width, where a bounded read would have stopped after the zero
  // byte at 4.
  EXPECT_EQ(TellCurrentFile(), 16);
  EXPECT_FALSE(ErrorPending);

  ReadFixedString(buffer, 4);  // no zero byte within the width
  EXPECT_EQ(RecordedCodes(), kReadFailed);
}

TEST_F(ReadersTest, StringCopiesHoldJustTheText) {
  // The string takes 11 bytes and the field 16, which puts the unterminated letters at 27.
  OpenedFile file(Cat({Str("0123456789"), Fixed("pad", 16, 'x'), Raw("ABCDEFGHIJK")}));
  file.Select();
  char* text = nullptr;
  // The copying readers are given the number of characters without the zero byte: 10 here covers
  // 11 bytes, and 15 below consumes the 16-byte field.
  ReadBoundedStringCopy(&text, 10);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "0123456789");
  // The copy belongs to the caller and goes back through the toolkit's own release function, not
  // free.
  ToolkitFree(text);

  text = nullptr;
  ReadFixedStringCopy(&text, 15);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "pad");
  EXPECT_EQ(TellCurrentFile(), 27);
  ToolkitFree(text);
  EXPECT_FALSE(ErrorPending);

  // Ten characters and a zero byte would fit, but the letters run on past that, so the read fails
  // and the caller's pointer stays null.
  char* untouched = nullptr;
  ReadBoundedStringCopy(&untouched, 10);  // eleven characters
  EXPECT_EQ(untouched, nullptr);
  EXPECT_EQ(RecordedCodes(), kReadFailed);
}

// What a reader gave: its value as text (0 or empty when it failed), where
// it left the file, whether it failed.
struct Outcome {
  std::string value;
  int32_t position;
  bool failed;
  // Comparing all three members at once lets one EXPECT_EQ check text, position and failure
  // together.
  bool operator==(const Outcome&) const = default;
};

// GoogleTest uses this operator to print both sides of a mismatch, for example "ab" at 65535.
std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  return out << '"' << o.value << "\" at " << o.position << (o.failed ? " failed" : "");
}

// The readers over plain bytes, as the format defines them.
struct ReaderModel {
  // Only a reference is held, so the string must outlive the model.
  const std::string& bytes;

  // At or past the end this gives 0; a bare subtraction would wrap around to a huge unsigned
  // number.
  std::size_t Left(std::size_t at) const { return at < bytes.size() ? bytes.size() - at : 0; }
  // Where a failed read leaves the file: after the bytes asked for or at the end, whichever comes
  // first. Four bytes wanted with three left moves on by three.
  int32_t After(std::size_t at, std::size_t count) const {
    return int32_t(at + std::min(count, Left(at)));
  }
  Outcome Little(std::size_t at, std::size_t width) const {
    if (Left(at) < width) return {"0", After(at, width), true};
    uint32_t value = 0;
    // Goes from the last byte to the first, so the bytes 34 12 give 0x12 and then 0x1234. The cast
    // to uint8_t keeps bytes from 0x80 up from being sign-extended into the higher bits.
    for (std::size_t i = width; i-- > 0;) value = value << 8 | uint8_t(bytes[at + i]);
    return {std::to_string(value), int32_t(at + width), false};
  }
  // Up to and including the first zero byte within `bound` bytes.
  Outcome Bounded(std::size_t at, std::size_t bound) const {
    const std::size_t zero = bytes.find('\0', at);
    // The zero byte has to be one of the bytes counted by the bound: with a bound of 3 it may be
    // at offset 0, 1 or 2, but not 3.
    if (zero != std::string::npos && zero < at + bound) {
      return {bytes.substr(at, zero - at), int32_t(zero + 1), false};
    }
    return {"", After(at, bound), true};
  }
  Outcome Fixed(std::size_t at, std::size_t width) const {
    const Outcome text = Bounded(at, width);
    // A terminated text is not enough: with a width of 8 and five bytes left, a zero byte at
    // offset 2 still means failure, because the field itself is cut off.
    if (text.failed || Left(at) < width) return {"", After(at, width), true};
    return {text.value, int32_t(at + width), false};
  }
};

// Takes over the block and frees it, after copying the text out. Null becomes the empty string,
// which is the value the model gives for a failed read.
std::string TextOrNull(char* text) {
  std::string value = text != nullptr ? text : "";
  ToolkitFree(text);
  return value;
}

// Every reader gives what the bytes say wherever it starts: inside the read
// window, across its edge and at the end of the file.
TEST_F(ReadersTest, ReadersGiveTheSameInsideAndAcrossTheWindowsEdge) {
  std::string bytes(FileWindowSize + 40, '\0');
  // Zero bytes at 65532 and 65537: the texts from 65533 on cross the edge.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = i % 5 == 2 ? '\0' : char('a' + i % 26);
  OpenedFile file(Raw(bytes));
  const ReaderModel model{bytes};
  using Run = std::function<std::string()>;
  // Pairs a call of the real reader with the model's prediction for the same start, so another
  // reader is checked by adding one row.
  struct Reader {
    const char* name;
    Run run;
    std::function<Outcome(std::size_t)> expected;
  };
  char buffer[9] = {};
  // In the rows with a buffer the comma operator finishes the read before ErrorPending is looked
  // at. A failed read then gives the empty text the model expects instead of what is left in the
  // buffer.
  const Reader readers[] = {
      {"U8", [] { return std::to_string(ReadU8()); }, [&](auto at) { return model.Little(at, 1); }},
      {"U16", [] { return std::to_string(ReadU16()); },
       [&](auto at) { return model.Little(at, 2); }},
      {"U32", [] { return std::to_string(ReadU32()); },
       [&](auto at) { return model.Little(at, 4); }},
      {"bounded 3",
       [&] { return (ReadBoundedString(buffer, 3), std::string(ErrorPending ? "" : buffer)); },
       [&](auto at) { return model.Bounded(at, 3); }},
      {"bounded 8",
       [&] { return (ReadBoundedString(buffer, 8), std::string(ErrorPending ? "" : buffer)); },
       [&](auto at) { return model.Bounded(at, 8); }},
      {"fixed 3",
       [&] { return (ReadFixedString(buffer, 3), std::string(ErrorPending ? "" : buffer)); },
       [&](auto at) { return model.Fixed(at, 3); }},
      {"fixed 8",
       [&] { return (ReadFixedString(buffer, 8), std::string(ErrorPending ? "" : buffer)); },
       [&](auto at) { return model.Fixed(at, 8); }},
      {"bounded copy",
       [] {
         // Seven characters mean up to eight bytes, hence the 8 in the model. Its cap of one more
         // than the bytes left changes no result: with five left, a bound of 6 runs out just as 8
         // does.
         char* text = nullptr;
         ReadBoundedStringCopy(&text, 7);
         return TextOrNull(text);
       },
       [&](auto at) { return model.Bounded(at, std::min<std::size_t>(8, model.Left(at) + 1)); }},
      {"fixed copy",
       [] {
         char* text = nullptr;
         ReadFixedStringCopy(&text, 7);
         return TextOrNull(text);
       },
       [&](auto at) { return model.Fixed(at, std::min<std::size_t>(8, model.Left(at) + 1)); }},
  };
  std::vector<std::size_t> starts;
  // Eight bytes from the first start end one byte short of the window's edge, the next start ends
  // exactly on it, and the later ones cross it or begin at or beyond it.
  for (std::size_t at = FileWindowSize - 9; at <= FileWindowSize + 1; ++at) starts.push_back(at);
  // The last start is the end of the file itself, where nothing is left to read.
  for (std::size_t at = bytes.size() - 9; at <= bytes.size(); ++at) starts.push_back(at);
  for (const Reader& reader : readers) {
    for (const std::size_t at : starts) {
      file.Select();
      ReadU8();  // the window now starts at the beginning of the file
      // An error from the previous start would otherwise still be pending and make this read look
      // failed.
      ClearErrorList();
      SeekCurrentFile(int32_t(at));
      const std::string value = reader.run();
      // The extra parentheses keep the commas of the braces from splitting the macro's arguments.
      // The position and the error flag are taken after the reader has run.
      EXPECT_EQ((Outcome{value, TellCurrentFile(), ErrorPending}), reader.expected(at))
          << reader.name << " at " << at;
    }
  }
}

// A record that claims an enormous string may only cost what the file holds.
struct LargestRequest {
  std::size_t largest = 0;
  // The hook is a plain function, so the object that keeps the maximum comes in through the user
  // pointer.
  static void* Allocate(std::size_t size, void* user) {
    auto* self = static_cast<LargestRequest*>(user);
    self->largest = std::max(self->largest, size);
    // malloc(0) may return null, which would look like a lack of memory, so an empty request gets
    // one byte.
    return std::malloc(size == 0 ? 1 : size);
  }
  static void Release(void* block, void*) { std::free(block); }
};

TEST_F(ReadersTest, HugeStringMaximumIsCappedByTheBytesLeftInTheFile) {
  struct Case {
    Bytes bytes;
    bool fixedField;
    const char* text;  // null: the read fails
  };
  const Case cases[] = {
      {Str("short"), false, "short"},
      {Raw("unterminated"), false, nullptr},
      {Str("short"), true, nullptr},  // the field would run past the end
  };
  for (const Case& c : cases) {
    ClearErrorList();
    OpenedFile file(c.bytes);
    file.Select();
    LargestRequest requests;
    // Installed after the file is open, so that the maximum covers the string reader's requests
    // and not those for opening.
    const ToolkitAllocator hooks{LargestRequest::Allocate, LargestRequest::Release, &requests};
    SetToolkitAllocator(&hooks);
    char* text = nullptr;
    if (c.fixedField) {
      // This limit plus one for the zero byte wraps to 0 in 32 bits, and the one below plus one
      // leaves the signed range, so the two calls also try the arithmetic around the limit.
      ReadFixedStringCopy(&text, 0xFFFFFFFF);
    } else {
      ReadBoundedStringCopy(&text, 0x7FFFFFFF);
    }
    // The file's size plus one is the most a request may reach: 7 bytes for the six of "short" and
    // its zero byte.
    EXPECT_LE(requests.largest, c.bytes.size() + 1);
    if (c.text == nullptr) {
      EXPECT_EQ(text, nullptr);
      EXPECT_EQ(RecordedCodes(), kReadFailed);
    } else {
      ASSERT_NE(text, nullptr);
      EXPECT_STREQ(text, c.text);
      EXPECT_FALSE(ErrorPending);
    }
    // Freed while the hooks are still set, so the block returns to the allocator it came from. The
    // hooks must then be removed before the loop body ends, because they and their counter live on
    // its stack.
    ToolkitFree(text);
    SetToolkitAllocator(nullptr);
  }
}

TEST_F(ReadersTest, KeyInfoReadsOneFloatPerLowBitSet) {
  struct Case {
    int16_t bits;
    int32_t bytesRead;
    std::vector<float> params;
  };
  // The stamp and the bits take 6 bytes, and each of the five low bits adds a float. 0x05 sets
  // bits 0 and 2, so the first two floats in the file land in parameters 0 and 2, and 6 + 2 * 4 =
  // 14 bytes are read. 0x20 is above the low five and adds nothing.
  const Case cases[] = {
      {0x05, 14, {1, 0, 2, 0, 0}},
      {0x1F, 26, {1, 2, 3, 4, 5}},
      {0x20, 6, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    OpenedFile file(Cat({U32(40), I16(c.bits), F32(1), F32(2), F32(3), F32(4), F32(5), Filled(8)}));
    file.Select();
    KeyInfo key;
    ReadKeyInfo(&key);
    EXPECT_EQ(key.KeyStamp, 40u);
    EXPECT_EQ(key.KeyBits, c.bits);
    EXPECT_EQ(std::vector<float>(key.Params, key.Params + 5), c.params) << c.bits;
    EXPECT_EQ(TellCurrentFile(), c.bytesRead) << c.bits;
    EXPECT_FALSE(ErrorPending);
  }
}

TEST_F(ReadersTest, CompositeStopsAtTheFailedFieldAndKeepsLaterDefaults) {
  // Enough for one corner and half of the next: corner 1 becomes the 0 of a failed read, while
  // corner 2 keeps its default of 2 because it is not reached.
  OpenedFile file(Cat({I16(7), Bytes{0x01}}));
  file.Select();
  FaceEntry face;
  ReadFaceEntry(&face);
  EXPECT_EQ(face.Corners[0], 7);
  EXPECT_EQ(face.Corners[1], 0);
  EXPECT_EQ(face.Corners[2], 2);
  EXPECT_EQ(face.Bits, 0);
  EXPECT_EQ(RecordedCodes(), kReadFailed);

  ClearErrorList();
  TrackInfo track;
  // The file now stands at its end, so the very first field fails and KeyCount still shows its
  // default of 1.
  ReadTrackInfo(&track);
  EXPECT_EQ(track.TrackBits, 0);
  EXPECT_EQ(track.KeyCount, 1u);
  EXPECT_EQ(RecordedCodes(), kReadFailed);

  ClearErrorList();
  file.Select();
  Point3 point;
  ReadPoint(&point);  // the first float reads the bytes 07 00 01 and fails
  EXPECT_EQ(point.X, 0.0f);
  EXPECT_EQ(point.Y, 0.0f);
  EXPECT_EQ(RecordedCodes(), kReadFailed);
}

TEST_F(ReadersTest, ByteRunStoresBytesInOrderAndFailsWhenShort) {
  OpenedFile file(Bytes{1, 2, 3});
  file.Select();
  // The nines make it visible which elements a run has written.
  uint8_t bytes[4] = {9, 9, 9, 9};
  ReadByteRun(2, bytes);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[1], 2);
  EXPECT_FALSE(ErrorPending);
  // One byte is left for a run of two: it is stored before the failure, so a failed run can leave
  // its target partly filled.
  ReadByteRun(2, bytes + 2);
  EXPECT_EQ(bytes[2], 3);
  EXPECT_EQ(RecordedCodes(), kReadFailed);
}

}  // namespace
