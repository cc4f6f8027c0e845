// `mli materials FILE... [--json] [--all-fields] [--recover] [--select X]`:
// every material of each library as the import would read it, with each
// recorded error and where it happened. Materials are streamed one at a
// time, so a library of any size costs the memory of one record.
#include <memory>
#include <string>

#include "tools/mli/batch.h"
#include "tools/mli/commands.h"
#include "tools/mli/json_values.h"
#include "tools/mli/library_reader.h"
#include "tools/mli/material_json.h"
#include "tools/mli/material_text.h"
#include "tools/mli/select.h"

namespace {

// Runs the materials command file by file: ReadLibrary drives a visitor, built for JSON or for
// text, that writes each chosen record as it arrives. RunMaterialsFile owns what the callbacks
// share: the selection, the result with its count, and the NotRead note. A JSON document opened in
// onCount is still open when reading ends, so its array and its closing members are written after
// ReadLibrary returns. Errors, selection lines and warnings also go into the result's messages,
// apart from the listing.
constexpr const char* kMaterialsFormat = "mli-materials/3";

struct MaterialsOptions {
  bool json = false;
  bool allFields = false;
  bool recover = false;
  SelectOptions select;
};

// The fields of the entry that loading broke inside which no chunk reached.
struct NotRead {
  std::optional<uint32_t> index;
  // Views, not copies: the names must outlive the read, because the JSON form writes them after
  // ReadLibrary has returned.
  std::vector<std::string_view> fields;
};

// The callback shares ownership of the note, so the visitor can be copied freely and still fill
// the one its caller reads. A second call would replace the first entry.
std::function<void(uint32_t, const std::vector<std::string_view>&)> NoteNotRead(
    const std::shared_ptr<NotRead>& notRead) {
  return [notRead](uint32_t index, const std::vector<std::string_view>& fields) {
    notRead->index = index;
    notRead->fields = fields;
  };
}

// Below the block: the values shown for these are the record's defaults.
void WriteNotReadLine(OutputBuffer& out, const std::vector<std::string_view>& fields) {
  // Padded to 23 characters, the column where the values of the block above start (2 + 20 + 1).
  out.Write("  (not read)           ");
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out.Write(", ");
    out.Write(fields[i]);
  }
  out.Write(": the file breaks inside this entry; these show their defaults, not data\n");
}

