// The file table: one handle per path, the mode text, moving a reader aside
// for a writer, the slot limit and reuse, and the current-file operations
// with and without a selection, and reads served from the window.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "tests/toolkit/toolkit_test_support.h"
#include "toolkit/readers.h"

namespace {

using chunkwriter::Bytes;
using chunkwriter::Raw;
using chunkwriter::TempFile;
using toolkit_test::OpenedFile;
using FileTableTest = toolkit_test::ToolkitTest;

// Opened in binary so that the text compared is byte for byte what is on disk.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Asks for every slot in turn. Tests compare the count before and after a failed open to show that
// no slot stays taken.
int OpenSlotCount() {
  int open = 0;
  for (int slot = 0; slot < MAX_OPEN_FILES; ++slot) open += IsOpenFileSlot(uint8_t(slot)) ? 1 : 0;
  return open;
}

// Writes straight to the stdio stream, so the bytes may sit in its buffer until the file is
// closed.
void WriteAll(ChunkFile* file, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), file->stream);
}

TEST_F(FileTableTest, SamePathAndModeGivesTheSameHandle) {
  TempFile temp(Raw("abc"));
  ChunkFile* first = OpenChunkFile(temp.path().c_str(), "r");
  // "r" and "rb" pick the same mode, so the second open returns the handle already in the table.
  // There is no second handle to close: the single close below frees the slot for both.
  ChunkFile* second = OpenChunkFile(temp.path().c_str(), "rb");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_FALSE(ErrorPending);
  EXPECT_EQ(first->size, 3u);
  // Copied now because the handle must not be used once it is closed.
  const uint8_t slot = first->slot;
  EXPECT_EQ(FileInSlot(slot), first);
  CloseChunkFile(first);
  EXPECT_FALSE(IsOpenFileSlot(slot));
  EXPECT_FALSE(ErrorPending);
}

// "r" opens for reading bytes: on Windows a text-mode stream would turn
// CR LF into LF and stop at the first 0x1A.
TEST_F(FileTableTest, ReadModeKeepsLineEndsAndEndOfTextBytes) {
  const Bytes bytes = {'A', '\r', '\n', 0x1A, 'B', '\n'};
  TempFile temp(bytes);
  ChunkFile* file = OpenChunkFile(temp.path().c_str(), "r");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->size, bytes.size());
  SelectChunkFile(file);
  Bytes read;
  for (std::size_t i = 0; i < bytes.size(); ++i) read.push_back(ReadU8());
  EXPECT_EQ(read, bytes);
  EXPECT_EQ(TellCurrentFile(), 6);
  EXPECT_FALSE(ErrorPending);
  CloseChunkFile(file);
}

TEST_F(FileTableTest, PathsDifferingInCaseAreDifferentFiles) {
  TempFile lower(Raw("a"), "lib.mli");
  // Handles are told apart by the text of the path, so the two differ even on a disk that ignores
  // case, where both names reach one file.
  const std::string upperPath = lower.dir() + "/LIB.mli";
  std::ofstream(upperPath) << "A";
  ChunkFile* a = OpenChunkFile(lower.path().c_str(), "r");
  ChunkFile* b = OpenChunkFile(upperPath.c_str(), "r");
  EXPECT_NE(a, b);
  CloseChunkFile(a);
  CloseChunkFile(b);
}

TEST_F(FileTableTest, ModeTextPicksTheFirstLowerCaseROrW) {
  // 30 characters fit the mode buffer; 31 do not.
  const char* thirtyEndingInR = "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbr";
  const char* thirtyOne = "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbr";
  struct Case {
    const char* mode;
    uint32_t expectedMode;  // 0: the open fails
    std::vector<int32_t> errors;
  };
  // The first lower-case r or w decides and other characters are skipped: "brw" reads and "+wr"
  // writes. Capitals do not count, so "WRab" has no mode at all. A text that is too long records
  // its own error before the general one.
  const Case cases[] = {
      {"r", kModeRead, {}},           {"brw", kModeRead, {}},
      {"+wr", kModeWrite, {}},        {thirtyEndingInR, kModeRead, {}},
      {"", 0, {ERR_INIT_FAILED}},     {"R", 0, {ERR_INIT_FAILED}},
      {"WRab", 0, {ERR_INIT_FAILED}}, {thirtyOne, 0, {ERR_STRING_TOO_LONG, ERR_INIT_FAILED}},
  };
  for (const Case& c : cases) {
    ClearErrorList();
    TempFile temp(Raw("data"));
    // A refused mode must leave the table as it was, with no slot held by a half-made record.
    const int openBefore = OpenSlotCount();
    ChunkFile* file = OpenChunkFile(temp.path().c_str(), c.mode);
    EXPECT_EQ(RecordedCodes(), c.errors) << c.mode;
    if (c.expectedMode == 0) {
      EXPECT_EQ(file, nullptr) << c.mode;
      EXPECT_EQ(OpenSlotCount(), openBefore) << c.mode;
    } else {
      ASSERT_NE(file, nullptr) << c.mode;
      EXPECT_EQ(file->mode, c.expectedMode) << c.mode;
    }
    // The failed cases pass null here, which closing accepts without an error.
    CloseChunkFile(file);
  }
}

