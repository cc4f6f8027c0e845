// Module loading through the system's dynamic loader. The module resolves
// the host's and the system stand-in's functions against the copies already
// loaded in this process; RTLD_DEEPBIND is not used, as it breaks the
// sanitizers.
#include "host/module_loader.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

#if defined(_WIN32)
void* OpenModule(const std::string& path) {
  return LoadLibraryA(path.c_str());
}
void* FindSymbol(void* handle, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}
void CloseModule(void* handle) {
  FreeLibrary(static_cast<HMODULE>(handle));
}
std::string LoaderError() {
  return "error " + std::to_string(GetLastError());
}
#else
void* OpenModule(const std::string& path) {
  // RTLD_NOW resolves every function reference during the load, so a module with a missing one
  // fails here, where the reason can be reported, and not at some later call.
  return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}
void* FindSymbol(void* handle, const char* name) {
  return dlsym(handle, name);
}
void CloseModule(void* handle) {
  dlclose(handle);
}
std::string LoaderError() {
  // Reading the message also clears it, so it is fetched once and kept; null means no error is
  // pending, and a std::string must not be built from null.
  const char* reason = dlerror();
  return reason != nullptr ? reason : "unknown error";
}
#endif

// The function type is deduced from the field passed in, so the cast follows the field's
// declaration. On failure the field keeps its value and the error names the export.
template <class Function>
bool FindExport(void* handle, const char* name, Function& function, std::string& error) {
  void* address = FindSymbol(handle, name);
  if (address == nullptr) {
    error = std::string("the module does not export ") + name;
    return false;
  }
  function = reinterpret_cast<Function>(address);
  return true;
}

}  // namespace

std::unique_ptr<PluginModule> PluginModule::Load(const std::string& path, std::string& error) {
  // From here the object owns the handle, so each early return below runs the destructor, which
  // unloads a module that opened but lacks an export.
  std::unique_ptr<PluginModule> module(new PluginModule());
  module->path_ = path;
  module->handle_ = OpenModule(path);
  if (module->handle_ == nullptr) {
    error = "cannot load plug-in " + path + ": " + LoaderError();
    return nullptr;
  }
  // The chain stops at the first missing export, so the error names that one alone.
  if (!FindExport(module->handle_, "LibDescription", module->description_, error) ||
      !FindExport(module->handle_, "LibNumberClasses", module->classCount_, error) ||
      !FindExport(module->handle_, "LibClassDesc", module->classDesc_, error) ||
      !FindExport(module->handle_, "LibVersion", module->version_, error)) {
    error = path + ": " + error;
    return nullptr;
  }
  return module;
}

// The four function pointers lead into the module, so none may be called after this. The handle is
// null when opening failed.
PluginModule::~PluginModule() {
  if (handle_ != nullptr) CloseModule(handle_);
}
