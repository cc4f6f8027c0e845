// Opening, filling and committing a written library, once for every command.
#include "tools/mli/write_command.h"

#include <iostream>

#include "tools/mli/commands.h"
#include "tools/mli/output_plan.h"

// Gives the writing commands their common options and one order of work: refuse an output that is
// also an input, open it, let `fill` add materials, then commit or abandon. `fill` returns
// nothing; it signals failure by adding an error to the report. Once the output is accepted, every
// path ends in FinishWriteReport, which sets the exit status.
void AddWriteOptions(CLI::App& command, WriteOptions& options) {
  command.add_option("-o,--output", options.output, "The library to write")->required();
  command.add_flag("--json", options.json, "Print the report as an mli-write/1 document");
  command.add_flag("-q,--quiet", options.quiet, "Tell only errors");
}

int RunWriteCommand(const std::string& command, const WriteOptions& options,
                    const std::vector<std::string>& inputs,
                    const std::function<void(LibraryOutput& library, WriteReport& report)>& fill) {
  if (const std::string problem = OutputAmongArgs(options.output, inputs); !problem.empty()) {
    std::cerr << "mli " << command << ": " << problem << "\n";
    return kExitUsage;
  }
  WriteReport report;
  report.command = command;
  report.output = options.output;
  LibraryOutput library;
  std::string error;
  if (!library.Open(options.output, error)) {
    report.problems.push_back({true, options.output, "", "cannot write: " + error});
    return FinishWriteReport(report, options.json, options.quiet);
  }
  fill(library, report);
  report.materials = library.Count();
  // Lost parts are not errors, so a repaired library is still committed although the exit status
  // tells of the loss.
  if (report.HasErrors()) {
    library.Abandon();
  } else if (!library.Commit(error)) {
    report.problems.push_back({true, options.output, "", "cannot write: " + error});
  } else {
    report.written = true;
  }
  return FinishWriteReport(report, options.json, options.quiet);
}
