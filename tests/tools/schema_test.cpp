// Every JSON document the tool writes is checked against its JSON Schema in
// docs/schemas, with the validator from Debian (python3-jsonschema). A
// missing validator fails the test: the documents must stay described.
#include <gtest/gtest.h>

#include "tests/tools/run_mli.h"

using namespace chunkwriter;

namespace {

// Runs the tool once for each row of a table, takes what it printed on standard output and has an
// external Python script validate it against the schema named in that row. Validate does the
// second half: it saves the document, starts the script through the shell and returns its exit
// status with its messages. The inputs are built in memory, one whole library, one cut short and
// one that is no chunk file, so that reports of failure are validated as well as those of success.
// The last test feeds in a wrong document, to show that the validator can say no.
struct SchemaCase {
  const char* what;
  std::vector<std::string> args;  // FILE stands for the case's file
  const char* schema;
  // Defaults to false, so only the rows for streams need a fourth value. Several inputs alone do
  // not make a stream: merge reads two files and prints one report.
  bool lines = false;
};

// Runs the validator on `document`; its messages go to `messages`.
int Validate(const std::string& schema, const std::string& document, bool lines,
             std::string& messages) {
  const TempFile saved({}, "document.json");
  // The temporary stream closes at the end of this statement, which flushes the document before
  // the script opens it.
  std::ofstream(saved.path()) << document;
  const std::string errors = saved.dir() + "/errors.txt";
  const std::string source = MLI_SOURCE_DIR;
  // Paths are quoted because they may hold spaces or quotes. The schema name is added as it
  // stands, so it must contain nothing special to the shell.
  std::string command = "python3 " + ShellQuoted(source + "/tests/tools/validate_json.py") + " ";
  command += ShellQuoted(source + "/docs/schemas") + " " + schema + " " + ShellQuoted(saved.path());
  if (lines) command += " --lines";
  command += " 2>" + ShellQuoted(errors);
  const int raw = std::system(command.c_str());
  messages = ReadWholeFile(errors);
  // Gives -1 when no shell could be started or it did not exit normally, so that this is never
  // mistaken for a verdict of the script.
  return (raw != -1 && WIFEXITED(raw)) ? WEXITSTATUS(raw) : -1;
}

// The name chunk comes first and the extra chunks follow it, joined into one run of bytes that
// becomes the body of the 0xAFFF chunk.
Bytes Material(const char* name, std::initializer_list<Bytes> more = {}) {
  Bytes entry = ChunkBytes(0xA000, {Str(name)});
  for (const Bytes& part : more) entry.insert(entry.end(), part.begin(), part.end());
  return ChunkBytes(0xAFFF, {entry});
}

TEST(Schemas, EveryDocumentMatchesItsSchema) {
  const Bytes map =
      ChunkBytes(0xA200, {ChunkBytes(0x0030, {U16(60)}), ChunkBytes(0xA300, {Str("W.GIF")}),
                          ChunkBytes(0xA351, {I16(0x00C0)})});
  Bytes library = ChunkBytes(
      0x3DAA, {Material("RED", {map, ChunkBytes(0xA081)}), Material("BAD", {ChunkBytes(0xA082)}),
               Material("HOT", {ChunkBytes(0xA040, {ChunkBytes(0x0030, {U16(150)})})})});
  // Two stray bytes after the root chunk, which no chunk length covers.
  library.insert(library.end(), {9, 9});
  TempFile file(library);
  // Twelve bytes fewer: the two stray ones and ten from the end of HOT, the last material, so the
  // file stops inside nested chunks.
  TempFile cut(Bytes(library.begin(), library.end() - 12));
  // Just the eight-byte PNG signature with no image behind it, enough to be a file of another
  // kind.
  TempFile png(Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
  const std::string f = file.path();
  // Shared by the build, repair, merge and extract rows. That is harmless to their order, because
  // no row reads it back: only the report on standard output is validated.
  const std::string out = file.dir() + "/written.mli";
  const std::vector<SchemaCase> cases = {
      {"materials", {"materials", "--json", f}, "mli-materials-3.schema.json"},
      {"all fields", {"materials", "--json", "--all-fields", f}, "mli-materials-3.schema.json"},
      {"selected", {"materials", "--json", "--select", "R*", f}, "mli-materials-3.schema.json"},
      {"failed load", {"materials", "--json", cut.path()}, "mli-materials-3.schema.json"},
      {"recovered",
       {"materials", "--json", "--recover", cut.path()},
       "mli-materials-3.schema.json"},
      {"not a chunk file", {"materials", "--json", png.path()}, "mli-materials-3.schema.json"},
      {"missing file",
       {"materials", "--json", "/nonexistent/x.mli"},
       "mli-materials-3.schema.json"},
      {"dump", {"dump", "--json", "--data", f}, "mli-dump-1.schema.json"},
      {"dump by tag", {"dump", "--json", "--tag", "0xA000", f}, "mli-dump-1.schema.json"},
      {"dump of a cut file", {"dump", "--json", "--data", cut.path()}, "mli-dump-1.schema.json"},
      {"dump of no chunk file", {"dump", "--json", png.path()}, "mli-dump-1.schema.json"},
      {"check", {"check", "--json", f}, "mli-check-2.schema.json"},
      {"check selected", {"check", "--json", "--select", "r*", f}, "mli-check-2.schema.json"},
      {"import", {"import", "--json", f}, "mli-import-1.schema.json"},
      {"import of no chunk file", {"import", "--json", png.path()}, "mli-import-1.schema.json"},
      {"build report", {"build", png.path(), "-o", out, "--json"}, "mli-write-1.schema.json"},
      {"repair report", {"repair", cut.path(), "-o", out, "--json"}, "mli-write-1.schema.json"},
      {"merge report", {"merge", f, f, "-o", out, "--json"}, "mli-write-1.schema.json"},
      {"extract report",
       {"extract", f, "--select", "R*", "-o", out, "--json"},
       "mli-write-1.schema.json"},
      {"export report",
       {"export", "--json", f, "-o", file.dir() + "/out.gltf"},
       "mli-export-1.schema.json"},
      {"export of a cut file",
       {"export", "--json", cut.path(), "-o", file.dir() + "/cut.glb"},
       "mli-export-1.schema.json"},
      {"preview report",
       {"preview", "--json", f, "-o", file.dir() + "/sheet.png"},
       "mli-preview-1.schema.json"},
      {"preview of no chunk file",
       {"preview", "--json", png.path(), "-o", file.dir() + "/none.png"},
       "mli-preview-1.schema.json"},
      {"stream of exports",
       {"export", "--json", f, png.path(), "-o", file.dir() + "/exports/"},
       "mli-batch-stream.schema.json",
       true},
      {"stream",
       {"materials", "--json", f, cut.path(), png.path()},
       "mli-batch-stream.schema.json",
       true},
      {"stream of dumps",
       {"dump", "--json", "-j", "2", f, cut.path()},
       "mli-batch-stream.schema.json",
       true},
  };
  for (const SchemaCase& each : cases) {
    const MliRun run = RunMli(each.args);
    // The exit status is not checked, since some rows are meant to fail and must print a document
    // all the same. Empty output ends the whole test, while a schema mismatch below lets the
    // remaining rows run.
    ASSERT_FALSE(run.out.empty()) << each.what << run.err;
    std::string messages;
    EXPECT_EQ(Validate(each.schema, run.out, each.lines, messages), 0) << each.what << "\n"
                                                                       << messages << run.out;
  }
}

// The entry in errors has a code but no name, which the schema must refuse.
TEST(Schemas, ADocumentThatDiffersIsRejected) {
  std::string messages;
  const std::string wrong =
      R"({"format": "mli-dump/1", "file": "x", "root": null, "errors": [{"code": 4}], "warnings": []})";
  // Exactly 1 is expected, not merely a failure: a shell that finds no python3 returns 127, which
  // would otherwise pass for a rejection.
  EXPECT_EQ(Validate("mli-dump-1.schema.json", wrong, false, messages), 1) << messages;
  // The status alone is not enough, because Python also exits with 1 on an uncaught exception. The
  // message proves that the document was read and refused for the absent name.
  EXPECT_NE(messages.find("'name' is a required property"), std::string::npos) << messages;
}

}  // namespace
