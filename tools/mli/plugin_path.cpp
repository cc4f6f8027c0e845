// The plug-in module is built beside the executable and installed with the
// libraries; the executable's own path is the one platform seam here.
#include "tools/mli/plugin_path.h"

#include <filesystem>
#include <iostream>

#if defined(_WIN32)
#include <windows.h>
#endif

// Finds the module from the running executable's folder, preferring a copy beside it over one in
// the installed folder, and loads it on request. When the executable's path is unknown, the folder
// stays empty and the paths are relative.
std::string DefaultPluginPath() {
  std::filesystem::path directory;
#if defined(_WIN32)
  char self[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
  // A length of MAX_PATH means the path was cut short, so it is not used.
  if (length > 0 && length < MAX_PATH) directory = std::filesystem::path(self).parent_path();
#elif defined(__linux__)
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) directory = self.parent_path();
#endif
  const std::filesystem::path beside = directory / MLI_PLUGIN_FILE_NAME;
  const std::filesystem::path installed =
      directory / MLI_PLUGIN_INSTALLED_DIR / MLI_PLUGIN_FILE_NAME;
  std::error_code missing;
  // The installed path wins only if it exists and the one beside does not; with neither present,
  // the path beside is returned. The error_code overloads keep a failed lookup from throwing.
  const bool useInstalled =
      !std::filesystem::exists(beside, missing) && std::filesystem::exists(installed, missing);
  return (useInstalled ? installed.lexically_normal() : beside).string();
}

std::unique_ptr<PluginModule> LoadPluginOrTell(const std::string& path) {
  std::string error;
  std::unique_ptr<PluginModule> module =
      PluginModule::Load(path.empty() ? DefaultPluginPath() : path, error);
  if (module == nullptr) std::cerr << "mli: " << error << '\n';
  return module;
}