TEST_F(FileTableTest, MissingFileAndNullArgumentsFailWithoutTakingASlot) {
  const int openBefore = OpenSlotCount();
  EXPECT_EQ(OpenChunkFile("/nonexistent-dir/none.mli", "r"), nullptr);
  EXPECT_EQ(RecordedCodes(), std::vector<int32_t>{ERR_OPENING_FILE});
  EXPECT_EQ(OpenSlotCount(), openBefore);

  ClearErrorList();
  EXPECT_EQ(OpenChunkFile(nullptr, "r"), nullptr);
  EXPECT_EQ(OpenChunkFile("x", nullptr), nullptr);
  EXPECT_EQ(RecordedCodes(), (std::vector<int32_t>{ERR_INVALID_ARG, ERR_INVALID_ARG}));
  EXPECT_EQ(OpenSlotCount(), openBefore);
}

TEST_F(FileTableTest, WriterOnAnOpenPathMovesTheReaderAside) {
  TempFile temp(Raw("OLDBYTES"));
  ChunkFile* reader = OpenChunkFile(temp.path().c_str(), "r");
  ASSERT_NE(reader, nullptr);
  // Two bytes are read before the move so that the reader has a position to keep: after the writer
  // opens it must still stand at 2.
  SelectChunkFile(reader);
  EXPECT_EQ(ReadU8(), 'O');
  EXPECT_EQ(ReadU8(), 'L');

  ChunkFile* writer = OpenChunkFile(temp.path().c_str(), "w");
  ASSERT_NE(writer, nullptr);
  EXPECT_FALSE(ErrorPending);
  EXPECT_NE(writer, reader);
  EXPECT_EQ(writer->size, 0u);
  // A copy, since the path is needed after the reader has been closed.
  const std::string movedPath = reader->path;
  EXPECT_NE(movedPath, temp.path());
  EXPECT_EQ(std::filesystem::path(movedPath).parent_path(),
            std::filesystem::path(temp.path()).parent_path());
  // The moved file exists only for this reader, and the flag makes closing the reader delete it.
  EXPECT_TRUE(reader->deleteOnClose);
  EXPECT_EQ(reader->size, 8u);

  // The writer's bytes go to a new file at the old path. The reader's next byte is therefore the D
  // of OLDBYTES, not the W of NEW.
  WriteAll(writer, "NEW");
  SelectChunkFile(reader);
  EXPECT_EQ(TellCurrentFile(), 2);
  EXPECT_EQ(ReadU8(), 'D');
  CloseChunkFile(reader);
  EXPECT_FALSE(std::filesystem::exists(movedPath));
  // The writer is closed before the file is read back, because NEW may still be in the stream's
  // buffer.
  CloseChunkFile(writer);
  EXPECT_EQ(FileText(temp.path()), "NEW");
  EXPECT_FALSE(ErrorPending);
}

