// Placeholder for `mli import` until the host and the plug-in module are
// part of the build: it accepts any arguments and says it is unavailable.
#include <iostream>

#include "tools/mli/commands.h"

void AddImportCommand(CLI::App& app, int& exitCode) {
  CLI::App* command =
      app.add_subcommand("import", "Import a library through the host (unavailable)");
  command->allow_extras();
  command->callback([&exitCode] {
    std::cerr << "import is not available in this build\n";
    exitCode = kExitUsage;
  });
}
