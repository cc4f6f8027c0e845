// Counted lists read through the full read window against the same lists
// read through the small spare one, which sends a long list through the
// refilling path: whole, cut by the file or the chunk at every byte, with
// counts that claim more than is there, and in files cut short after they
// were opened (the one case that reads element by element). Both must give
// the same record, errors and file position.
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "tests/codec/codec_support.h"
#include "tests/codec/record_table.h"

namespace codectest {
namespace {

using namespace chunkwriter;

struct ListKind {
  const char* name;
  uint16_t tag;
  Bytes prefix;  // fields before the count
  bool counted;  // false: the count comes from the chunk's length
  Bytes (*element)(uint16_t i);
};

const std::vector<ListKind>& ListKinds() {
  static const std::vector<ListKind> kinds = {
      {"points",
       0x4110,
       {},
       true,
       [](uint16_t i) {
         return Floats({i + 0.5f, -1.0f * i, 3e7f + i});
       }},
      {"words", 0x4111, {}, true, [](uint16_t i) { return U16(static_cast<uint16_t>(65000 + i)); }},
      {"faces",
       0x4120,
       {},
       true,
       [](uint16_t i) {
         return Cat({I16(static_cast<int16_t>(-i)), I16(2), I16(3), I16(static_cast<int16_t>(i))});
       }},
      {"signed words", 0x4130, Str("GROUP"), true,
       [](uint16_t i) { return I16(static_cast<int16_t>(-300 - i)); }},
      {"pairs",
       0x4140,
       {},
       true,
       [](uint16_t i) {
         return Floats({i * 0.25f, -2.0f});
       }},
      {"longs", 0x4150, {}, false, [](uint16_t i) { return U32(0xFFFF0000u + i); }},
  };
  return kinds;
}

Bytes Elements(const ListKind& kind, uint16_t count) {
  Bytes bytes;
  for (uint16_t i = 0; i < count; ++i) {
    const Bytes element = kind.element(i);
    bytes.insert(bytes.end(), element.begin(), element.end());
  }
  return bytes;
}

// The chunk's bytes with `count` elements, claiming `claimed` of them.
Bytes ListChunk(const ListKind& kind, uint16_t count, uint16_t claimed) {
  const Bytes counter = kind.counted ? U16(claimed) : Bytes{};
  return ChunkBytes(kind.tag, {kind.prefix, counter, Elements(kind, count)});
}

struct Outcome {
  std::string record;
  std::vector<int32_t> codes;
  int32_t position;
};

// Decodes the first chunk of a file of `bytes` whose header claims `length`
// bytes; `shrunk`, if set, replaces the file's bytes once it is open.
// `spare`: the file is read through the spare window, its own window's
// allocation failing.
Outcome Decode(const Bytes& bytes, uint32_t length, const Bytes* shrunk, bool spare) {
  TempFile temp(bytes);
  // The file table is made on first use and kept: not by this allocator.
  CloseChunkFile(OpenChunkFile(temp.path().c_str(), "r"));
  TestAllocator allocator;
  if (spare) allocator.FailSize(std::clamp(bytes.size(), SpareWindowSize, FileWindowSize), 1);
  ClearErrorList();
  ChunkFile* file = OpenChunkFile(temp.path().c_str(), "r");
  EXPECT_NE(file, nullptr);
  if (file == nullptr) return {};
  if (shrunk != nullptr) temp.Write(*shrunk);
  Chunk* chunk = NewChunk(bytes[0] | bytes[1] << 8, length, 0, file->slot);
  DecodeChunkData(chunk);
  Outcome outcome{Render(*chunk), RecordedCodes(), TellCurrentFile()};
  FreeChunkTree(&chunk);
  CloseChunkFile(file);
  return outcome;
}

void ExpectWindowsAlike(const Bytes& bytes, uint32_t length, const Bytes* shrunk = nullptr) {
  const Outcome full = Decode(bytes, length, shrunk, false);
  const Outcome spare = Decode(bytes, length, shrunk, true);
  EXPECT_EQ(spare.record, full.record);
  EXPECT_EQ(spare.codes, full.codes);
  EXPECT_EQ(spare.position, full.position);
}

Bytes Prefix(const Bytes& bytes, std::size_t size) {
  return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
}

class ListDecodeTest : public CodecTest {};

TEST_F(ListDecodeTest, WholeListsReadTheirValues) {
  const ListKind& points = ListKinds()[0];
  const Bytes whole = ListChunk(points, 2, 2);
  const Outcome outcome = Decode(whole, static_cast<uint32_t>(whole.size()), nullptr, false);
  EXPECT_EQ(outcome.record, "Count=2,Points=[[0.5,-0,3e+07],[1.5,-1,3e+07]]");
  EXPECT_TRUE(outcome.codes.empty());
  EXPECT_EQ(outcome.position, static_cast<int32_t>(whole.size()));
}

// The file or the chunk ends at every byte: at element boundaries, inside an
// element, inside the count; a trailing chunk keeps the file going past a
// chunk cut short.
TEST_F(ListDecodeTest, CutListsDecodeAlikeBothWays) {
  for (const ListKind& kind : ListKinds()) {
    const Bytes whole = ListChunk(kind, 5, 5);
    const Bytes trailer = ChunkBytes(0x0002, {U16(3)});
    for (std::size_t cut = 6; cut <= whole.size(); ++cut) {
      SCOPED_TRACE(std::string(kind.name) + " cut at " + std::to_string(cut));
      ExpectWindowsAlike(Prefix(whole, cut), static_cast<uint32_t>(whole.size()));
      ExpectWindowsAlike(Cat({whole, trailer}), static_cast<uint32_t>(cut));
    }
  }
}

TEST_F(ListDecodeTest, CountsThatOverrunDecodeAlikeBothWays) {
  for (const ListKind& kind : ListKinds()) {
    if (!kind.counted) continue;
    for (uint16_t claimed : {uint16_t{6}, uint16_t{7}, uint16_t{65535}}) {
      SCOPED_TRACE(std::string(kind.name) + " claiming " + std::to_string(claimed));
      const Bytes chunk = ListChunk(kind, 5, claimed);
      ExpectWindowsAlike(chunk, static_cast<uint32_t>(chunk.size()));
      // The chunk claims room for them all; the file holds five.
      const std::size_t tail = (claimed - 5u) * kind.element(0).size();
      ExpectWindowsAlike(chunk, static_cast<uint32_t>(chunk.size() + tail));
    }
  }
}

// The list fits the file as it was when opened, so it is read in one go; a
// cut since then makes that read come up short, and the elements are read
// one by one. Longer than the spare window, so that it is refilled.
TEST_F(ListDecodeTest, FilesCutAfterOpeningDecodeAlikeBothWays) {
  for (const ListKind& kind : ListKinds()) {
    constexpr uint16_t count = 3000;
    const Bytes whole = ListChunk(kind, count, count);
    const std::size_t data = whole.size() - Elements(kind, count).size();
    const std::size_t element = kind.element(0).size();
    for (std::size_t cut : {data, data + element * 2000, data + element * 2000 + 1,
                            data + element * 2999 + element - 1, whole.size() - 1}) {
      SCOPED_TRACE(std::string(kind.name) + " cut at " + std::to_string(cut));
      const Bytes shrunk = Prefix(whole, cut);
      ExpectWindowsAlike(whole, static_cast<uint32_t>(whole.size()), &shrunk);
    }
  }
}

// A visitor that shows only the first few elements sees just those, and
// is told how many it passed over; asking for more than there are is safe.
TEST_F(ListDecodeTest, VisitorsSeeOnlyTheElementsTheyWant) {
  struct Shortening : RenderVisitor {
    uint32_t wanted = 0;
    uint32_t skipped = 0;
    uint32_t ElementsWanted(uint32_t) override { return wanted; }
    void SkipElements(uint32_t count) override { skipped += count; }
  };
  const ListKind& faces = ListKinds()[2];
  const Bytes whole = ListChunk(faces, 5, 5);
  FileChunk file(whole);
  ASSERT_NE(DecodeChunkData(file.chunk), nullptr);
  const std::vector<std::tuple<uint32_t, std::string, uint32_t>> rows = {
      {2, "Count=5,Faces=[{Corners=[0,2,3],Bits=0},{Corners=[-1,2,3],Bits=1}]", 3},
      {9, Render(*file.chunk), 0}};
  for (const auto& [wanted, shown, skipped] : rows) {
    Shortening visitor;
    visitor.wanted = wanted;
    VisitChunkRecord(*file.chunk, visitor);
    EXPECT_EQ(visitor.out, shown);
    EXPECT_EQ(visitor.skipped, skipped);
  }
}

}  // namespace
}  // namespace codectest
