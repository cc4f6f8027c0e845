// `mli check FILE... [--maps DIR] [--json]`: a quick validation for
// pipelines. Reads every material of every file and prints only problems,
// one line each: errors, data after the root, percentages outside 0 to 100,
// a map with an amount but no file name, and map files that cannot be found
// beside the input or in a --maps folder, or that would be refused (a link
// leading outside, an image too costly to decode). Exits 1 when it found any.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "materials/procedural_map.h"
#include "textures/map_images.h"
#include "textures/map_warning.h"
#include "toolkit/errors.h"
#include "tools/mli/batch.h"
#include "tools/mli/commands.h"
#include "tools/mli/json_values.h"
#include "tools/mli/library_reader.h"
#include "tools/mli/map_options.h"
#include "tools/mli/material_checks.h"
#include "tools/mli/material_fields.h"
#include "tools/mli/select.h"

namespace {

constexpr const char* kCheckFormat = "mli-check/2";

struct CheckOptions {
  bool json = false;
  MapOptions maps;
  SelectOptions select;
};

// A problem as it is reported; the texts live only until the next one.
struct Finding {
  uint32_t material;
  std::string_view name;  // the material's name, in UTF-8
  std::string_view field;
  std::string_view kind;  // "value" or "texture"
  std::string_view message;
};

// The maps' field names, each in 16 bytes, so that a line can take one
// whole: the longest has 14 characters.
constexpr std::size_t kFieldRoom = 16;
constexpr auto kPaddedMapNames = [] {
  std::array<std::array<char, kFieldRoom>, kMapNames.size()> names{};
  for (std::size_t i = 0; i < names.size(); ++i) {
    for (std::size_t c = 0; c < kMapNames[i].size(); ++c) names[i][c] = kMapNames[i][c];
  }
  return names;
}();
static_assert(std::all_of(kMapNames.begin(), kMapNames.end(),
                          [](std::string_view name) { return name.size() <= kFieldRoom; }));

// The texts of the line form that repeat on every line, made once a file.
class FindingWriter {
 public:
  FindingWriter(OutputBuffer& out, const FileJob& job, bool json)
      : out_(out), job_(job), json_(out, job.Layout()), isJson_(json) {
    if (!isJson_) {
      prefix_ = PrintableText(job.input.name);
      prefix_ += ": material ";
      prefixBlocks_ = prefix_;
      prefixBlocks_.resize((prefix_.size() + kBlock - 1) / kBlock * kBlock);
      prefixSize_ = prefix_.size();
      return;
    }
    json_.BeginObject();
    json_.Member("format", kCheckFormat);
    json_.Member("file", std::string_view(job.input.name));
    json_.Key("problems");
    json_.BeginArray();
  }

  void Add(const Finding& finding) {
    ++count_;
    if (isJson_) return WriteJson(finding);
    WriteLineStart(finding.material, finding.name, finding.field);
    out_.Write(finding.message);
    out_.Put('\n');
  }

  // The one wording of a map file that cannot be used (map_warning.h),
  // with the file name quoted as every file text is here.
  void AddRefusedMap(uint32_t material, std::string_view name, std::size_t slot, FieldScan file,
                     std::string_view refusal) {
    message_ = kMapFileWords;
    AppendQuotedFileText(message_, file.text);
    if (refusal.empty()) {
      message_ += kMapNotFoundWords;
    } else {
      message_ += kMapRefusedWords;
      message_ += refusal;
    }
    Add({material, name, kMapNames[slot], "texture", message_});
  }

  // "map file "NAME" not found", written where it goes in the line form;
  // `file` is the scan of `map`'s file name.
  void AddMissingMap(uint32_t material, FieldScan name, const char* nameField, std::size_t slot,
                     const MapRecord& map, FieldScan file) {
    if (isJson_) return AddRefusedMap(material, name.text, slot, file, {});
    ++count_;
    if (name.plain && file.plain &&
        WritePlainLine(material, name.text, nameField, slot, map, file.text)) {
      return;
    }
    WriteLineStart(material, name.text, kMapNames[slot]);
    out_.Write(kMapFileWords);
    WriteQuotedFileText(out_, file.text);
    out_.Write(kMapNotFoundWords);
    out_.Put('\n');
  }

  // `selected`: the materials a selection chose, when there is one.
  void Finish(uint64_t materials, std::optional<uint64_t> selected,
              const std::vector<Diagnostic>& errors, const std::vector<Warning>& warnings) {
    if (!isJson_) return WriteDiagnosticLines(errors, warnings);
    json_.EndArray();
    json_.Member("materialCount", materials);
    if (selected) json_.Member("selected", *selected);
    WriteDiagnostics(json_, errors, warnings);
    json_.EndDocument();
  }

  std::size_t Count() const { return count_; }

