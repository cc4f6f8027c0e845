// Where the tool finds the plug-in module by default: beside itself.
#pragma once

#include <memory>
#include <string>

#include "host/module_loader.h"

std::string DefaultPluginPath();

// The module at `path`, or the default one when `path` is empty; null after
// telling why on stderr.
std::unique_ptr<PluginModule> LoadPluginOrTell(const std::string& path);