// Writes an array of one object, or an empty array when no entry was noted, so that a reader of
// the document finds the same type either way.
void WriteNotReadJson(JsonWriter& json, const NotRead& notRead) {
  json.Key("notRead");
  json.BeginArray();
  if (notRead.index) {
    json.BeginObject();
    json.Member("material", *notRead.index);
    json.Key("fields");
    json.BeginArray();
    for (const std::string_view field : notRead.fields) json.String(field);
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
}

// Without a selection every material is chosen and its name is not needed.
bool Chosen(MaterialSelection& selection, uint32_t index, const MaterialRecord* record) {
  if (selection.Everything()) return true;
  // A material without a record gets an empty name, so a choice by index can still reach it.
  const std::string_view name =
      record != nullptr ? FieldText(record->name, sizeof record->name) : std::string_view();
  return selection.Chooses(index, name);
}

// Leaves the object open: the caller adds its members and must finish with EndDocument.
void BeginDocument(JsonWriter& json, const Input& input) {
  json.BeginObject();
  json.Member("format", kMaterialsFormat);
  json.Member("file", std::string_view(input.name));
}

// The callbacks hold references to the writer, input, selection and result, so these must outlive
// the visitor. The materials array opened in onCount is left for RunMaterialsFile to close.
LibraryVisitor JsonVisitor(JsonWriter& json, const Input& input, const MaterialsOptions& options,
                           MaterialSelection& selection, FileResult& result,
                           const std::shared_ptr<NotRead>& notRead) {
  LibraryVisitor visitor;
  visitor.onNotRead = NoteNotRead(notRead);
  visitor.onCount = [&json, &input](const LibraryReadResult& soFar) {
    BeginDocument(json, input);
    json.Member("materialCount", soFar.count);
    json.Member("recovered", soFar.recovered);
    json.Key("materials");
    json.BeginArray();
  };
  // One writer serves the whole file, since the map texts it keeps are reused from one material to
  // the next.
  auto writer = std::make_shared<MaterialJsonWriter>(json, MaterialJsonOptions{options.allFields});
  visitor.onMaterial = [&json, writer, &selection, &result](uint32_t index,
                                                            const MaterialRecord* record) {
    if (!Chosen(selection, index, record)) return false;
    // Counted before the record is looked at, so a chosen material that could not be read counts
    // too and is listed with its index alone.
    ++result.materials;
    if (record != nullptr) {
      writer->Write(index, *record);
    } else {
      json.BeginObject();
      json.Member("index", index);
      json.EndObject();
    }
    return true;
  };
  return visitor;
}

LibraryVisitor TextVisitor(OutputBuffer& out, const Input& input, MaterialSelection& selection,
                           FileResult& result, const std::shared_ptr<NotRead>& notRead) {
  LibraryVisitor visitor;
  visitor.onCount = [&out, &input](const LibraryReadResult& soFar) {
    out.Write(PrintableText(input.name));
    if (!soFar.loaded && !soFar.recovered) {
      out.Write(": could not be loaded, no materials (--recover shows what was read)\n");
      return;
    }
    out.Write(": ");
    out.WriteUInt(soFar.count);
    out.Write(soFar.count == 1 ? " material" : " materials");
    out.Write(soFar.recovered ? " (recovered from a partly loaded file)\n" : "\n");
  };
  auto printer = std::make_shared<MaterialTextPrinter>(out);
  visitor.onNotRead = NoteNotRead(notRead);
  visitor.onMaterial = [&out, printer, notRead, &selection, &result](uint32_t index,
                                                                     const MaterialRecord* record) {
    if (!Chosen(selection, index, record)) return false;
    ++result.materials;
    if (record != nullptr) {
      printer->Print(index, *record);
      // Works only if onNotRead has run before this material arrives; the JSON form has no such
      // need, as it writes the note at the end.
      if (notRead->index == index) WriteNotReadLine(out, notRead->fields);
    } else {
      out.Write("\nmaterial ");
      out.WriteUInt(index);
      out.Write(": could not be read\n");
    }
    return true;
  };
  return visitor;
}

// For a file that fails before any reading: the error goes into the messages, and with JSON also
// into a complete document of its own. In text form nothing is written to the output.
FileResult Unreadable(const FileJob& job, OutputBuffer& out, const Diagnostic& error, bool json) {
  FileResult result;
  result.failed = true;
  AppendErrorLines(result.messages, job.input.name, {error});
  if (json) {
    JsonWriter writer(out, job.Layout());
    BeginDocument(writer, job.input);
    WriteDiagnostics(writer, {error}, {});
    writer.EndDocument();
  }
  return result;
}

FileResult RunMaterialsFile(const FileJob& job, OutputBuffer& out,
                            const MaterialsOptions& options) {
  ReadyInput ready;
  if (std::optional<Diagnostic> problem = ready.Prepare(job.input)) {
    return Unreadable(job, out, *problem, options.json);
  }
  FileResult result;
  MaterialSelection selection(options.select);
  const auto notRead = std::make_shared<NotRead>();
  JsonWriter json(out, job.Layout());
  const LibraryVisitor visitor =
      options.json ? JsonVisitor(json, job.input, options, selection, result, notRead)
                   : TextVisitor(out, job.input, selection, result, notRead);
  const LibraryReadResult read =
      ReadLibrary(ready.Path(), ready.Size(), visitor, {options.recover});
  if (options.json) {
    // Relies on onCount having run exactly when the library was opened: then the document has
    // begun and its array needs closing, otherwise the document begins here.
    if (!read.opened) BeginDocument(json, job.input);
    if (read.opened) json.EndArray();
    // With 2 of 5 materials chosen, materialCount is 5 and selected is 2; without a selection the
    // member is left out.
    if (!selection.Everything()) json.Member("selected", result.materials);
    if (read.recovered) WriteNotReadJson(json, *notRead);
    WriteDiagnostics(json, read.errors, read.warnings);
    json.EndDocument();
  }
  // A file that did not load has no materials to choose from: its errors say enough.
  const bool chose = read.loaded || read.recovered;
  const std::string selectionLines =
      chose ? SelectionLines(selection, job.input.name, result.materials, read.count, true)
            : std::string();
  result.failed =
      !read.errors.empty() || read.recovered || (chose && !selection.Unmatched().empty());
  AppendErrorLines(result.messages, job.input.name, read.errors);
  result.messages += selectionLines;
  AppendWarningLines(result.messages, job.input.name, read.warnings);
  return result;
}

}  // namespace

void AddMaterialsCommand(CLI::App& app, int& exitCode) {
  CLI::App* command = app.add_subcommand("materials", "List the materials of libraries");
  // Shared with the callback, which runs after this function has returned, once the arguments are
  // parsed.
  auto batch = std::make_shared<BatchOptions>();
  auto options = std::make_shared<MaterialsOptions>();
  AddBatchOptions(*command, *batch);
  command->add_flag("--json", options->json,
                    "Print one JSON document per file (JSON Lines for several files)");
  command->add_flag("--all-fields", options->allFields,
                    "Print every map record, also those equal to the default record");
  command->add_flag("--recover", options->recover,
                    "On a failed load, show what the partly loaded file holds (exit 1)");
  AddSelectOption(*command, options->select);
  command->callback([&exitCode, batch, options] {
    const FileCommand run{options->json ? ".json" : ".txt",
                          [options](const FileJob& job, OutputBuffer& out) {
                            return RunMaterialsFile(job, out, *options);
                          }};
    exitCode = RunBatch(*batch, run);
  });
}
