// The per-file export of `mli export`, apart from argument handling, so
// that a run over many files calls it once per input.
#pragma once

#include "export/export.h"
#include "host/module_loader.h"

// Exports one file and tells its warnings and errors on stderr; returns
// the exit status for that file.
int ExportOneFile(const ExportRequest& request, const PluginModule& module);
