// `mli dump`: the loaded tree in text and JSON, decoded records, chunks made
// in memory, and load errors.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/tools/run_mli.h"

using namespace chunkwriter;

namespace {

// 0x3DAA(22) at 0 > 0xAFFF(16) at 6 > 0xA000(10) at 12.
Bytes OneNameLibrary() {
  // Each length includes the chunk's own six-byte header: "RED" and its zero byte make 10, the
  // entry 16 and the root 22.
  return ChunkBytes(0x3DAA, {ChunkBytes(0xAFFF, {ChunkBytes(0xA000, {Str("RED")})})});
}

// Node 1 names node 0 as its parent, so loading adds a PARENT_REFERENCE
// under node 1's header.
Bytes TwoNodeScene() {
  // The parent is the last value of the node's header chunk, and the node's own number follows in
  // a separate 0xB030 chunk. BASE has 0xFFFF there, which is no node's number in this scene.
  auto node = [](const char* name, uint16_t parent, uint16_t number) {
    return ChunkBytes(0xB002, {ChunkBytes(0xB010, {Str(name), I16(0), I16(0), U16(parent)}),
                               ChunkBytes(0xB030, {U16(number)})});
  };
  return ChunkBytes(0x4D4D, {ChunkBytes(0xB000, {node("BASE", 0xFFFF, 0), node("ARM", 0, 1)})});
}

TEST(DumpCommand, TextIndentsEachChunkByDepth) {
  TempFile file(OneNameLibrary());
  const MliRun run = RunMli({"dump", file.path()});
  ASSERT_EQ(run.status, 0) << run.err;
  // The whole output is compared, so the two spaces for each level and the line ends are part of
  // what is tested.
  EXPECT_EQ(run.out,
            "0x3DAA MATERIAL_LIBRARY_ROOT  length 22  position 0\n"
            "  0xAFFF MATERIAL_ENTRY  length 16  position 6\n"
            "    0xA000 MATERIAL_NAME  length 10  position 12\n");
}

// Lines repeat their start (tag and length) and are made in one piece up
// to some depth: a chunk met again with another length, and levels deeper
// than that piece holds, keep their own text.
TEST(DumpCommand, TextLinesOfRepeatedTagsAndDeepLevels) {
  Bytes nested = ChunkBytes(0xA000, {Str("X")});
  // Twenty entries around an 8-byte name give 8 + 20 * 6 = 128 bytes, the length of the outermost
  // one.
  for (int level = 0; level < 20; ++level) nested = ChunkBytes(0xAFFF, {nested});
  // The same tag comes with lengths 9, 8 and 9 again. A line start that was kept for the tag alone
  // would print a wrong length for the second one.
  TempFile file(ChunkBytes(0x3DAA, {ChunkBytes(0xA000, {Str("AB")}), ChunkBytes(0xA000, {Str("A")}),
                                    ChunkBytes(0xA000, {Str("AB")}), nested}));
  const MliRun run = RunMli({"dump", file.path()});
  ASSERT_EQ(run.status, 0) << run.err;
  // Appended piece by piece: GCC 12 warns falsely on joined strings.
  std::string deep = "\n";
  // The innermost entry is at depth 20, hence 40 spaces. The outermost starts at 32 and each
  // further level adds a six-byte header, so this one is at 32 + 19 * 6 = 146 and its name at 152.
  deep.append(40, ' ');
  deep += "0xAFFF MATERIAL_ENTRY  length 14  position 146\n";
  deep.append(42, ' ');
  deep += "0xA000 MATERIAL_NAME  length 8  position 152\n";
  // The leading line break ties the first line to the start of a line, so its indentation is
  // checked exactly as well.
  std::string repeated =
      "\n  0xA000 MATERIAL_NAME  length 9  position 6\n"
      "  0xA000 MATERIAL_NAME  length 8  position 15\n"
      "  0xA000 MATERIAL_NAME  length 9  position 23\n"
      "  0xAFFF MATERIAL_ENTRY  length 128  position 32\n";
  for (const std::string* expected : {&repeated, &deep}) {
    EXPECT_NE(run.out.find(*expected), std::string::npos) << *expected << run.out;
  }
}

TEST(DumpCommand, JsonNestsChildren) {
  TempFile file(OneNameLibrary());
  const MliRun run = RunMli({"dump", file.path(), "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto json = run.Json();
  EXPECT_EQ(json["format"], "mli-dump/1");
  EXPECT_EQ(json["file"], file.path());
  EXPECT_TRUE(json["errors"].empty());
  const auto& root = json["root"];
  EXPECT_EQ(root["tag"], "0x3DAA");
  EXPECT_EQ(root["tagName"], "MATERIAL_LIBRARY_ROOT");
  EXPECT_EQ(root["length"], 22);
  ASSERT_EQ(root["children"].size(), 1u);
  const auto& name = root["children"][0]["children"][0];
  EXPECT_EQ(name["tag"], "0xA000");
  EXPECT_EQ(name["position"], 12);
  EXPECT_TRUE(name["children"].empty());
  EXPECT_FALSE(name.contains("data")) << "records only with --data";
  // A chunk that came from the file does not carry this key at all, not even as false.
  EXPECT_FALSE(name.contains("inMemory"));
}

// Without records the tree is written from texts kept per tag and depth:
// it must be the document the writer makes, laid out as any JSON printer
// lays it out (two spaces a level, or compact), and the tree --data shows.
TEST(DumpCommand, JsonTreeWithoutRecordsHasTheWritersLayout) {
  Bytes nested = ChunkBytes(0xA000, {Str("X")});
  for (int level = 0; level < 12; ++level) nested = ChunkBytes(0xAFFF, {nested});
  // Beside the deep branch there are an entry without children and a tag that the other tests do
  // not use, so empty child lists and other tag texts are laid out too.
  TempFile library(ChunkBytes(0x3DAA, {nested, ChunkBytes(0xAFFF), ChunkBytes(0x1234)}));
  TempFile scene(TwoNodeScene());
  const std::vector<std::vector<std::string>> cases = {
      {"dump", "--json", scene.path()},
      {"dump", "--json", library.path()},
      {"dump", "--json", "--depth", "3", library.path()},
      {"dump", "--json", "--tag", "0xAFFF", library.path()},
  };
  for (const auto& args : cases) {
    const MliRun run = RunMli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto json = run.Json();
    // The parsed document keeps its keys in order, so printing it again must give the same bytes.
    // Any slip in commas, indentation or line ends shows up here.
    EXPECT_EQ(json.dump(2) + "\n", run.out);
    std::vector<std::string> withData = args;
    withData.push_back("--data");
    auto decoded = RunMli(withData).Json();
    // Drops what --data adds, at every level.
    std::vector<nlohmann::ordered_json*> pending = {&decoded};
    // Walks the tree with a list of pending values in place of recursion.
    while (!pending.empty()) {
      nlohmann::ordered_json* value = pending.back();
      pending.pop_back();
      // The keys go before the addresses of the children are taken. An ordered object stores its
      // members in one vector, so erasing afterwards would move them and leave wrong pointers in
      // the list.
      if (value->is_object()) value->erase("data"), value->erase("recordType");
      for (auto& child : *value) {
        if (child.is_structured()) pending.push_back(&child);
      }
    }
    // A run with --tag lists its matches under "chunks", the others have a single "root". Both
    // runs must agree on which one is there before the contents are compared.
    for (const char* tree : {"root", "chunks"}) {
      ASSERT_EQ(decoded.contains(tree), json.contains(tree)) << tree;
      if (json.contains(tree)) {
        // Comparing the printed text makes the order of the keys count.
        EXPECT_EQ(decoded[tree].dump(), json[tree].dump());
      }
    }
  }
  // Two inputs switch to the compact form with one document on each line, so every line must equal
  // its own compact print.
  const MliRun lines = RunMli({"dump", "--json", scene.path(), library.path()});
  ASSERT_EQ(lines.status, 0) << lines.err;
  std::istringstream documents(lines.out);
  std::size_t count = 0;
  for (std::string line; std::getline(documents, line); ++count) {
    EXPECT_EQ(nlohmann::ordered_json::parse(line).dump(), line);
  }
  EXPECT_EQ(count, 2u);
}

TEST(DumpCommand, DataShowsRecordsByKind) {
  // One entry with a different kind of record in each child: a string, a colour and a percentage
  // in nested chunks, a chunk without content, a raw one with two bytes, and a blob.
  const Bytes entry = ChunkBytes(
      0xAFFF, {ChunkBytes(0xA000, {Str("RED")}),
               ChunkBytes(0xA010, {ChunkBytes(0x0011, {U8(255), U8(0), U8(7)})}),
               ChunkBytes(0xA040, {ChunkBytes(0x0030, {U16(50)})}), ChunkBytes(0xA081),
               ChunkBytes(0xA082, {U8(0xAB), U8(0x01)}), ChunkBytes(0xA324, {U8(0xDE), U8(0xAD)})});
  TempFile file(ChunkBytes(0x3DAA, {entry}));
  const MliRun run = RunMli({"dump", file.path(), "--json", "--data"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto json = run.Json();
  const auto& root = json["root"];
  EXPECT_EQ(root["recordType"], "container");
  EXPECT_FALSE(root.contains("data"));
  const auto& children = root["children"][0]["children"];
  // Stops the test here if a child is missing, as the lines below index all six.
  ASSERT_EQ(children.size(), 6u);
  EXPECT_EQ(children[0]["recordType"], "StringData");
  EXPECT_EQ(children[0]["data"]["Text"], "RED");
  const auto& colour = children[1]["children"][0];
  EXPECT_EQ(colour["recordType"], "ByteTripleData");
  EXPECT_EQ(colour["data"]["Values"], nlohmann::ordered_json::parse("[255, 0, 7]"));
  EXPECT_EQ(children[2]["children"][0]["data"]["Value"], 50);
  EXPECT_EQ(children[3]["recordType"], "raw");
  EXPECT_FALSE(children[3].contains("data")) << "a raw chunk of length 6 has no record";
  // Raw content is shown as lower-case hex digits without separators.
  EXPECT_EQ(children[4]["data"]["Bytes"], "ab01");
  EXPECT_EQ(children[5]["recordType"], "BlobData");
  EXPECT_EQ(children[5]["data"]["ByteCount"], 2);
  EXPECT_EQ(children[5]["data"]["Bytes"], "dead");

  const MliRun text = RunMli({"dump", file.path(), "--data"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(
      text.out.find("    0xA000 MATERIAL_NAME  length 10  position 12  StringData  Text=\"RED\"\n"),
      std::string::npos)
      << text.out;
  // The position adds up from the headers before it: 6 for the root, 6 for the entry, 10 for the
  // name chunk and 6 for the chunk around the colour make 28.
  EXPECT_NE(text.out.find(
                "0x0011 COLOR_BYTE  length 9  position 28  ByteTripleData  Values=[255, 0, 7]\n"),
            std::string::npos)
      << text.out;
}

TEST(DumpCommand, MarksChunksMadeInMemory) {
  TempFile file(TwoNodeScene());
  const MliRun run = RunMli({"dump", file.path(), "--json", "--data"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto json = run.Json();
  // The second node of the scene: the path goes through the root and its only child 0xB000.
  const auto& arm = json["root"]["children"][0]["children"][1];
  const auto& header = arm["children"][0];
  EXPECT_EQ(header["data"]["Name"], "ARM");
  ASSERT_EQ(header["children"].size(), 1u);
  const auto& reference = header["children"][0];
  EXPECT_EQ(reference["tag"], "0x80F0");
  EXPECT_EQ(reference["inMemory"], true);
  // The reference holds the parent's name, although the file gives the parent only as a number.
  EXPECT_EQ(reference["data"]["Text"], "BASE");

  const MliRun text = RunMli({"dump", file.path()});
  // The chunk has no bytes in the file, so its length and position are 0 and the mark tells it
  // apart from one at the start of the file. The eight spaces place it at depth 4, below the
  // node's header.
  EXPECT_NE(text.out.find("        0x80F0 PARENT_REFERENCE  length 0  position 0  (in memory)\n"),
            std::string::npos)
      << text.out;
}

TEST(DumpCommand, LoadErrorsKeepTheTreeReadAndExitOne) {
  // The root claims 40 bytes; the file ends after its first child.
  TempFile file(
      ChunkWithLength(0x3DAA, 40, {ChunkBytes(0xAFFF, {ChunkBytes(0xA000, {Str("RED")})})}));
  const MliRun json = RunMli({"dump", file.path(), "--json"});
  EXPECT_EQ(json.status, 1);
  // The document must still parse although the status is 1: the chunks that were read and the
  // errors come out together.
  const auto listing = json.Json();
  EXPECT_EQ(listing["root"]["children"][0]["children"][0]["tag"], "0xA000");
  ASSERT_FALSE(listing["errors"].empty());
  EXPECT_EQ(listing["errors"][0]["offset"], 22) << "where the file ended";
  EXPECT_EQ(listing["errors"][0]["tag"], "0x3DAA") << "the chunk being read there";

  const MliRun text = RunMli({"dump", file.path()});
  EXPECT_EQ(text.status, 1);
  EXPECT_NE(text.out.find("    0xA000"), std::string::npos);
  // Just the start is compared, up to the first error code, so the list of codes may change
  // without breaking this test.
  EXPECT_EQ(text.err.rfind("mli: " + file.path() +
                               ": could not be read (at offset 22 in chunk 0x3DAA "
                               "MATERIAL_LIBRARY_ROOT)\n  ERR_",
                           0),
            0u)
      << text.err;
}

TEST(DumpCommand, DecodeErrorsNameTheirChunk) {
  // A byte colour with one of its three bytes: loading steps over it, the
  // decoder runs out of file.
  const Bytes entry = ChunkBytes(0xAFFF, {ChunkBytes(0x0011, {U8(1)})});
  TempFile file(ChunkBytes(0x3DAA, {entry}));
  const MliRun run = RunMli({"dump", file.path(), "--json", "--data"});
  EXPECT_EQ(run.status, 1) << run.out;
  const auto json = run.Json();
  ASSERT_FALSE(json["errors"].empty());
  EXPECT_EQ(json["errors"][0]["tag"], "0x0011");
  // The offset is the start of the failing chunk, after two headers of six bytes, and not the end
  // of the file at 19. A load error, in contrast, names the place where reading stopped.
  EXPECT_EQ(json["errors"][0]["offset"], 12);
}

TEST(DumpCommand, DepthAndTagFiltersChooseTheChunksShown) {
  TempFile file(ChunkBytes(0x3DAA, {ChunkBytes(0xAFFF, {ChunkBytes(0xA000, {Str("RED")})}),
                                    ChunkBytes(0xAFFF, {ChunkBytes(0xA000, {Str("BLUE")})})}));
  // A tag may be given as hex with or without 0x, in either case, or by its name. Matches are
  // printed without indentation, and --depth then counts from the match: with 0 the entries appear
  // although they are one level below the root.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--depth", "0"}, "0x3DAA MATERIAL_LIBRARY_ROOT  length 39  position 0\n"},
      {{"--depth", "1"},
       "0x3DAA MATERIAL_LIBRARY_ROOT  length 39  position 0\n"
       "  0xAFFF MATERIAL_ENTRY  length 16  position 6\n"
       "  0xAFFF MATERIAL_ENTRY  length 17  position 22\n"},
      {{"--tag", "0xA000"},
       "0xA000 MATERIAL_NAME  length 10  position 12\n"
       "0xA000 MATERIAL_NAME  length 11  position 28\n"},
      {{"--tag", "MATERIAL_ENTRY", "--depth", "0"},
       "0xAFFF MATERIAL_ENTRY  length 16  position 6\n"
       "0xAFFF MATERIAL_ENTRY  length 17  position 22\n"},
      {{"--tag", "a000", "--data"},
       "0xA000 MATERIAL_NAME  length 10  position 12  StringData  Text=\"RED\"\n"
       "0xA000 MATERIAL_NAME  length 11  position 28  StringData  Text=\"BLUE\"\n"},
  };
  for (const auto& [flags, expected] : cases) {
    std::vector<std::string> args = {"dump", file.path()};
    args.insert(args.end(), flags.begin(), flags.end());
    const MliRun run = RunMli(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, expected) << ::testing::PrintToString(flags);
  }
  const MliRun json = RunMli({"dump", file.path(), "--json", "--tag", "0xA000"});
  EXPECT_EQ(json.Json()["chunks"].size(), 2u);
  // An unknown tag name is a usage error with status 2, not an empty result.
  EXPECT_EQ(RunMli({"dump", file.path(), "--tag", "NOT_A_TAG"}).status, 2);
}

TEST(DumpCommand, LongListsAreShortenedInTextOnly) {
  // A count of 20 points followed by their 60 floats, three for each point.
  Bytes points = U16(20);
  for (int i = 0; i < 60; ++i) {
    const Bytes value = F32(static_cast<float>(i) + 0.5f);
    points.insert(points.end(), value.begin(), value.end());
  }
  TempFile file(ChunkBytes(0x4D4D, {ChunkBytes(0x3D3D, {ChunkBytes(0x4110, {points})})}));
  const MliRun text = RunMli({"dump", file.path(), "--data"});
  ASSERT_EQ(text.status, 0) << text.err;
  // The shortening counts points and not floats: of the 20, eight are shown and 12 are left out.
  EXPECT_NE(text.out.find(", ... (12 more)]"), std::string::npos) << text.out;
  const MliRun json = RunMli({"dump", file.path(), "--data", "--json"});
  const auto document = json.Json();
  const auto& data = document["root"]["children"][0]["children"][0]["data"];
  // Adds up every array in the record, so the test does not depend on the name of the field. A
  // point counts as one element, which gives 20 and not 60.
  std::size_t values = 0;
  for (const auto& [key, value] : data.items()) {
    if (value.is_array()) values += value.size();
  }
  EXPECT_EQ(values, 20u) << data.dump();
}

TEST(DumpCommand, DataAfterTheRootIsAWarning) {
  Bytes bytes = OneNameLibrary();
  const Bytes second = OneNameLibrary();
  bytes.insert(bytes.end(), second.begin(), second.end());
  TempFile file(bytes);
  const MliRun run = RunMli({"dump", file.path(), "--json"});
  EXPECT_EQ(run.status, 0) << "a warning is no error";
  const auto document = run.Json();
  const auto& warning = document["warnings"][0];
  EXPECT_EQ(warning["code"], "DATA_AFTER_ROOT");
  // The first root ends at 22, which is where the unread second copy starts; that copy is also 22
  // bytes long, hence the same number for offset and size.
  EXPECT_EQ(warning["offset"], 22);
  EXPECT_EQ(warning["size"], 22);
  // Another command must give the same warning, in its text form on stderr.
  const MliRun text = RunMli({"materials", file.path()});
  EXPECT_EQ(text.err, "mli: " + file.path() +
                          ": warning: 22 bytes after the root chunk, at offset 22, are not read\n");
}

TEST(DumpCommand, MissingFileIsAnErrorOnStderr) {
  const MliRun run = RunMli({"dump", "/nonexistent/none.mli"});
  EXPECT_EQ(run.status, 1);
  // Nothing may reach stdout, so a program that reads the listing from there does not mistake the
  // message for output.
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "mli: /nonexistent/none.mli: No such file or directory\n");
}

}  // namespace
