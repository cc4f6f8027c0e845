// `mli repair`, `mli merge` and `mli extract`: libraries written from other
// libraries. Repair saves exactly what `materials --recover` reads, across
// sweeps of truncated and corrupted files, and says what was lost.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/tools/run_mli.h"

using namespace chunkwriter;
using Json = nlohmann::ordered_json;

namespace {

// The builders assemble small libraries byte by byte, the tests run repair, merge or extract on
// them, and the result is read back with `materials --json` rather than by looking at raw bytes.
// An entry is a 0xAFFF chunk holding its name chunk first and then the given parts, and a library
// wraps its entries in one 0x3DAA chunk. Refusals are checked by exit status, and several also by
// the output file's absence or the input's unchanged bytes.
Bytes Entry(const char* name, std::initializer_list<Bytes> more = {}) {
  Bytes entry = ChunkBytes(0xA000, {Str(name)});
  for (const Bytes& part : more) entry.insert(entry.end(), part.begin(), part.end());
  return ChunkBytes(0xAFFF, {entry});
}

// Entries are joined in the order given, which sets the zero-based material numbers that the tests
// expect.
Bytes Library(std::initializer_list<Bytes> entries) {
  Bytes body;
  for (const Bytes& e : entries) body.insert(body.end(), e.begin(), e.end());
  return ChunkBytes(0x3DAA, {body});
}

// Each material carries something different to lose: RED a byte colour and a texture with a file
// name, GREEN a percentage and a flag chunk without payload, BLUE three bytes of extra map data.
Bytes ThreeMaterials() {
  return Library(
      {Entry("RED", {ChunkBytes(0xA020, {ChunkBytes(0x0011, {U8(255), U8(0), U8(0)})}),
                     ChunkBytes(0xA200, {ChunkBytes(0x0030, {U16(60)}),
                                         ChunkBytes(0xA300, {Str("WOOD.GIF")})})}),
       Entry("GREEN", {ChunkBytes(0xA040, {ChunkBytes(0x0030, {U16(40)})}), ChunkBytes(0xA081)}),
       Entry("BLUE", {ChunkBytes(0xA324, {U8(1), U8(2), U8(3)})})});
}

// Records as `materials --json --all-fields` shows them, without index.
std::vector<Json> Records(const Json& doc) {
  // Indices are dropped because entries without a record still take up a number in the damaged
  // file but not in the saved one. The loop copies each material, so the document stays whole.
  std::vector<Json> out;
  for (Json m : doc["materials"]) {
    if (!m.contains("name")) continue;  // an entry with no record
    m.erase("index");
    out.push_back(m);
  }
  return out;
}

// One document a line, for several files.
std::vector<Json> Documents(const std::string& lines) {
  std::vector<Json> docs;
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) docs.push_back(Json::parse(line));
  }
  return docs;
}