 private:
  // "FILE: material N "NAME": FIELD: "
  void WriteLineStart(uint32_t material, std::string_view name, std::string_view field) {
    out_.Write(prefix_);
    out_.WriteUInt(material);
    out_.Put(' ');
    WriteQuotedFileText(out_, name);
    out_.Write(": ");
    out_.Write(field);
    out_.Write(": ");
  }

  static char* Put(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
  }

  // The missing map's whole line in one piece of the buffer, as nearly
  // every line of a library whose maps are elsewhere is one: false, and
  // nothing written, when the line is too long. The texts are plain, the
  // name a material name's field at most. A material's lines share their
  // number and name, made once for it; those and the field and file names
  // are copied whole from fields of fixed size.
  bool WritePlainLine(uint32_t material, std::string_view name, const char* nameField,
                      std::size_t slot, const MapRecord& map, std::string_view file) {
    // The one wording (map_warning.h), in the pieces this line copies.
    static constexpr auto kBeforeText = [] {
      std::array<char, 2 + kMapFileWords.size() + 1> text{':', ' '};
      for (std::size_t i = 0; i < kMapFileWords.size(); ++i) text[2 + i] = kMapFileWords[i];
      text.back() = '"';
      return text;
    }();
    static constexpr auto kAfterText = [] {
      std::array<char, 1 + kMapNotFoundWords.size() + 1> text{'"'};
      for (std::size_t i = 0; i < kMapNotFoundWords.size(); ++i) text[1 + i] = kMapNotFoundWords[i];
      text.back() = '\n';
      return text;
    }();
    static constexpr std::string_view kBefore{kBeforeText.data(), kBeforeText.size()};
    static constexpr std::string_view kAfter{kAfterText.data(), kAfterText.size()};
    static_assert(sizeof map.fileName == kFieldRoom);
    if (name.size() > kMaterialNameSize) return false;
    if (startOf_ != uint64_t(material) + 1) {
      char* at = PutUnsignedText(start_, material);
      at = Put(at, " \"");
      std::memcpy(at, nameField, kMaterialNameSize);
      at += name.size();
      startSize_ = static_cast<std::size_t>(Put(at, "\": ") - start_);
      startOf_ = uint64_t(material) + 1;
    }
    const std::size_t size = prefixBlocks_.size() + sizeof start_ + kFieldRoom + kBefore.size() +
                             kFieldRoom + kAfter.size();
    if (size > OutputBuffer::kMaxReserve) return false;
    char* at = out_.Reserve(size);
    // Locals, as the stores through `at` could otherwise change the
    // string's size and data for all the compiler knows.
    const char* from = prefixBlocks_.data();
    const std::size_t blocks = prefixBlocks_.size();
    for (std::size_t i = 0; i < blocks; i += kBlock) std::memcpy(at + i, from + i, kBlock);
    at += prefixSize_;
    std::memcpy(at, start_, sizeof start_);
    at += startSize_;
    std::memcpy(at, kPaddedMapNames[slot].data(), kFieldRoom);
    at = Put(at + kMapNames[slot].size(), kBefore);
    std::memcpy(at, map.fileName, kFieldRoom);
    out_.Commit(Put(at + file.size(), kAfter));
    return true;
  }

  void WriteJson(const Finding& finding) {
    json_.BeginObject();
    json_.Member("kind", finding.kind);
    json_.Member("material", finding.material);
    json_.Member("name", finding.name);
    json_.Member("field", finding.field);
    json_.Member("message", finding.message);
    json_.EndObject();
  }

  // Errors and warnings go on stdout too: for check they are the output.
  // The lines are those of every command, without the "mli: " in front.
  void WriteDiagnosticLines(const std::vector<Diagnostic>& errors,
                            const std::vector<Warning>& warnings) {
    std::string lines;
    AppendErrorLines(lines, job_.input.name, errors);
    AppendWarningLines(lines, job_.input.name, warnings);
    std::string_view rest = lines;
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      std::string_view line = rest.substr(0, end);
      if (line.substr(0, 5) == "mli: ") line.remove_prefix(5);
      out_.Write(line);
      out_.Put('\n');
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
  }

  OutputBuffer& out_;
  const FileJob& job_;
  JsonWriter json_;
  bool isJson_;
  std::string prefix_;  // "FILE: material "
  // The prefix in whole blocks, zero-padded, for copies of a fixed size.
  static constexpr std::size_t kBlock = 16;
  std::string prefixBlocks_;
  std::size_t prefixSize_ = 0;
  std::string message_;  // reused for each missing map in JSON
  // "N "NAME": " of one material, copied whole into each of its lines.
  char start_[kIntegerTextRoom + kMaterialNameSize + 5] = {};
  std::size_t startSize_ = 0;
  uint64_t startOf_ = 0;  // that material's index + 1, 0 for none
  std::size_t count_ = 0;
};

// Checks one material at a time into reused texts, so that a clean
// material costs no allocation and a problem costs its bytes.
class MaterialChecker {
 public:
  MaterialChecker(const Input& input, const MapOptions& maps, FindingWriter& findings)
      : images_(
            input.path.empty() ? std::filesystem::path("./-") : std::filesystem::path(input.path),
            maps.Search()),
        findings_(findings) {}