TEST_F(FileTableTest, MoveAsideFailsCleanlyWhenTheTemporaryPathIsTooLong) {
  TempFile temp(Raw("KEEP"));
  std::filesystem::path dir = temp.dir();
  // Three nested folders of 200 letters take the path past 512 characters while each single name
  // stays within the usual limit of 255.
  for (char letter : {'a', 'b', 'c'}) dir /= std::string(200, letter);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "lib.mli").string();
  std::ofstream(path) << "KEEP";
  ASSERT_GT(path.size(), 512u);

  ChunkFile* reader = OpenChunkFile(path.c_str(), "r");
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(OpenChunkFile(path.c_str(), "w"), nullptr);
  EXPECT_EQ(RecordedCodes(), std::vector<int32_t>{ERR_OPENING_FILE});
  EXPECT_EQ(reader->path, path);
  // The failed move must not leave the flag set, or closing the reader would delete the original
  // file.
  EXPECT_FALSE(reader->deleteOnClose);
  EXPECT_EQ(reader->stream, nullptr);  // closed for the move; not to be read again
  CloseChunkFile(reader);
  EXPECT_EQ(FileText(path), "KEEP");
#if !defined(_WIN32)
  // Windows cannot list a folder this deep; there the too-long name is
  // refused before any file is made.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
#endif
}

TEST_F(FileTableTest, ReaderOnAPathOpenForWritingClosesTheWriterFirst) {
  TempFile temp(Raw(""));
  ChunkFile* writer = OpenChunkFile(temp.path().c_str(), "w");
  ASSERT_NE(writer, nullptr);
  WriteAll(writer, "WRITTEN");  // still in the stream's buffer
  // Opening the reader closes the writer, which also flushes its buffer; that is why the reader
  // sees a size of 7. The writer handle is dead from here on, and only the reader is closed at the
  // end.
  ChunkFile* reader = OpenChunkFile(temp.path().c_str(), "r");
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->mode, kModeRead);
  EXPECT_EQ(reader->size, 7u);
  SelectChunkFile(reader);
  EXPECT_EQ(ReadU8(), 'W');
  EXPECT_FALSE(ErrorPending);
  CloseChunkFile(reader);
}

TEST_F(FileTableTest, TableHoldsAtMost252AndReusesTheLowestFreedSlot) {
  TempFile temp(Raw(""));
  std::vector<ChunkFile*> files;
  const auto pathOf = [&](int i) { return temp.dir() + "/f" + std::to_string(i); };
  // Makes one file more than the table can hold, f0 to f252, so the open that fails does so for
  // want of a slot and not for want of a file.
  for (int i = 0; i <= MAX_OPEN_FILES; ++i) std::ofstream(pathOf(i)) << i;
  for (int i = 0; i < MAX_OPEN_FILES; ++i) {
    files.push_back(OpenChunkFile(pathOf(i).c_str(), "r"));
    ASSERT_NE(files.back(), nullptr) << i;
  }
  EXPECT_EQ(OpenChunkFile(pathOf(MAX_OPEN_FILES).c_str(), "r"), nullptr);
  EXPECT_EQ(RecordedCodes(), std::vector<int32_t>{ERR_TOO_MANY_FILES});
  EXPECT_EQ(OpenSlotCount(), MAX_OPEN_FILES);

  ClearErrorList();
  const uint8_t freed = files[100]->slot;
  CloseChunkFile(files[100]);
  // With every other slot taken, the new file can only go into the one just freed.
  files[100] = OpenChunkFile(pathOf(MAX_OPEN_FILES).c_str(), "r");
  ASSERT_NE(files[100], nullptr);
  EXPECT_EQ(files[100]->slot, freed);
  EXPECT_EQ(OpenSlotCount(), MAX_OPEN_FILES);
  for (ChunkFile* file : files) CloseChunkFile(file);
  EXPECT_EQ(OpenSlotCount(), 0);
  EXPECT_FALSE(ErrorPending);
}

TEST_F(FileTableTest, ClosingTheCurrentFileLeavesCurrentOperationsFailingSafely) {
  CloseChunkFile(nullptr);
  EXPECT_FALSE(ErrorPending);
  {
    // Leaving the block closes the file while it is still selected, and closing must also drop the
    // selection so that nothing points at the freed record.
    OpenedFile file(Raw("abcd"));
    file.Select();
    EXPECT_EQ(CurrentFileSize(), 4u);
  }
  EXPECT_EQ(CurrentChunkFile(), nullptr);
  EXPECT_EQ(CurrentStream(), nullptr);
  EXPECT_EQ(CurrentFileSlot(), NO_FILE_SLOT);
  // With no file selected, the position is -1, the size is 0 and a seek does nothing, all without
  // an error. Only a read records one, and it returns 0.
  EXPECT_EQ(TellCurrentFile(), -1);
  EXPECT_EQ(CurrentFileSize(), 0u);
  SeekCurrentFile(2);
  EXPECT_FALSE(ErrorPending);
  EXPECT_EQ(ReadU32(), 0u);
  EXPECT_EQ(RecordedCodes(), std::vector<int32_t>{ERR_READING_FILE});
}

