// Reading a source library into a write report.
#include "tools/mli/library_source.h"

#include "tools/mli/json_values.h"

std::string DiagnosticPlace(const Diagnostic& error) {
  // An error in an entry may carry both places; the material wins, so material 3 at offset 120
  // gives "material 3".
  if (error.material) return "material " + std::to_string(*error.material);
  if (error.offset) return "offset " + std::to_string(*error.offset);
  return {};
}

LibraryReadResult ReadSourceLibrary(
    const Input& input, ReadyInput& ready, bool recover, bool errorsAsLost, WriteReport& report,
    const std::function<bool(uint32_t, const MaterialRecord*)>& onMaterial) {
  WriteInput summary{input.name, 0};
  LibraryReadResult read;
  if (std::optional<Diagnostic> problem = ready.Prepare(input)) {
    // An input that cannot be prepared still appears in the report, with 0 materials, and `opened`
    // stays false for the caller.
    report.problems.push_back({true, input.name, "", problem->message});
    read.errors.push_back(*problem);
    report.inputs.push_back(summary);
    return read;
  }
  LibraryVisitor visitor;
  visitor.onMaterial = [&](uint32_t index, const MaterialRecord* record) {
    // A refused material is not counted, and the false passed on makes ReadLibrary drop its
    // errors.
    if (!onMaterial(index, record)) return false;
    ++summary.materials;
    return true;
  };
  read = ReadLibrary(ready.Path(), ready.Size(), visitor, {recover});
  // No material was read here, so the errors go without the hint about repair, and they are
  // reported even with `errorsAsLost`.
  if (!read.opened || (!read.loaded && !recover)) {
    for (const Diagnostic& error : read.errors) {
      report.problems.push_back({true, input.name, DiagnosticPlace(error), error.message});
    }
  } else if (!errorsAsLost) {
    for (const Diagnostic& error : read.errors) {
      report.problems.push_back({true, input.name, DiagnosticPlace(error),
                                 error.message + " (mli repair saves what is readable)"});
    }
  }
  for (const Warning& warning : read.warnings) {
    report.problems.push_back({false, input.name,
                               warning.offset ? "offset " + std::to_string(*warning.offset) : "",
                               warning.message});
  }
  // Added after the read, as the copy made earlier would miss what the visitor counted.
  report.inputs.push_back(summary);
  return read;
}
