// The one document per input of a command that writes files from a library.
#include "tools/mli/output_report.h"

#include "writer/output_buffer.h"

namespace {

void WriteTextures(JsonWriter& json, const std::vector<MapOutcome>& maps) {
  json.Key("textures");
  json.BeginArray();
  for (const MapOutcome& map : maps) {
    json.BeginInlineObject();
    json.Member("material", static_cast<int64_t>(map.material));
    json.Member("name", std::string_view(map.materialName));
    json.Member("field", std::string_view(map.field));
    json.Member("fileName", std::string_view(map.fileName));
    json.Member("state", MapOutcomeWord(map.state));
    json.Member("found", std::string_view(map.found));
    // message is written for every map, but empty when its file could be used, so readers find the
    // same keys in each entry.
    const bool usable = map.state != MapOutcome::kMissing && map.state != MapOutcome::kRefused;
    json.Member("message", usable ? std::string() : MapFileMessage(map.fileName, map.refusal));
    json.EndObject();
  }
  json.EndArray();
}

}  // namespace

std::string OutputDocument(const char* format, const OutputFacts& facts, bool written,
                           JsonWriter::Layout layout) {
  std::string text;
  {
    // The inner block ends json and out, which write into text, before text is returned.
    OutputBuffer out(&text);
    JsonWriter json(out, layout);
    json.BeginObject();
    json.Member("format", format);
    json.Member("file", std::string_view(facts.file));
    json.Member("output", std::string_view(facts.output));
    json.Member("written", written);
    json.Key("files");
    json.BeginInlineArray();
    // An output that was not kept leaves files empty, though the output member still names where
    // it would have gone. The main file comes before its companions.
    if (written) {
      json.String(facts.output);
      for (const std::string& companion : facts.companions) json.String(companion);
    }
    json.EndArray();
    json.Member("materials", facts.materials);
    json.Member("materialCount", facts.materialCount);
    // Without a selection the key is left out rather than written as zero.
    if (facts.selected) json.Member("selected", *facts.selected);
    WriteTextures(json, facts.maps);
    WriteDiagnostics(json, facts.errors, facts.warnings);
    json.EndDocument();
  }
  return text;
}

FileResult& AttachReport(FileResult& result, bool wanted, const char* format, const FileJob& job,
                         OutputFacts facts) {
  if (!wanted) return result;
  facts.file = job.input.name;
  facts.output = job.target.empty() ? "-" : job.target;
  // The closure owns its facts and takes the layout now, so it does not need job later. It keeps
  // only the pointer to format, which must therefore outlive it; the constants in the header do.
  result.report = [format, facts = std::move(facts), layout = job.Layout()](bool written) {
    return OutputDocument(format, facts, written, layout);
  };
  return result;
}

Diagnostic ToolsWords(const std::string& why) {
  Diagnostic error;
  error.message = why;
  // Marks the message as the tool's own.
  error.fromToolkit = false;
  return error;
}