// Every variation is repaired on its own; then one run reads all damaged files with --recover and
// another reads all saved ones without it, and the records must match pair by pair.
TEST(RepairCommand, SavesExactlyWhatTheReaderRecoversFromEveryVariation) {
  const Bytes sound = ThreeMaterials();
  std::vector<Bytes> variations;
  // Cuts fall at 7, 16, 25 and so on, so even the shortest file keeps the start of the outer
  // chunk.
  for (std::size_t cut = 7; cut < sound.size(); cut += 9) {
    variations.emplace_back(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(cut));
  }
  for (std::size_t at = 6; at < sound.size(); at += 11) {
    Bytes spoilt = sound;
    // XOR with a nonzero value changes the byte whatever it was: 0x00 becomes 0xA5, and 0xA5
    // becomes 0x00.
    spoilt[at] ^= 0xA5;
    variations.push_back(spoilt);
  }
  const TempFile dir(Bytes{}, "unused");
  std::vector<std::string> damaged = {"materials", "--json", "--all-fields", "--recover"};
  std::vector<std::string> saved = {"materials", "--json", "--all-fields"};
  std::vector<std::size_t> written;
  for (std::size_t i = 0; i < variations.size(); ++i) {
    const std::string path = dir.dir() + "/v" + std::to_string(i) + ".mli";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(variations[i].data()),
               static_cast<std::streamsize>(variations[i].size()));
    damaged.push_back(path);
    const std::string out = dir.dir() + "/s" + std::to_string(i) + ".mli";
    const MliRun repair = RunMli({"repair", path, "-o", out, "--json"});
    const Json report = Json::parse(repair.out);
    // Zero is due only if a library was written and nothing was lost; both a partial rescue and no
    // rescue give 1.
    EXPECT_EQ(repair.status, report["written"] && report["lost"].empty() ? 0 : 1) << i;
    if (!report["written"]) continue;  // not a library at all: nothing to save
    // Maps positions among the saved files back to variations. If variation 2 yields nothing,
    // written is 0, 1, 3, and the third saved document is compared with recovered[3].
    written.push_back(i);
    saved.push_back(out);
  }
  // Guards against a sweep that passes because hardly anything was saved.
  ASSERT_GT(written.size(), variations.size() / 2);
  const std::vector<Json> recovered = Documents(RunMli(damaged).out);
  const MliRun back = RunMli(saved);
  EXPECT_EQ(back.status, 0) << back.err;  // every saved library reads cleanly
  const std::vector<Json> backDocs = Documents(back.out);
  // Both counts must hold before the loop below uses them as index bounds.
  ASSERT_EQ(recovered.size(), variations.size());
  ASSERT_EQ(backDocs.size(), written.size());
  for (std::size_t k = 0; k < written.size(); ++k) {
    EXPECT_TRUE(backDocs[k]["errors"].empty() && backDocs[k]["warnings"].empty()) << written[k];
    EXPECT_EQ(Records(backDocs[k]), Records(recovered[written[k]])) << "variation " << written[k];
  }
}

TEST(RepairCommand, TellsWhatEachDamagedEntryLost) {
  // GREEN's colour block has no byte colour: reading stops there, so the
  // flag after it is lost too; BLUE's unknown chunk stops its reading.
  const TempFile damaged(Library(
      {Entry("RED"),
       Entry("GREEN",
             {ChunkBytes(0xA040, {ChunkBytes(0x0030, {U16(40)})}),
              ChunkBytes(0xA010, {ChunkBytes(0x0012, {U8(1), U8(2), U8(3)})}), ChunkBytes(0xA081)}),
       Entry("BLUE", {ChunkBytes(0xA082), ChunkBytes(0xA200, {ChunkBytes(0xA300, {Str("A")})})})}));
  const std::string saved = damaged.dir() + "/saved.mli";
  const MliRun run = RunMli({"repair", damaged.path(), "-o", saved, "--json"});
  EXPECT_EQ(run.status, 1);
  const Json report = Json::parse(run.out);
  ASSERT_TRUE(report["written"]);
  // Damaged entries still count as materials: all three are saved, two of them with fields
  // missing.
  EXPECT_EQ(report["materials"], 3);
  ASSERT_EQ(report["lost"].size(), 2u) << report.dump();
  EXPECT_EQ(report["lost"][0]["material"], 1);
  EXPECT_EQ(report["lost"][0]["name"], "GREEN");
  // Chunk 0xA010 is reported as "ambient" and the flag 0xA081 as "twoSided".
  EXPECT_EQ(report["lost"][0]["fields"], Json::parse(R"(["ambient", "twoSided"])"));
  EXPECT_EQ(report["lost"][1]["fields"], Json::parse(R"(["chunk 0xA082", "texture1"])"));
  const Json green = Json::parse(RunMli({"materials", "--json", saved}).out)["materials"][1];
  // The 40 percent chunk comes before the damage, so it survives as 0.4, while the lost flag reads
  // back as false.
  EXPECT_NEAR(green["shininess"].get<double>(), 0.4, 1e-6);
  EXPECT_EQ(green["twoSided"], false);
}

