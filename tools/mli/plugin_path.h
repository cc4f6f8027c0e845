// Where the tool finds the plug-in module by default: beside itself.
#pragma once

#include <string>

std::string DefaultPluginPath();
