// The lines and the document of a write run, from one report.
#include "tools/mli/write_report.h"

#include <cstdio>
#include <iostream>

#include "tools/mli/commands.h"
#include "tools/mli/json_values.h"
#include "writer/json_writer.h"
#include "writer/output_buffer.h"

namespace {

// Turns a finished WriteReport into text and an exit status. FinishWriteReport directs it: with
// JSON asked for, WriteDocument prints the full report on stdout, and WriteLines then still puts
// errors and losses on stderr. Without it, WriteLines alone tells the run. The report is only read
// here, so it must be complete, with `written` and the counts set, before it is handed over.
constexpr const char* kWriteFormat = "mli-write/1";

void WriteProblems(JsonWriter& json, const WriteReport& report) {
  json.Key("problems");
  json.BeginArray();
  for (const WriteProblem& p : report.problems) {
    json.BeginInlineObject();
    json.Member("severity", p.error ? "error" : "warning");
    json.Member("file", std::string_view(p.file));
    json.Member("where", std::string_view(p.where));
    json.Member("message", std::string_view(p.message));
    json.EndObject();
  }
  json.EndArray();
}

void WriteLost(JsonWriter& json, const WriteReport& report) {
  json.Key("lost");
  json.BeginArray();
  for (const LostPart& lost : report.lost) {
    json.BeginInlineObject();
    json.Member("file", std::string_view(lost.file));
    json.Key("material");
    // Null marks a loss that belongs to the file and not to one material. With a number, an empty
    // "fields" array means the whole entry.
    lost.material ? json.UInt(*lost.material) : json.Null();
    json.Member("name", std::string_view(lost.name));
    json.Key("fields");
    json.BeginInlineArray();
    for (const std::string& field : lost.fields) json.String(field);
    json.EndArray();
    json.Member("message", std::string_view(lost.message));
    json.EndObject();
  }
  json.EndArray();
}

void WriteDocument(const WriteReport& report) {
  OutputBuffer out(stdout);
  JsonWriter json(out);
  json.BeginObject();
  json.Member("format", kWriteFormat);
  json.Member("command", std::string_view(report.command));
  json.Member("output", std::string_view(report.output));
  json.Member("written", report.written);
  json.Member("materials", report.materials);
  json.Key("inputs");
  json.BeginArray();
  for (const WriteInput& input : report.inputs) {
    json.BeginInlineObject();
    json.Member("file", std::string_view(input.file));
    json.Member("materials", input.materials);
    json.EndObject();
  }
  json.EndArray();
  WriteProblems(json, report);
  WriteLost(json, report);
  json.EndObject();
  json.EndDocument();
}

// Builds the start of a line, leaving out empty parts with their colons: file "a.mli" and place
// "material 3" give "mli: a.mli: material 3: ".
std::string Place(const std::string& file, const std::string& where) {
  std::string place = "mli: ";
  if (!file.empty()) place += PrintableText(file) + ": ";
  if (!where.empty()) place += PrintableText(where) + ": ";
  return place;
}

void WriteLines(const WriteReport& report, bool quiet) {
  for (const WriteProblem& p : report.problems) {
    // Quiet drops warnings only; errors and the losses below are still told.
    if (quiet && !p.error) continue;
    std::cerr << Place(p.file, p.where) << (p.error ? "" : "warning: ") << PrintableText(p.message)
              << '\n';
  }
  for (const LostPart& lost : report.lost) {
    std::string where;
    if (lost.material) where = "material " + std::to_string(*lost.material);
    if (!lost.name.empty()) where += " " + QuotedText(lost.name);
    if (!lost.material) {  // the message says what of the file
      std::cerr << Place(lost.file, "") << PrintableText(lost.message) << '\n';
      continue;
    }
    std::cerr << Place(lost.file, where) << "lost ";
    if (lost.fields.empty()) {
      std::cerr << "the whole entry";
    } else {
      for (std::size_t i = 0; i < lost.fields.size(); ++i) {
        std::cerr << (i > 0 ? ", " : "") << lost.fields[i];
      }
    }
    std::cerr << ": " << PrintableText(lost.message) << '\n';
  }
  // The closing line is left out of a quiet run even when nothing was written.
  if (quiet) return;
  if (report.written) {
    std::cerr << "mli: wrote " << report.materials
              << (report.materials == 1 ? " material to " : " materials to ")
              << PrintableText(report.output) << '\n';
  } else {
    std::cerr << "mli: nothing written: " << PrintableText(report.output) << " is unchanged\n";
  }
}

}  // namespace

// Warnings and lost parts do not count, so neither keeps a library from being committed.
bool WriteReport::HasErrors() const {
  for (const WriteProblem& p : problems) {
    if (p.error) return true;
  }
  return false;
}

int FinishWriteReport(const WriteReport& report, bool json, bool quiet) {
  // The document goes through C's stdout, so text still held by std::cout is sent first to keep
  // the order.
  std::cout.flush();
  if (json) {
    WriteDocument(report);
  }
  // A JSON run is quiet on stderr, since the document already holds the warnings and the result.
  WriteLines(report, quiet || json);
  // A library written with losses still gives kExitReadFailed, so a script can tell a partial
  // repair from a full one.
  const bool clean = report.written && !report.HasErrors() && report.lost.empty();
  return clean ? kExitSuccess : kExitReadFailed;
}
