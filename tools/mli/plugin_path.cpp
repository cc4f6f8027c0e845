// The plug-in module is built beside the executable; the executable's own
// path is the one platform seam here.
#include "tools/mli/plugin_path.h"

#include <filesystem>

#if defined(_WIN32)
#include <windows.h>
#endif

std::string DefaultPluginPath() {
  std::filesystem::path directory;
#if defined(_WIN32)
  char self[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
  if (length > 0 && length < MAX_PATH) directory = std::filesystem::path(self).parent_path();
#elif defined(__linux__)
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) directory = self.parent_path();
#endif
  return (directory / MLI_PLUGIN_FILE_NAME).string();
}
