// The importer's process-wide state: the destination chosen in the options
// dialog, the help file's path, the module handle and whether the controls
// were prepared. One import runs at a time, so none of it is guarded.
#pragma once

#include <windows.h>

#include <cstddef>

constexpr const char* kHelpFileName = "mtlimp.hlp";
// The help path buffer the dialog's Help button reads; a path that does not
// fit counts as not found.
constexpr std::size_t kHelpPathSize = 512;

extern bool ImportIntoScene;
extern char HelpFilePath[kHelpPathSize];
extern HINSTANCE ModuleHandle;
extern bool ControlsReady;
