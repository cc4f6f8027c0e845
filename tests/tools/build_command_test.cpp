// `mli build` from mli-materials documents: the round trip through a
// written library keeps every field of every file that reads cleanly, a
// library rebuilt from its own document is the same bytes, and a document
// that does not fit is refused with where and what was expected, leaving
// the target as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "tests/tools/run_mli.h"

using namespace chunkwriter;
using Json = nlohmann::ordered_json;

namespace {

std::string SourceFile(const std::string& relative) {
  return std::string(MLI_SOURCE_DIR) + "/" + relative;
}

// The materials arrays of compact documents, one a line, as one text
// without the indexes (a library built of them numbers them anew).
std::string MaterialTexts(const std::string& lines) {
  std::string out;
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);) {
    // The first `"materials":[` and the last `],"errors":` bracket the array; a line without both
    // adds nothing.
    const std::size_t start = line.find("\"materials\":[");
    const std::size_t end = line.rfind("],\"errors\":");
    if (start == std::string::npos || end == std::string::npos) continue;
    // 13 is the length of `"materials":[`. The view points into line, so its text has to be copied
    // to out before the next getline overwrites it.
    const std::string_view materials(line.data() + start + 13, end - start - 13);
    // The comma joins two documents' arrays as one array would hold them; an empty array adds
    // none, or the text would differ from that of the merged library.
    if (!out.empty() && !materials.empty()) out += ',';
    std::size_t from = 0;
    // Copies up to and including the brace, then goes on after the comma behind the number:
    // `{"index":12,"name":"A"}` becomes `{"name":"A"}`. It relies on index being the first member
    // with another after it. A name cannot be mistaken for the pattern, as JSON puts a backslash
    // before a quote within a string.
    for (std::size_t at; (at = materials.find("{\"index\":", from)) != std::string::npos;) {
      out.append(materials.substr(from, at + 1 - from));
      from = materials.find(',', at) + 1;
    }
    out.append(materials.substr(from));
  }
  return out;
}

Bytes Pct(uint16_t block, Bytes percent) {
  return ChunkBytes(block, {percent});
}

// Materials made with the reader's quirks: the alternative colour, both
// percentage forms, the sign flag, the bump percentage, odd option words,
// procedural data, automatic reflections.
Bytes GeneratedLibrary(uint32_t count) {
  // A fixed seed and plain remainders, rather than the library's distributions, give the same
  // bytes on every platform. The draws sit in braced lists, which C++ evaluates from left to
  // right.
  std::mt19937 random(7);
  const auto byte = [&] { return static_cast<uint8_t>(random()); };
  Bytes body;
  for (uint32_t i = 0; i < count; ++i) {
    const std::string name = "GEN" + std::to_string(i);
    Bytes entry = ChunkBytes(0xA000, {Str(name)});
    const auto add = [&entry](const Bytes& part) {
      entry.insert(entry.end(), part.begin(), part.end());
    };
    add(ChunkBytes(0xA010, {ChunkBytes(0x0011, {U8(byte()), U8(byte()), U8(byte())}),
                            ChunkBytes(0x0012, {U8(byte()), U8(byte()), U8(byte())})}));
    add(ChunkBytes(0xA020, {ChunkBytes(0x0011, {U8(byte()), U8(byte()), U8(byte())})}));
    // Values run from 0 to 299, past the 100 that `mli check` accepts for this block: the build
    // has to carry them unchanged.
    add(Pct(0xA040, ChunkBytes(0x0030, {U16(static_cast<uint16_t>(random() % 300))})));
    // Dividing by 997 makes fractions with no short decimal form, such as 500/997 = 0.5015045...,
    // so the document must carry enough digits to give the same float back.
    add(Pct(0xA041, ChunkBytes(0x0031, {F32(static_cast<float>(random() % 1000) / 997.0f)})));
    add(Pct(0xA050, ChunkBytes(0x0030, {U16(static_cast<uint16_t>(random() % 100))})));
    if (i % 3 == 0) add(ChunkBytes(0xA08A));
    add(ChunkBytes(0xA100, {U16(static_cast<uint16_t>(random() % 5))}));
    if (i % 4 == 1) add(ChunkBytes(0xA085));
    add(ChunkBytes(0xA087, {F32(static_cast<float>(random() % 50) / 7.0f)}));
    // Even indexes get 0xA250, while 0xA085 goes to 1, 5, 9 and so on, so no material holds both.
    if (i % 2 == 0) add(ChunkBytes(0xA250));
    add(ChunkBytes(0xA230, {ChunkBytes(0x0030, {U16(50)}), ChunkBytes(0xA300, {Str("B" + name)}),
                            ChunkBytes(0xA351, {U16(static_cast<uint16_t>(random()))}),
                            ChunkBytes(0xA252, {U16(static_cast<uint16_t>(random() % 100))}),
                            ChunkBytes(0xA35C, {F32(0.5f * static_cast<float>(i))}),
                            ChunkBytes(0xA362, {U8(byte()), U8(byte()), U8(byte())})}));
    if (i % 5 == 0) add(ChunkBytes(0xA324, {U8(byte()), U8(byte())}));
    if (i % 7 == 0) {
      add(ChunkBytes(0xA310,
                     {U8(1), U8(2), U16(static_cast<uint16_t>(random())),
                      U32(static_cast<uint32_t>(random())), U32(static_cast<uint32_t>(random()))}));
    }
    const Bytes chunk = ChunkBytes(0xAFFF, {entry});
    body.insert(body.end(), chunk.begin(), chunk.end());
  }
  return ChunkBytes(0x3DAA, {body});
}

