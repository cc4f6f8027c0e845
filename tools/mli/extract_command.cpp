// `mli extract LIB --select ... -o OUT`: the chosen materials of a library,
// as they read, into a library of their own. A library with errors is not
// extracted from (mli repair saves what is readable): nothing is written.
#include <memory>
#include <string>
#include <vector>

#include "tools/mli/commands.h"
#include "tools/mli/json_values.h"
#include "tools/mli/library_output.h"
#include "tools/mli/library_source.h"
#include "tools/mli/select.h"

namespace {

struct ExtractOptions {
  std::string input;
  SelectOptions select;
  std::string output;
  bool json = false;
  bool quiet = false;
};

void RunExtract(const ExtractOptions& options, WriteReport& report) {
  LibraryOutput library;
  std::string error;
  if (!library.Open(options.output, error)) {
    report.problems.push_back({true, options.output, "", "cannot write: " + error});
    return;
  }
  MaterialSelection selection(options.select);
  const Input input{options.input, options.input == "-" ? "" : options.input, options.input};
  ReadyInput ready;
  ReadSourceLibrary(
      input, ready, false, false, report, [&](uint32_t index, const MaterialRecord* record) {
        const std::string_view name =
            record != nullptr ? FieldText(record->name, sizeof record->name) : std::string_view();
        if (!selection.Chooses(index, name)) return false;
        if (record != nullptr) library.Add(*record);
        return true;
      });
  report.materials = library.Count();
  if (!report.HasErrors() && report.materials == 0) {
    report.problems.push_back({true, options.input, "", "no material matches the selection"});
  }
  if (report.HasErrors()) return library.Abandon();
  if (!library.Commit(error)) {
    report.problems.push_back({true, options.output, "", "cannot write: " + error});
    return;
  }
  report.written = true;
}

}  // namespace

void AddExtractCommand(CLI::App& app, int& exitCode) {
  CLI::App* command =
      app.add_subcommand("extract", "Write the chosen materials of a library into a new library");
  auto options = std::make_shared<ExtractOptions>();
  command->add_option("LIB", options->input, "The library; - for standard input")->required();
  AddSelectOption(*command, options->select);
  command->add_option("-o,--output", options->output, "The library to write")->required();
  command->add_flag("--json", options->json, "Print the report as an mli-write/1 document");
  command->add_flag("-q,--quiet", options->quiet, "Tell only errors");
  command->callback([&exitCode, options] {
    if (options->select.choices.empty()) {
      std::cerr << "mli extract: choose the materials with --select (NAME, INDEX or PATTERN)\n";
      exitCode = kExitUsage;
      return;
    }
    WriteReport report;
    report.command = "extract";
    report.output = options->output;
    RunExtract(*options, report);
    exitCode = FinishWriteReport(report, options->json, options->quiet);
  });
}
