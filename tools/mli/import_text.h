// The readable form of an import report: the scene tree with each node's
// object, or the materials handed to the material editor.
#pragma once

#include <ostream>

#include "tools/mli/json_values.h"

// `report` is the object `mli import --json` prints.
void PrintImportText(std::ostream& out, const Json& report);