TEST(BuildCommand, RoundTripKeepsEveryFieldOfEveryCleanFile) {
  const TempFile generated(GeneratedLibrary(120), "generated.mli");
  std::vector<std::string> candidates = {generated.path(), SourceFile("examples/sample.mli"),
                                         SourceFile("examples/sample_scene.scn")};
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(SourceFile("fuzz/corpus"))) {
    if (entry.is_regular_file()) candidates.push_back(entry.path().string());
  }
  // One run lists all candidates, and its exit status is left unchecked because damaged files may
  // be among them.
  std::vector<std::string> args = {"materials", "--json"};
  args.insert(args.end(), candidates.begin(), candidates.end());
  const MliRun listed = RunMli(args);
  std::vector<std::string> clean;
  std::istringstream lines(listed.out);
  // Compact lines: read as text, as parsing megabytes costs seconds here.
  for (std::string line; std::getline(lines, line);) {
    // Matches the compact text itself, so it depends on there being no spaces and on errors and
    // warnings closing the line. A file with no materials is left out too: it would add nothing to
    // compare.
    const bool readsCleanly = line.find("\"recovered\":false") != std::string::npos &&
                              line.find("\"materialCount\":0,") == std::string::npos &&
                              line.ends_with("\"errors\":[],\"warnings\":[]}");
    // Cuts the line before the count and closes the brace, so that just the short head, which has
    // to hold file, is parsed.
    if (readsCleanly)
      clean.push_back(Json::parse(line.substr(0, line.find(",\"materialCount\"")) + "}")["file"]);
  }
  ASSERT_GE(clean.size(), 4u) << listed.err;

  // The documents of every clean file, one a line, built into one library.
  const std::string dir = generated.dir();
  std::vector<std::string> documents = {"materials", "--json"};
  documents.insert(documents.end(), clean.begin(), clean.end());
  // The stream is a temporary, flushed and closed at the end of the statement, so the build reads
  // a whole file.
  std::ofstream(dir + "/x.jsonl") << RunMli(documents).out;
  const MliRun built = RunMli({"build", dir + "/x.jsonl", "-o", dir + "/y.mli"});
  ASSERT_EQ(built.status, 0) << built.err;

  // The library was built from documents listed without --all-fields, but the comparison asks for
  // it, so a value left out of the shorter form has to come back as well.
  std::vector<std::string> all = {"materials", "--json", "--all-fields"};
  all.insert(all.end(), clean.begin(), clean.end());
  const std::string expected = MaterialTexts(RunMli(all).out);
  // Two empty texts would compare equal, so the expected one must first prove to have real
  // content.
  ASSERT_GT(expected.size(), 100000u);
  // Twice, for a compact line like the others.
  const MliRun back =
      RunMli({"materials", "--json", "--all-fields", dir + "/y.mli", dir + "/y.mli"});
  ASSERT_EQ(back.status, 0) << back.err;
  const std::string first = back.out.substr(0, back.out.find('\n'));
  EXPECT_TRUE(first.ends_with("\"errors\":[],\"warnings\":[]}"))
      << first.substr(first.size() - 200);
  const std::string got = MaterialTexts(first);
  EXPECT_EQ(got.size(), expected.size());
  // A plain truth check, as EXPECT_EQ would print both texts, over 100,000 bytes each; the message
  // gives the offset of the first difference instead.
  EXPECT_TRUE(got == expected) << "first difference at byte "
                               << std::mismatch(got.begin(), got.end(), expected.begin()).first -
                                      got.begin();

  // This time a single document that is not in the one-line form, so the build reads that layout
  // too.
  std::ofstream(dir + "/y.json") << RunMli({"materials", "--json", dir + "/y.mli"}).out;
  const MliRun again = RunMli({"build", dir + "/y.json", "-o", dir + "/z.mli", "-q"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(ReadWholeFile(dir + "/y.mli"), ReadWholeFile(dir + "/z.mli"));
}

#if !defined(_WIN32)
// Materials of every document of a JSON Lines text, without their index
// (a merged library numbers them anew).
std::vector<Json> MaterialsOf(const std::string& lines) {
  std::vector<Json> materials;
  // Several documents in a row are not one valid JSON text, so accept() tells a single document
  // from JSON Lines.
  if (Json::accept(lines)) {
    const Json doc = Json::parse(lines);
    for (Json m : doc["materials"]) {
      m.erase("index");
      materials.push_back(m);
    }
    return materials;
  }
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);) {
    // parse() throws on an empty text.
    if (line.empty()) continue;
    const Json doc = Json::parse(line);
    for (Json m : doc["materials"]) {
      m.erase("index");
      materials.push_back(m);
    }
  }
  return materials;
}

