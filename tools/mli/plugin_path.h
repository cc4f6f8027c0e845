// Where the tool finds the plug-in module by default: beside the executable.
#pragma once

#include <string>

std::string DefaultPluginPath();
