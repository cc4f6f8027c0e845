// What every command that writes a library shares: its options (-o, --json,
// -q) and its run: the output opened, the materials added by the command,
// then the library put in place only when no error was found, and the
// report told.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "tools/mli/library_output.h"
#include "tools/mli/write_report.h"

struct WriteOptions {
  std::string output;
  bool json = false;
  bool quiet = false;
};

void AddWriteOptions(CLI::App& command, WriteOptions& options);

// Runs `fill` on the open library; returns the exit status. An output that
// is one of the `inputs` is refused before any work, as every command does.
int RunWriteCommand(const std::string& command, const WriteOptions& options,
                    const std::vector<std::string>& inputs,
                    const std::function<void(LibraryOutput& library, WriteReport& report)>& fill);
