// The readable form of an import report: the scene tree with each node's
// object, or the materials handed to the material editor.
#pragma once

#include <cstdint>
#include <string_view>

#include "writer/output_buffer.h"

class Host;

// The same story as `mli import --json` tells, read from the host itself;
// `result` is the import operation's answer (1 done).
// `failed`: the file could not be read whole; the headline says so first.
void WriteImportText(OutputBuffer& out, Host& host, std::string_view file, int32_t result,
                     bool failed = false);
