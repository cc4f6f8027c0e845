// --maps and --follow-links: where the commands that look up map files
// (check, export, preview) search, as one set of options.
#pragma once

#include <string>
#include <vector>

#include "textures/texture_lookup.h"

namespace CLI {
class App;
}

struct MapOptions {
  std::vector<std::string> folders;  // searched after the input's own folder
  bool followLinks = false;

  MapSearch Search() const;
};

// One --maps value a use, so that a FILE after it stays a FILE (as
// --select, select.h). A folder that does not exist is a warning on
// stderr, once, as the options are read.
void AddMapOptions(CLI::App& command, MapOptions& options);