// Reads anywhere, across window edges and past the end, give the file's
// bytes and move as a stream would; with no memory for a window the small
// spare one gives the same.
TEST_F(FileTableTest, ReadsFromTheWindowMatchTheFile) {
  // A fixed seed gives the same bytes, positions and lengths on each run, so a failure can be
  // repeated.
  std::mt19937 random(7);
  // Three whole windows and 123 bytes, so the last window is only partly filled.
  std::string bytes(3 * FileWindowSize + 123, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  TempFile temp(Raw(bytes));
  OpenedFile warmUp(Raw("a"));  // the table itself is made once and kept
  for (const bool spare : {false, true}) {
    TestAllocator allocator;
    // Fails the request for the full window, which leaves the file to read through the spare
    // window in its own record.
    if (spare) allocator.FailSize(FileWindowSize, 1);
    ChunkFile* file = OpenChunkFile(temp.path().c_str(), "r");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->window == file->spare, spare);
    SelectChunkFile(file);
    // Ten bytes more than a window, so some reads are longer than one window can serve.
    std::string got(FileWindowSize + 10, '\0');
    for (int i = 0; i < 300; ++i) {
      // Positions run up to 19 bytes past the end. A seek there is allowed: the read gives 0 bytes
      // and the position stays where it was put.
      const auto at = int32_t(random() % (bytes.size() + 20));
      const std::size_t count = random() % got.size();
      SeekCurrentFile(at);
      const std::size_t read = ReadCurrentFile(got.data(), count);
      const std::size_t left = size_t(at) < bytes.size() ? bytes.size() - size_t(at) : 0;
      ASSERT_EQ(read, std::min(count, left)) << at;
      // The start is capped at the file size because substr throws when it begins beyond the end.
      EXPECT_EQ(got.substr(0, read), bytes.substr(std::min(size_t(at), bytes.size()), read));
      EXPECT_EQ(TellCurrentFile(), at + int32_t(read));
    }
    // A seek before the start must not leave a negative position, which would read as "no file
    // selected".
    SeekCurrentFile(-1);
    EXPECT_GE(TellCurrentFile(), 0);
    CloseChunkFile(file);
    EXPECT_EQ(allocator.liveBlocks(), 0u);
  }
}

TEST_F(FileTableTest, SelectingAnUnusableSlotKeepsTheSelection) {
  OpenedFile kept(Raw("k"));
  uint8_t freed;
  {
    OpenedFile closed(Raw("c"));
    freed = closed.get()->slot;
  }
  kept.Select();
  // Three kinds of unusable slot: the "no file" value, the first index past the table, and a slot
  // inside the table whose file has been closed.
  for (uint8_t slot : {NO_FILE_SLOT, uint8_t(MAX_OPEN_FILES), freed}) {
    SelectFileSlot(slot);
    EXPECT_EQ(CurrentChunkFile(), kept.get()) << int(slot);
    EXPECT_EQ(FileInSlot(slot), nullptr) << int(slot);
    EXPECT_FALSE(IsOpenFileSlot(slot)) << int(slot);
  }
  EXPECT_TRUE(IsOpenFileSlot(kept.get()->slot));
}

TEST_F(FileTableTest, BoundedLengthStopsAtTheLimit) {
  EXPECT_EQ(BoundedLength("abcde", 5), 5u);
  EXPECT_EQ(BoundedLength("", 0), 0u);
  EXPECT_FALSE(ErrorPending);
  // The limit is inclusive: five characters fit a limit of 5, and six give 0 with an error. An
  // empty string also gives 0, so only the error list tells the two apart.
  EXPECT_EQ(BoundedLength("abcdef", 5), 0u);
  EXPECT_EQ(BoundedLength(nullptr, 5), 0u);
  EXPECT_EQ(RecordedCodes(), (std::vector<int32_t>{ERR_STRING_TOO_LONG, ERR_INVALID_ARG}));
}

}  // namespace