TEST(RepairCommand, ASoundLibraryIsCopiedAndExitsZero) {
  const TempFile sound(ThreeMaterials());
  const MliRun run = RunMli({"repair", sound.path(), "-o", sound.dir() + "/copy.mli"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Records(Json::parse(RunMli({"materials", "--json", sound.path()}).out)),
            Records(Json::parse(RunMli({"materials", "--json", sound.dir() + "/copy.mli"}).out)));
}

// The second library is a copy of the first, so all three names clash; without --rename the merge
// must stop and leave no output.
TEST(MergeCommand, NamesTakenTwiceAreErrorsUnlessRenamed) {
  const TempFile a(ThreeMaterials(), "a.mli");
  const std::string b = a.dir() + "/b.mli";
  std::filesystem::copy_file(a.path(), b);
  const std::string out = a.dir() + "/c.mli";
  const MliRun refused = RunMli({"merge", a.path(), b, "-o", out});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("b.mli: material 0: the name \"RED\" is also material 0 of"),
            std::string::npos)
      << refused.err;
  EXPECT_FALSE(std::filesystem::exists(out));

  const MliRun renamed = RunMli({"merge", a.path(), b, "-o", out, "--rename"});
  ASSERT_EQ(renamed.status, 0) << renamed.err;
  const Json m = Json::parse(RunMli({"materials", "--json", out}).out)["materials"];
  ASSERT_EQ(m.size(), 6u);
  EXPECT_EQ(m[0]["name"], "RED");
  // The first input keeps its names at 0 to 2; the copies follow at 3 to 5 with ~1 added.
  EXPECT_EQ(m[3]["name"], "RED~1");
  EXPECT_EQ(m[5]["name"], "BLUE~1");
  // The bytes 1, 2, 3 given to BLUE come back as hex, so merging keeps the extra map data too.
  EXPECT_EQ(m[5]["bumpMap"]["extraData"], "010203");
}

TEST(MergeCommand, AnOutputThatIsAnInputIsRefusedBeforeAnyWork) {
  const TempFile a(ThreeMaterials(), "a.mli");
  const std::string before = ReadWholeFile(a.path());
  // An output that is itself named as an input is a usage error, 2; one that only turns up while
  // the folder is searched gives 1.
  EXPECT_EQ(RunMli({"merge", a.path(), "-o", a.path()}).status, 2);
  EXPECT_EQ(RunMli({"merge", a.dir(), "-o", a.path()}).status, 1);  // found in the folder
  EXPECT_EQ(RunMli({"repair", a.path(), "-o", a.path()}).status, 2);
  // Compared after all three attempts, so a write by any of them would show.
  EXPECT_EQ(ReadWholeFile(a.path()), before);
}

TEST(ExtractCommand, TakesTheSelectedMaterialsInFileOrder) {
  const TempFile lib(ThreeMaterials());
  const std::string out = lib.dir() + "/some.mli";
  // The selectors are given with BLUE's pattern first and RED's number second, yet RED must come
  // out first.
  const MliRun run = RunMli({"extract", lib.path(), "--select", "B*", "--select", "0", "-o", out});
  ASSERT_EQ(run.status, 0) << run.err;
  const Json m = Json::parse(RunMli({"materials", "--json", out}).out)["materials"];
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0]["name"], "RED");
  EXPECT_EQ(m[1]["name"], "BLUE");

  // A selector that matches nothing fails with 1, whereas leaving out --select altogether is a
  // usage error with 2.
  const MliRun none = RunMli({"extract", lib.path(), "--select", "NOPE", "-o", out});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("no material matches"), std::string::npos) << none.err;
  EXPECT_EQ(RunMli({"extract", lib.path(), "-o", out}).status, 2);
}

// One unknown chunk is enough damage: extract must point to `mli repair` instead of saving a
// partial copy.
TEST(ExtractCommand, RefusesADamagedLibrary) {
  const TempFile damaged(Library({Entry("RED", {ChunkBytes(0xA082)})}));
  const std::string out = damaged.dir() + "/out.mli";
  const MliRun run = RunMli({"extract", damaged.path(), "--select", "*", "-o", out});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("mli repair"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
