// The library entry point. Windows calls DllMain; on ELF there is no loader
// notification, so a constructor and a destructor stand for process attach
// and detach, and the module's resources are handed to the system stand-in,
// whose handle for them is the module handle.
#include "plugin/library_entry.h"

#include <commctrl.h>

#include "plugin/host_api.h"
#include "plugin/plugin_state.h"
#include "toolkit/file_table.h"

#if !defined(_WIN32)
#include "platform/win32/standin.h"
#include "resources/options_dialog.h"
#endif

BOOL LibraryEntry(HINSTANCE module, DWORD reason) {
  ModuleHandle = module;
  if (!ControlsReady) {
    ControlsReady = true;
    InitCustomControls(module);
    InitCommonControls();
  }
  // The toolkit's file table would outlive an unloaded module as a leak.
  if (reason == DLL_PROCESS_DETACH) ReleaseFileTable();
  return TRUE;
}

#if defined(_WIN32)

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  return LibraryEntry(module, reason);
}

#else

namespace {

__attribute__((constructor)) void AttachProcess() {
  LibraryEntry(RegisterModuleResources(&kPluginResources), DLL_PROCESS_ATTACH);
}

__attribute__((destructor)) void DetachProcess() {
  const HINSTANCE module = ModuleHandle;
  LibraryEntry(module, DLL_PROCESS_DETACH);
  UnregisterModuleResources(module);
}

}  // namespace

#endif