  void Check(uint32_t index, const MaterialRecord& m) {
    haveName_ = false;
    const MaterialScan scan = ScanMaterial(m);
    if (!scan.passes) {
      for (const MaterialProblem& problem : FindMaterialProblems(m)) {
        findings_.Add({index, Name(m).text, problem.field, "value", problem.message});
      }
    }
    for (unsigned named = scan.named; named != 0; named &= named - 1) {
      const std::size_t slot = static_cast<std::size_t>(std::countr_zero(named));
      const MapRecord& map = m.*kMaterialMaps[slot].map;
      const FieldScan file = ScanFieldText(map.fileName);
      if (IsProceduralMapName(file.text)) continue;
      static_assert(sizeof map.fileName == kMapNameField);
      const TextureLookup& lookup = images_.Lookup();
      const bool has = lookup.HasInField(map.fileName, file.text.size());
      if (!has && !lookup.MayHavePassedOver()) {
        findings_.AddMissingMap(index, Name(m), m.name, slot, map, file);
        continue;
      }
      const Verdict& verdict = VerdictOn(file.text);
      if (verdict.state == MapImage::kFound) continue;
      if (verdict.state == MapImage::kNotFound)
        findings_.AddMissingMap(index, Name(m), m.name, slot, map, file);
      else
        findings_.AddRefusedMap(index, Name(m).text, slot, file, verdict.refusal);
    }
  }

 private:
  // Names are mostly UTF-8 (ASCII) already: those are used where they stand.
  FieldScan Name(const MaterialRecord& m) {
    if (!haveName_) {
      name_ = ScanFieldText(m.name);
      if (!name_.plain && !IsValidUtf8(name_.text)) name_.text = utf8Name_ = TextToUtf8(name_.text);
    }
    haveName_ = true;
    return name_;
  }

  // What came of a map name as written: the cache reads each file found
  // once, and this spares the file system calls of finding it again.
  struct Verdict {
    MapImage::State state;
    std::string refusal;
  };
  const Verdict& VerdictOn(std::string_view file) {
    auto [at, added] = verdicts_.try_emplace(std::string(file));
    if (added) {
      MapImage found = images_.Checked(file);
      at->second = {found.state, std::move(found.refusal)};
    }
    return at->second;
  }

  MapImages images_;
  std::unordered_map<std::string, Verdict> verdicts_;
  FindingWriter& findings_;
  bool haveName_ = false;
  FieldScan name_{};
  std::string utf8Name_;
};

FileResult RunCheckFile(const FileJob& job, OutputBuffer& out, const CheckOptions& options) {
  FileResult result;
  FindingWriter findings(out, job, options.json);
  LibraryReadResult read;
  MaterialSelection selection(options.select);
  ReadyInput ready;
  if (std::optional<Diagnostic> problem = ready.Prepare(job.input)) {
    read.errors.push_back(*problem);
  } else {
    MaterialChecker checker(job.input, options.maps, findings);
    LibraryVisitor visitor;
    visitor.onMaterial = [&](uint32_t index, const MaterialRecord* record) {
      if (!selection.Everything() &&
          !selection.Chooses(index, record != nullptr ? FieldText(record->name, sizeof record->name)
                                                      : std::string_view())) {
        return false;
      }
      ++result.materials;
      if (record != nullptr) checker.Check(index, *record);
      return true;
    };
    read = ReadLibrary(ready.Path(), ready.Size(), visitor);
  }
  const bool chose = !selection.Everything() && read.loaded;
  findings.Finish(read.count, chose ? std::optional<uint64_t>(result.materials) : std::nullopt,
                  read.errors, read.warnings);
  if (chose) {
    result.messages = SelectionLines(selection, job.input.name, result.materials, read.count, true);
  }
  result.failed = !read.errors.empty() || !read.warnings.empty() || findings.Count() > 0 ||
                  (chose && !selection.Unmatched().empty());
  return result;
}

}  // namespace

void AddCheckCommand(CLI::App& app, int& exitCode) {
  CLI::App* command = app.add_subcommand(
      "check", "Validate libraries: print only their problems, one line each, then a summary");
  auto batch = std::make_shared<BatchOptions>();
  auto options = std::make_shared<CheckOptions>();
  AddBatchOptions(*command, *batch);
  AddMapOptions(*command, options->maps);
  AddSelectOption(*command, options->select);
  command->add_flag("--json", options->json,
                    "Print one JSON document per file (JSON Lines for several files)");
  command->callback([&exitCode, batch, options] {
    FileCommand run{options->json ? ".json" : ".txt",
                    [options](const FileJob& job, OutputBuffer& out) {
                      return RunCheckFile(job, out, *options);
                    }};
    run.alwaysSummary = true;
    exitCode = RunBatch(*batch, run);
  });
}
