// The map search options shared by check, export and preview.
#include "tools/mli/map_options.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>

#include "tools/mli/json_values.h"

MapSearch MapOptions::Search() const {
  MapSearch search;
  search.folders.assign(folders.begin(), folders.end());
  search.followLinks = followLinks;
  return search;
}

// The parser fills `options` while the command line is parsed, so it must outlive that parse.
void AddMapOptions(CLI::App& command, MapOptions& options) {
  command
      .add_option("--maps", options.folders,
                  "A folder searched for texture files after the input's own (repeatable)")
      ->allow_extra_args(false)
      ->each([](const std::string& folder) {
        // With an error code is_directory does not throw: a path that cannot be examined, or is a
        // plain file, gives the warning below. The folder stays in the list and parsing goes on.
        std::error_code error;
        if (!std::filesystem::is_directory(folder, error)) {
          std::cerr << "mli: warning: --maps folder " << QuotedText(folder)
                    << " does not exist; its maps will not be found\n";
        }
      });
  command.add_flag("--follow-links", options.followLinks,
                   "Use map files that are symbolic links to places outside the searched folders");
}
