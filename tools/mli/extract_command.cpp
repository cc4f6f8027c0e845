// `mli extract LIB --select ... -o OUT`: the chosen materials of a library,
// as they read, into a library of their own. A library with errors is not
// extracted from (mli repair saves what is readable): nothing is written.
#include <memory>
#include <string>
#include <vector>

#include "tools/mli/commands.h"
#include "tools/mli/json_values.h"
#include "tools/mli/library_source.h"
#include "tools/mli/select.h"
#include "tools/mli/write_command.h"

namespace {

// Registers the subcommand and runs it in two stages. The callback first turns away an empty
// selection; RunWriteCommand then calls RunExtract with the library to fill and the report that
// gathers problems. RunExtract adds each chosen record to the library as the reader hands it over.
struct ExtractOptions {
  std::string input;
  SelectOptions select;
  WriteOptions write;
};

void RunExtract(const ExtractOptions& options, LibraryOutput& library, WriteReport& report) {
  MaterialSelection selection(options.select);
  const Input input{options.input, options.input == "-" ? "" : options.input, options.input};
  ReadyInput ready;
  ReadSourceLibrary(
      input, ready, false, false, report, [&](uint32_t index, const MaterialRecord* record) {
        // A null record is offered to the selection with an empty name, leaving its index to
        // identify it. If chosen, it still returns true but adds nothing to the library.
        const std::string_view name =
            record != nullptr ? FieldText(record->name, sizeof record->name) : std::string_view();
        if (!selection.Chooses(index, name)) return false;
        if (record != nullptr) library.Add(*record);
        return true;
      });
  // An empty library after a failed read says nothing about the selection, so this problem is
  // added only when no error is reported yet.
  if (!report.HasErrors() && library.Count() == 0) {
    report.problems.push_back({true, options.input, "", "no material matches the selection"});
  }
}

}  // namespace

void AddExtractCommand(CLI::App& app, int& exitCode) {
  CLI::App* command =
      app.add_subcommand("extract", "Write the chosen materials of a library into a new library");
  // CLI11 fills these fields while parsing, after this function has returned; the callback's copy
  // of the pointer keeps them alive until then.
  auto options = std::make_shared<ExtractOptions>();
  command->add_option("LIB", options->input, "The library; - for standard input")->required();
  AddSelectOption(*command, options->select);
  AddWriteOptions(*command, options->write);
  command->callback([&exitCode, options] {
    if (options->select.choices.empty()) {
      std::cerr << "mli extract: choose the materials with --select (NAME, INDEX or PATTERN)\n";
      exitCode = kExitUsage;
      return;
    }
    exitCode = RunWriteCommand("extract", options->write, {options->input},
                               [&](LibraryOutput& library, WriteReport& report) {
                                 RunExtract(*options, library, report);
                               });
  });
}
