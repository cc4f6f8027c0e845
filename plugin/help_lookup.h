// Finds the importer's help file: in the host's directories first, then
// along the system's default search order, else the bare file name.
#pragma once

#include <windows.h>

#include "plugin/host_api.h"

void FindHelpFile(CoreInterface* core, DWORD bufferSize, char* buffer);
