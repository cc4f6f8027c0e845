// The library entry point: keeps the module handle and prepares the dialog
// controls once per process.
#pragma once

#include <windows.h>

BOOL LibraryEntry(HINSTANCE module, DWORD reason);
