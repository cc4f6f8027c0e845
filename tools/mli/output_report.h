// The documents of `mli export --json` (mli-export/1) and `mli preview
// --json` (mli-preview/1): per input, the files written, what came of each
// map's file (embedded, converted to PNG, drawn, missing or refused) with
// its material and field, and the problems.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "textures/map_warning.h"
#include "tools/mli/batch.h"
#include "tools/mli/diagnostics.h"
#include "writer/json_writer.h"

struct OutputFacts {
  std::string file;                     // the input as given
  std::string output;                   // the document's own file
  std::vector<std::string> companions;  // written beside it (a .gltf's buffer and images)
  uint64_t materials = 0;               // exported or drawn
  uint64_t materialCount = 0;           // entries in the file
  std::optional<uint64_t> selected;     // with --select
  std::vector<MapOutcome> maps;
  std::vector<Diagnostic> errors;
  std::vector<Warning> warnings;
};

inline constexpr const char* kExportFormat = "mli-export/1";
inline constexpr const char* kPreviewFormat = "mli-preview/1";

// The document, `written` telling whether the output was kept.
std::string OutputDocument(const char* format, const OutputFacts& facts, bool written,
                           JsonWriter::Layout layout);

// An error the tool words itself (an output that could not be made).
Diagnostic ToolsWords(const std::string& why);

// With --json (`wanted`), gives the file's result its document, made once
// the batch knows whether the output was kept; `facts.file` and
// `facts.output` come from the job. Without, the result stays as it is.
FileResult& AttachReport(FileResult& result, bool wanted, const char* format, const FileJob& job,
                         OutputFacts facts);
