// `mli build INPUT... -o LIB.mli`: a library from mli-materials documents
// (what `mli materials --json` prints) and from plain-text `newmtl`
// material files, materials in argument order. Any error in any input
// leaves the target untouched: the library is written to a temporary file
// and takes its place only when everything was read and written.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tools/mli/commands.h"
#include "tools/mli/library_output.h"
#include "tools/mli/material_document.h"
#include "tools/mli/plain_materials.h"
#include "tools/mli/write_command.h"

namespace {

struct BuildOptions {
  std::vector<std::string> inputs;
  std::string copyMaps;
  WriteOptions write;
};

// An input stream, standard input for "-".
struct OpenedInput {
  std::FILE* stream = nullptr;
  bool owned = false;
  ~OpenedInput() {
    if (owned && stream != nullptr) std::fclose(stream);
  }
};

// Steps over leading white space to see the first character, which tells a
// JSON document from a text file; returns the lines stepped over.
uint64_t SkipLeadingSpace(std::FILE* stream, int& first) {
  uint64_t lines = 0;
  for (first = std::fgetc(stream); first == ' ' || first == '\t' || first == '\r' || first == '\n';
       first = std::fgetc(stream)) {
    if (first == '\n') ++lines;
  }
  if (first != EOF) std::ungetc(first, stream);
  return lines;
}

void AddDocumentProblems(const std::string& file, std::vector<DocumentProblem>& from,
                         WriteReport& report) {
  for (DocumentProblem& p : from) {
    report.problems.push_back({p.error, file, std::move(p.path), std::move(p.message)});
  }
}

uint64_t ReadOneInput(const std::string& name, std::FILE* stream, const BuildOptions& options,
                      PlainReadState& state, LibraryOutput& library, WriteReport& report) {
  int first = EOF;
  const uint64_t lines = SkipLeadingSpace(stream, first);
  const auto add = [&library](const MaterialRecord& record) { return library.Add(record); };
  if (first == '{') {
    DocumentReadResult read = ReadMaterialDocument(stream, add);
    AddDocumentProblems(name, read.problems, report);
    return read.materials;
  }
  const std::filesystem::path folder =
      name == "-" ? std::filesystem::path(".") : std::filesystem::path(name).parent_path();
  return ReadPlainMaterials(stream, name, folder.string(), 1 + lines,
                            PlainMaterialOptions{options.copyMaps}, state, report.problems, add);
}

void RunBuild(const BuildOptions& options, LibraryOutput& library, WriteReport& report) {
  PlainReadState state;
  for (const std::string& name : options.inputs) {
    OpenedInput input;
    input.stream = name == "-" ? stdin : std::fopen(name.c_str(), "rb");
    input.owned = name != "-";
    if (input.stream == nullptr) {
      report.problems.push_back(
          {true, name, "", std::string("cannot open: ") + std::strerror(errno)});
      continue;
    }
    const uint64_t taken = ReadOneInput(name, input.stream, options, state, library, report);
    if (std::ferror(input.stream)) report.problems.push_back({true, name, "", "read error"});
    if (taken == 0) report.problems.push_back({false, name, "", "no materials in this input"});
    report.inputs.push_back({name, taken});
  }
}

}  // namespace

void AddBuildCommand(CLI::App& app, int& exitCode) {
  CLI::App* command = app.add_subcommand(
      "build", "Write a library from mli-materials documents and plain-text material files");
  auto options = std::make_shared<BuildOptions>();
  command->add_option("INPUT", options->inputs, "Documents or material files; - for standard input")
      ->required();
  AddWriteOptions(*command, options->write);
  command->add_option("--copy-maps", options->copyMaps,
                      "Copy the map images of material files into DIR under their short names");
  command->callback([&exitCode, options] {
    exitCode = RunWriteCommand(
        "build", options->write, options->inputs,
        [&](LibraryOutput& library, WriteReport& report) { RunBuild(*options, library, report); });
  });
}
