// The JSON of decoded records: the list loops give, byte for byte, what
// the walk value by value gives, for every list kind, in both layouts, at
// any depth, with extreme values.
#include "tools/mli/record_json.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "toolkit/codec/record_fields.h"
#include "toolkit/codec/records.h"

namespace {

// Builds list records in memory, writes each one by two paths in the same surroundings, and
// compares the texts. A record goes into a Chunk under the tag found by its type name; Written
// then sends that chunk through WriteRecordJson or through WriteRecordJsonByElements, whose text
// serves as the reference. The generators supply the elements, and Lengths turns them into empty,
// single and full lists. The last test compares with literal text instead, since two paths that
// agree could still be wrong together.
uint32_t TagOfType(const char* type) {
  for (uint32_t tag = 0; tag <= 0xFFFF; ++tag) {
    if (std::string(RecordTypeName(tag)) == type) return tag;
  }
  // ADD_FAILURE marks the test as failed but does not stop it, so the caller goes on with tag 0.
  ADD_FAILURE() << "no tag for " << type;
  return 0;
}

// The chunk holds only the address of the record, so the record must live until the chunk has been
// written.
Chunk RecordChunk(const char* type, void* record) {
  Chunk chunk{};
  chunk.tag = TagOfType(type);
  chunk.data = record;
  return chunk;
}

struct Placement {
  JsonWriter::Layout layout;
  int margin;
  int depth;  // arrays around the record
};

// The record written inside `depth` arrays by one path or the other.
std::string Written(const Chunk& chunk, const Placement& at, bool byElements) {
  std::string text;
  {
    // The buffer writes into text through a pointer and nothing here flushes it, so the inner
    // block ends its life before text is returned; otherwise the last part could be missing.
    OutputBuffer out(&text);
    JsonWriter json(out, at.layout, at.margin);
    for (int i = 0; i < at.depth; ++i) json.BeginArray();
    json.Int(1);  // a value before, so the record has a separator
    byElements ? WriteRecordJsonByElements(json, chunk) : WriteRecordJson(json, chunk);
    // Closes the arrays still open, which is why no EndArray answers the loop above. At depth 0
    // nothing encloses the two values, so they stand side by side, as in 1{, which is enough for
    // comparing bytes.
    json.EndDocument();
  }
  return text;
}

constexpr Placement kPlacements[] = {
    {JsonWriter::Layout::kPretty, 0, 0},   {JsonWriter::Layout::kPretty, 0, 1},
    {JsonWriter::Layout::kPretty, 3, 2},   {JsonWriter::Layout::kPretty, 0, 40},
    {JsonWriter::Layout::kPretty, 0, 600},  // too deep for the loops' texts
    {JsonWriter::Layout::kCompact, 0, 0},  {JsonWriter::Layout::kCompact, 0, 5},
};

void ExpectSameBytes(const Chunk& chunk, const char* what) {
  for (const Placement& at : kPlacements) {
    EXPECT_EQ(Written(chunk, at, false), Written(chunk, at, true))
        << what << ", depth " << at.depth << ", margin " << at.margin;
  }
}

// Floats a list may hold: signed zeros, denormals, the ends of the range,
// non-finite values (null), and enough distinct ones to pass every kept text.
std::vector<float> OddFloats() {
  std::vector<float> values = {0.0f,
                               -0.0f,
                               1.0f,
                               -1.5f,
                               0.1f,
                               1e-5f,
                               123456789.0f,
                               1e15f,
                               1e16f,
                               std::numeric_limits<float>::min(),
                               std::numeric_limits<float>::denorm_min(),
                               -std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::max(),
                               std::numeric_limits<float>::lowest(),
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN(),
                               std::bit_cast<float>(0xFFC00001u)};
  // The fixed seed gives the same bit patterns in each run. With the 18 values above, the list has
  // 3018 floats.
  std::mt19937 random(11);
  for (int i = 0; i < 3000; ++i)
    values.push_back(std::bit_cast<float>(static_cast<uint32_t>(random())));
  return values;
}

// Both bounds are inclusive. For 0 to 65535 the step is 65535 / 997 + 1 = 66, which gives 993
// values up to 65472; high itself comes from the fixed values. The + 1 keeps the step above zero
// when the range is narrow. Duplicates stay in the list.
std::vector<int64_t> OddIntegers(int64_t low, int64_t high) {
  std::vector<int64_t> values = {low, high, 0, 1, 9, 10, 99, 100, 999, 1000, 9999, 10000};
  for (int64_t v = low; v <= high; v += (high - low) / 997 + 1) values.push_back(v);
  std::vector<int64_t> kept;
  for (int64_t v : values) {
    if (v >= low && v <= high) kept.push_back(v);
  }
  return kept;
}

// Every list of `values`: empty, one element, and all of them.
template <class Element>
std::vector<std::vector<Element>> Lengths(const std::vector<Element>& all) {
  // front() needs at least one value in the full list.
  return {{}, {all.front()}, all};
}

TEST(RecordJson, PointAndPairListsMatchTheWalkValueByValue) {
  const std::vector<float> floats = OddFloats();
  std::vector<Point3> points;
  std::vector<FloatPair> pairs;
  // Neighbouring floats make a point, so 3018 floats give 3016 points and as many pairs. Adding to
  // i, not subtracting from size(), keeps the unsigned bound from wrapping on a short list.
  for (std::size_t i = 0; i + 2 < floats.size(); ++i) {
    points.push_back({floats[i], floats[i + 1], floats[i + 2]});
    pairs.push_back({floats[i + 2], floats[i]});
  }
  for (std::vector<Point3>& list : Lengths(points)) {
    // The count is cast to 16 bits, so a list must stay below 65536 elements; the longest here has
    // 3016.
    PointListData record{static_cast<uint16_t>(list.size()), list.data()};
    ExpectSameBytes(RecordChunk("PointListData", &record), "points");
  }
  for (std::vector<FloatPair>& list : Lengths(pairs)) {
    PairListData record{static_cast<uint16_t>(list.size()), list.data()};
    ExpectSameBytes(RecordChunk("PairListData", &record), "pairs");
  }
}

TEST(RecordJson, IntegerAndFaceListsMatchTheWalkValueByValue) {
  std::vector<uint16_t> words;
  for (int64_t v : OddIntegers(0, 65535)) words.push_back(static_cast<uint16_t>(v));
  std::vector<int16_t> signedWords;
  for (int64_t v : OddIntegers(-32768, 32767)) signedWords.push_back(static_cast<int16_t>(v));
  std::vector<uint32_t> longs;
  // If just one path took these as signed, 4294967295 would come out as -1 there and the texts
  // would differ.
  for (int64_t v : OddIntegers(0, 4294967295)) longs.push_back(static_cast<uint32_t>(v));
  std::vector<FaceEntry> faces;
  for (std::size_t i = 0; i + 3 < signedWords.size(); ++i) {
    faces.push_back({{signedWords[i], signedWords[i + 1], signedWords[i + 2]}, signedWords[i + 3]});
  }
  for (std::vector<uint16_t>& list : Lengths(words)) {
    WordListData record{static_cast<uint16_t>(list.size()), list.data()};
    ExpectSameBytes(RecordChunk("WordListData", &record), "words");
  }
  char name[] = "GRID";
  for (std::vector<int16_t>& list : Lengths(signedWords)) {
    NamedWordListData record{name, static_cast<uint16_t>(list.size()), list.data()};
    ExpectSameBytes(RecordChunk("NamedWordListData", &record), "signed words");
  }
  for (std::vector<uint32_t>& list : Lengths(longs)) {
    LongListData record{static_cast<uint16_t>(list.size()), list.data()};
    ExpectSameBytes(RecordChunk("LongListData", &record), "longs");
  }
  for (std::vector<FaceEntry>& list : Lengths(faces)) {
    FaceListData record{static_cast<uint16_t>(list.size()), list.data()};
    ExpectSameBytes(RecordChunk("FaceListData", &record), "faces");
  }
}

TEST(RecordJson, FacesAreObjectsOfTheirOwnLines) {
  // The second face holds both ends of the signed 16-bit range and a negative Bits.
  FaceEntry faces[] = {{{0, 1, 180}, 7}, {{-32768, 32767, 2}, -1}};
  FaceListData record{2, faces};
  const Chunk chunk = RecordChunk("FaceListData", &record);
  EXPECT_EQ(Written(chunk, {JsonWriter::Layout::kPretty, 0, 0}, false),
            "1{\n"
            "  \"Count\": 2,\n"
            "  \"Faces\": [{\n"
            "      \"Corners\": [0, 1, 180],\n"
            "      \"Bits\": 7\n"
            "    }, {\n"
            "      \"Corners\": [-32768, 32767, 2],\n"
            "      \"Bits\": -1\n"
            "    }]\n"
            "}\n");
  EXPECT_EQ(Written(chunk, {JsonWriter::Layout::kCompact, 0, 0}, false),
            "1{\"Count\":2,\"Faces\":[{\"Corners\":[0,1,180],\"Bits\":7},"
            "{\"Corners\":[-32768,32767,2],\"Bits\":-1}]}\n");
}

}  // namespace
