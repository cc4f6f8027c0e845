// The words the shell completion offers, taken from the same command table
// that `--help` prints, so that the two never disagree: `mli
// --completion-words` gives the commands, `... CMD` that command's options,
// `... --tag` every tag name.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

constexpr const char* kCompletionWordsFlag = "--completion-words";

// `args`: what followed the flag. Returns the exit status.
int PrintCompletionWords(const CLI::App& app, const std::vector<std::string>& args,
                         std::ostream& out);
