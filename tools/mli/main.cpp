// Entry point of `mli`: builds the command line and maps parse outcomes to
// exit statuses (help and version succeed, every other parse error is usage).
// `mli help CMD` is `mli CMD --help`; an unknown command is named.
#include <algorithm>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "output/temporaries.h"
#include "tools/mli/command_help.h"
#include "tools/mli/commands.h"
#include "tools/mli/completion_words.h"
#include "tools/mli/json_values.h"
#include "tools/mli/large_blocks.h"

namespace {

void ListCommands(const CLI::App& app, std::ostream& out) {
  out << "commands:\n";
  for (const CLI::App* command : app.get_subcommands({})) {
    out << "  " << command->get_name();
    for (std::size_t i = command->get_name().size(); i < 12; ++i) out << ' ';
    out << command->get_description() << '\n';
  }
}

bool IsCommand(const CLI::App& app, const std::string& name) {
  for (const CLI::App* command : app.get_subcommands({})) {
    if (command->get_name() == name) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  large_blocks::Install();
  // Ctrl-C, a kill or a closed terminal leaves no temporary file behind.
  RemoveTemporariesOnSignals();
  // Listings of large files are written through buffers; nothing mixes them with C stdio.
  std::ios::sync_with_stdio(false);
#if defined(_WIN32)
  // The same bytes as on every other system: no CR added to line ends.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  CLI::App app{"Reads MLI material libraries and the chunk files they are made of.", "mli"};
  app.set_version_flag("--version", "mli " MLI_VERSION);
  app.require_subcommand(1);
  app.footer(ToolFooter());
  // A path such as /dir/file.mli is a file, not a Windows-style option.
  app.allow_windows_style_options(false);

  int exitCode = kExitSuccess;
  AddMaterialsCommand(app, exitCode);
  AddDumpCommand(app, exitCode);
  AddImportCommand(app, exitCode);
  AddCheckCommand(app, exitCode);
  AddExportCommand(app, exitCode);
  AddPreviewCommand(app, exitCode);
  AddBuildCommand(app, exitCode);
  AddRepairCommand(app, exitCode);
  AddMergeCommand(app, exitCode);
  AddExtractCommand(app, exitCode);
  for (CLI::App* command : app.get_subcommands({})) {
    command->footer(CommandFooter(command->get_name()));
  }

  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == kCompletionWordsFlag) {
    return PrintCompletionWords(app, {args.begin() + 1, args.end()}, std::cout);
  }
  if (!args.empty() && args[0] == "help") {
    args.erase(args.begin());
    args.push_back("--help");  // `mli help` alone is `mli --help`
  }
  if (!args.empty() && !args[0].empty() && args[0][0] != '-' && !IsCommand(app, args[0])) {
    std::cerr << "mli: unknown command '" << PrintableText(args[0]) << "'\n";
    ListCommands(app, std::cerr);
    return kExitUsage;
  }

  try {
    std::reverse(args.begin(), args.end());  // CLI11 takes its arguments last first
    app.parse(args);
  } catch (const CLI::Success& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // The message quotes the arguments, which may be file names of any bytes.
    std::ostringstream message;
    app.exit(e, std::cout, message);
    std::cerr << PrintableLines(message.str());
    return kExitUsage;
  } catch (const std::exception& e) {
    std::cerr << "mli: " << PrintableText(e.what()) << "\n";
    return kExitReadFailed;
  }
  return exitCode;
}
