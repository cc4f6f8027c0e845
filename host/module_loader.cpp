// Module loading through the dynamic loader. The module resolves the host's
// and the system stand-in's functions against the copies already loaded in
// this process; RTLD_DEEPBIND is not used, as it breaks the sanitizers.
#include "host/module_loader.h"

#include <dlfcn.h>

namespace {

template <class Function>
bool FindExport(void* handle, const char* name, Function& function, std::string& error) {
  void* address = dlsym(handle, name);
  if (address == nullptr) {
    error = std::string("the module does not export ") + name;
    return false;
  }
  function = reinterpret_cast<Function>(address);
  return true;
}

}  // namespace

std::unique_ptr<PluginModule> PluginModule::Load(const std::string& path, std::string& error) {
  std::unique_ptr<PluginModule> module(new PluginModule());
  module->path_ = path;
  module->handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module->handle_ == nullptr) {
    const char* reason = dlerror();
    error = "cannot load plug-in " + path + ": " + (reason != nullptr ? reason : "unknown error");
    return nullptr;
  }
  if (!FindExport(module->handle_, "LibDescription", module->description_, error) ||
      !FindExport(module->handle_, "LibNumberClasses", module->classCount_, error) ||
      !FindExport(module->handle_, "LibClassDesc", module->classDesc_, error) ||
      !FindExport(module->handle_, "LibVersion", module->version_, error)) {
    error = path + ": " + error;
    return nullptr;
  }
  return module;
}

PluginModule::~PluginModule() {
  if (handle_ != nullptr) dlclose(handle_);
}
