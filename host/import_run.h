// Runs one import as the host does: the importer is created through the
// module's class descriptor, asked for its extension and texts, given the
// host's interfaces for the import, and destroyed again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/module_loader.h"

struct ImporterTexts {
  std::vector<std::string> extensions;
  std::string longDescription;
  std::string shortDescription;
  std::string author;
  std::string copyright;
  std::string otherMessage1;
  std::string otherMessage2;
  uint32_t version = 0;
};

struct ImportRunResult {
  bool ran = false;  // false when the module offers no importer; see error
  std::string error;
  int32_t result = 0;  // the import operation's answer: 1 done, 2 cancelled
  ImporterTexts importer;
};

// The plug-in names what it puts in the scene after `file`. A copy of a
// file that the user knows by another name (standard input's copy, "-")
// is imported with that name as `shownName`: the nodes of the scene's top
// level named after the copy then take it, as if the file had been opened
// under that name.
HOST_API ImportRunResult RunImportWithModule(Host& host, const PluginModule& module,
                                             const std::string& file,
                                             const std::string& shownName = {});