// The pipeline of the manual: a library's document through standard input.
TEST(BuildCommand, ReadsADocumentFromStandardInput) {
  const std::string sample = SourceFile("examples/sample.mli");
  const TempFile out(Bytes{}, "unused");
  // The second argument goes before the command in the shell, so the line reads `mli materials
  // --json sample | mli build - ...`.
  const MliRun run =
      RunMli({"build", "-", "-o", out.dir() + "/copy.mli", "-q"},
             ShellQuoted(MLI_EXECUTABLE) + " materials --json " + ShellQuoted(sample) + " |");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(MaterialsOf(RunMli({"materials", "--json", out.dir() + "/copy.mli"}).out),
            MaterialsOf(RunMli({"materials", "--json", sample}).out));
}
#endif

// A document of one material, to be spoilt by each case.
Json OneMaterialDocument() {
  // The chunks give just a name and one map without an amount. The other members are what the
  // reader fills in, which is why the cases can edit one such as shading that no chunk here sets.
  const TempFile lib(ChunkBytes(
      0x3DAA, {ChunkBytes(0xAFFF, {ChunkBytes(0xA000, {Str("RED")}),
                                   ChunkBytes(0xA200, {ChunkBytes(0xA300, {Str("A.GIF")})})})}));
  return Json::parse(RunMli({"materials", "--json", lib.path()}).out);
}

