// The per-file export of `mli export`, apart from argument handling: the
// many-files framework calls it once per input.
#pragma once

#include "export/export.h"
#include "host/module_loader.h"
#include "tools/mli/batch.h"
#include "tools/mli/diagnostics.h"
#include "tools/mli/select.h"

struct ExportSettings {
  ExportRequest request;  // what every input shares: destination, map folders
  const PluginModule& module;
  SelectOptions select;                               // made into each input's own selection
  WarningLines warningLines = WarningLines::kFolded;  // -q: counts only
  bool progress = false;  // a line within a long file, on a terminal (not -q, not -j)
  bool json = false;      // an mli-export/1 document per input on stdout
};

// Exports job.input to job.target: the document's own bytes go to `out`,
// a .gltf's buffer and images beside the target.
FileResult ExportOneFile(const FileJob& job, OutputBuffer& out, const ExportSettings& settings);
