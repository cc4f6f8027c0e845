// A library read as the source of a written one (merge, extract, repair):
// every material as the import reads it, each error and warning turned
// into a problem of the write report, placed at its material or offset.
#pragma once

#include <cstdint>
#include <functional>

#include "materials/material_record.h"
#include "tools/mli/inputs.h"
#include "tools/mli/library_reader.h"
#include "tools/mli/write_report.h"

// `onMaterial` gets each record (null: none could be made) and returns
// whether it was taken. Errors are told as errors unless `errorsAsLost`
// (repair, which tells what they cost instead).
LibraryReadResult ReadSourceLibrary(
    const Input& input, ReadyInput& ready, bool recover, bool errorsAsLost, WriteReport& report,
    const std::function<bool(uint32_t, const MaterialRecord*)>& onMaterial);

// "material 3", "offset 120", or empty.
std::string DiagnosticPlace(const Diagnostic& error);