TEST(BuildCommand, RefusesWhatDoesNotFitWithItsPath) {
  // A problem has to name `where` exactly, while `expected` need only occur in its message.
  struct Case {
    const char* pointer;  // JSON pointer of the value to replace
    const char* value;    // JSON text; "remove" takes the member out
    const char* where;
    const char* expected;
  };
  // Some values sit just past their limit: the file name has 13 bytes against 12, the name 17
  // against 16, tiling 4 against 3. "ab" is valid hexadecimal for one byte, so the complaint falls
  // on extraDataSize, which was not changed along with it. A removed member is reported at its
  // parent.
  const Case cases[] = {
      {"/materials/0/texture1/uScale", "\"big\"", "materials[0].texture1.uScale",
       "expected a number"},
      {"/materials/0/texture1/tiling", "4", "materials[0].texture1.tiling", "expected 1, 2 or 3"},
      {"/materials/0/texture1/fileName", "\"THIRTEEN_C.XY\"", "materials[0].texture1.fileName",
       "at most 12 bytes"},
      {"/materials/0/name", "\"SEVENTEEN BYTES!!\"", "materials[0].name", "at most 16 bytes"},
      {"/materials/0/ambient", "[0.5, 0]", "materials[0].ambient", "an array of 3 numbers"},
      {"/materials/0/diffuse", "[2, 0, 0]", "materials[0].diffuse", "from 0 to 1"},
      {"/materials/0/specular", "[{\"a\": [1]}, 0, 0]", "materials[0].specular[0]",
       "expected a number"},
      {"/materials/0/shading", "70000", "materials[0].shading", "from -32768 to 32767"},
      {"/materials/0/wireFrame", "true", "materials[0].wireFrame", "expected false"},
      {"/materials/0/autoReflectionSize", "50", "materials[0].autoReflectionSize",
       "while autoReflection is false"},
      {"/materials/0/texture1/extraData", "\"0g\"", "materials[0].texture1.extraData",
       "hexadecimal"},
      {"/materials/0/texture1/extraData", "\"ab\"", "materials[0].texture1.extraDataSize",
       "expected 1, the size of extraData"},
      {"/materials/0/specular", "remove", "materials[0]", "missing member \"specular\""},
      {"/materials/0/colour", "1", "materials[0].colour", "unexpected member"},
      {"/format", "\"mli-dump/1\"", "format", "expected \"mli-materials/3\""},
      {"/materials", "{}", "materials", "expected an array of materials"},
  };
  const TempFile target(Bytes{'o', 'l', 'd'}, "target.mli");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer);
    Json doc = OneMaterialDocument();
    const Json::json_pointer pointer(c.pointer);
    // The bare word is no valid JSON, so it cannot be meant as a value.
    if (std::string(c.value) == "remove") {
      doc[pointer.parent_pointer()].erase(pointer.back());
    } else {
      // operator[] with a pointer creates a member that is missing, which is how `colour` gets in.
      doc[pointer] = Json::parse(c.value);
    }
    const TempFile input(Bytes{}, "doc.json");
    std::ofstream(input.path()) << doc.dump();
    const MliRun run = RunMli({"build", input.path(), "-o", target.path(), "--json"});
    EXPECT_EQ(run.status, 1) << run.err;
    const Json report = Json::parse(run.out);
    EXPECT_FALSE(report["written"]);
    // One matching problem is enough; a single edit may give rise to others.
    bool found = false;
    for (const Json& p : report["problems"]) {
      found = found || (p["where"] == c.where &&
                        p["message"].get<std::string>().find(c.expected) != std::string::npos);
    }
    EXPECT_TRUE(found) << report["problems"].dump();
    EXPECT_EQ(ReadWholeFile(target.path()), "old");
  }
}

TEST(BuildCommand, RefusesBrokenJsonAndDeepNestingWithoutWriting) {
  const TempFile target(Bytes{'o', 'l', 'd'}, "target.mli");
  // 100,000 arrays opened and not one closed: a parser that recurses once a level could run out of
  // stack, so this must end in a refusal and not a crash.
  const std::string deep = "{\"format\":" + std::string(100000, '[');
  // The first text stops after a comma; in the last, 1e999 is beyond the largest double, about
  // 1.8e308.
  for (const std::string& text : {std::string("{\"format\": \"mli-materials/2\", "), deep,
                                  std::string("{\"materials\": [1e999]}")}) {
    const TempFile input(Bytes{}, "doc.json");
    std::ofstream(input.path()) << text;
    const MliRun run = RunMli({"build", input.path(), "-o", target.path()});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("nothing written"), std::string::npos) << run.err;
    EXPECT_EQ(ReadWholeFile(target.path()), "old");
  }
}

}  // namespace
