// `mli check FILE... [--maps DIR] [--json]`: a quick validation for
// pipelines. Reads every material of every file and prints only problems,
// one line each: errors, data after the root, percentages outside 0 to 100,
// a map with an amount but no file name, and map files that cannot be found
// beside the input or in a --maps folder. Exits 1 when it found any.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "convert/map_conversion.h"
#include "textures/texture_lookup.h"
#include "toolkit/errors.h"
#include "tools/mli/batch.h"
#include "tools/mli/commands.h"
#include "tools/mli/json_values.h"
#include "tools/mli/library_reader.h"
#include "tools/mli/material_checks.h"
#include "tools/mli/material_fields.h"

namespace {

constexpr const char* kCheckFormat = "mli-check/1";

struct CheckOptions {
  bool json = false;
  std::vector<std::string> mapFolders;
};

struct Finding {
  uint32_t material;
  std::string name;  // the material's name
  std::string field;
  std::string kind;  // "value" or "texture"
  std::string message;
};

// One lookup per distinct map name: a library names the same images often.
class TextureCheck {
 public:
  TextureCheck(const Input& input, const std::vector<std::string>& folders)
      : lookup_(
            input.path.empty() ? std::filesystem::path("./-") : std::filesystem::path(input.path),
            {folders.begin(), folders.end()}) {}

  bool Found(const std::string& fileName) {
    const auto known = found_.find(fileName);
    if (known != found_.end()) return known->second;
    const bool found = lookup_.Find(fileName).has_value();
    found_.emplace(fileName, found);
    return found;
  }

 private:
  TextureLookup lookup_;
  std::map<std::string, bool> found_;
};

void CheckMaterial(uint32_t index, const MaterialRecord& m, TextureCheck& textures,
                   std::vector<Finding>& out) {
  const std::string name = TextToUtf8(FieldText(m.name, sizeof m.name));
  for (MaterialProblem& problem : FindMaterialProblems(m)) {
    out.push_back({index, name, std::move(problem.field), "value", std::move(problem.message)});
  }
  for (const NamedMap& entry : kMaterialMaps) {
    const MapRecord& map = m.*entry.map;
    if (map.fileName[0] == '\0' || IsProceduralMapName(map.fileName)) continue;
    const std::string file(FieldText(map.fileName, sizeof map.fileName));
    if (textures.Found(file)) continue;
    out.push_back({index, name, entry.name, "texture",
                   "map file " + QuotedText(TextToUtf8(file)) + " not found"});
  }
}

void WriteFindingLine(OutputBuffer& out, const Input& input, const Finding& finding) {
  out.Write(PrintableText(input.name));
  out.Write(": material ");
  out.WriteUInt(finding.material);
  out.Put(' ');
  out.Write(QuotedText(finding.name));
  out.Write(": ");
  out.Write(finding.field);
  out.Write(": ");
  out.Write(finding.message);
  out.Put('\n');
}

void WriteFindingJson(JsonWriter& json, const Finding& finding) {
  json.BeginObject();
  json.Member("kind", std::string_view(finding.kind));
  json.Member("material", finding.material);
  json.Member("name", std::string_view(finding.name));
  json.Member("field", std::string_view(finding.field));
  json.Member("message", std::string_view(finding.message));
  json.EndObject();
}

// Errors and warnings go on stdout too: for check they are the output. The
// lines are those of every command, without the "mli: " in front.
void WriteDiagnosticLines(OutputBuffer& out, const Input& input,
                          const std::vector<Diagnostic>& errors,
                          const std::vector<Warning>& warnings) {
  std::string lines;
  AppendErrorLines(lines, input.name, errors);
  AppendWarningLines(lines, input.name, warnings);
  std::string_view rest = lines;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (line.substr(0, 5) == "mli: ") line.remove_prefix(5);
    out.Write(line);
    out.Put('\n');
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
}

void WriteDocument(OutputBuffer& out, const FileJob& job, uint64_t materials,
                   const std::vector<Finding>& findings, const std::vector<Diagnostic>& errors,
                   const std::vector<Warning>& warnings) {
  JsonWriter json(out, job.Layout());
  json.BeginObject();
  json.Member("format", kCheckFormat);
  json.Member("file", std::string_view(job.input.name));
  json.Member("materials", materials);
  json.Key("problems");
  json.BeginArray();
  for (const Finding& finding : findings) WriteFindingJson(json, finding);
  json.EndArray();
  WriteDiagnostics(json, errors, warnings);
  json.EndDocument();
}

FileResult RunCheckFile(const FileJob& job, OutputBuffer& out, const CheckOptions& options) {
  FileResult result;
  std::vector<Finding> findings;
  LibraryReadResult read;
  ReadyInput ready;
  if (std::optional<Diagnostic> problem = ready.Prepare(job.input)) {
    read.errors.push_back(*problem);
  } else {
    TextureCheck textures(job.input, options.mapFolders);
    LibraryVisitor visitor;
    visitor.onMaterial = [&](uint32_t index, const MaterialRecord* record) {
      ++result.materials;
      if (record != nullptr) CheckMaterial(index, *record, textures, findings);
      return true;
    };
    read = ReadLibrary(ready.Path(), ready.Size(), visitor);
  }
  if (options.json) {
    WriteDocument(out, job, result.materials, findings, read.errors, read.warnings);
  } else {
    WriteDiagnosticLines(out, job.input, read.errors, read.warnings);
    for (const Finding& finding : findings) WriteFindingLine(out, job.input, finding);
  }
  result.failed = !read.errors.empty() || !read.warnings.empty() || !findings.empty();
  return result;
}

}  // namespace

void AddCheckCommand(CLI::App& app, int& exitCode) {
  CLI::App* command = app.add_subcommand(
      "check", "Validate libraries: print only their problems, one line each, then a summary");
  auto batch = std::make_shared<BatchOptions>();
  auto options = std::make_shared<CheckOptions>();
  AddBatchOptions(*command, *batch);
  command
      ->add_option("--maps", options->mapFolders,
                   "A folder where map files are looked for after the input's own "
                   "(repeatable)")
      ->allow_extra_args(false);
  command->add_flag("--json", options->json,
                    "Print one JSON document per file (JSON Lines for several files)");
  command->callback([&exitCode, batch, options] {
    FileCommand run{options->json ? ".json" : ".txt",
                    [options](const FileJob& job, OutputBuffer& out) {
                      return RunCheckFile(job, out, *options);
                    }};
    run.alwaysSummary = true;
    run.failedFilesWord = "problems";
    exitCode = RunBatch(*batch, run);
  });
}
