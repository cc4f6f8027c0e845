// Replacing one imported function of a loaded module: the module's import
// address table entry is pointed elsewhere, so its calls to that function
// go to the replacement. Windows builds only.
#pragma once

#include <windows.h>

#include "platform/win32/standin.h"

// Points the module's import of `function` from `dll` (case-insensitive) at
// `replacement` and gives the previous target; false when the module does
// not import it by name.
MLI_WIN32_API bool ReplaceModuleImport(HMODULE module, const char* dll, const char* function,
                                       void* replacement, void** previous);
