// The plug-in module for the fuzz targets that import through the host.
// Loaded once per process and never unloaded, as a host keeps its plug-ins:
// the module's toolkit keeps its file table for the life of the process.
// The path can be moved with MLI_PLUGIN_MODULE; MLI_PLUGIN_PATH is the
// build's own module.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/module_loader.h"

inline const PluginModule& FuzzPluginModule() {
  static const PluginModule* module = [] {
    const char* path = std::getenv("MLI_PLUGIN_MODULE");
    std::string error;
    auto loaded = PluginModule::Load(path != nullptr ? path : MLI_PLUGIN_PATH, error);
    if (loaded == nullptr) {
      std::fprintf(stderr, "cannot load the plug-in: %s\n", error.c_str());
      std::abort();
    }
    return loaded.release();
  }();
  return *module;
}
