// Completion words from the command table.
#include "tools/mli/completion_words.h"

#include "tools/mli/tag_names.h"

namespace {

// Prints completion words one to a line, taken from the registered CLI11 commands, so a new
// command or option appears without a change here. The first argument chooses between command
// names, tag names and one command's options.
void PrintOptions(const CLI::App& command, std::ostream& out) {
  for (const CLI::Option* option : command.get_options()) {
    if (option->get_positional()) continue;
    for (const std::string& name : option->get_snames()) out << '-' << name << '\n';
    for (const std::string& name : option->get_lnames()) out << "--" << name << '\n';
  }
}

}  // namespace

int PrintCompletionWords(const CLI::App& app, const std::vector<std::string>& args,
                         std::ostream& out) {
  if (args.empty()) {
    // The empty filter lists every registered subcommand; a call without it gives only the parsed
    // ones.
    for (const CLI::App* command : app.get_subcommands({})) out << command->get_name() << '\n';
    return 0;
  }
  if (args[0] == "--tag") {
    for (const std::string_view name : TagNames()) out << name << '\n';
    return 0;
  }
  for (const CLI::App* command : app.get_subcommands({})) {
    if (command->get_name() == args[0]) PrintOptions(*command, out);
  }
  // An unknown command prints nothing and still returns 0.
  return 0;
}
