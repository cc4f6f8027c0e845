// The stand-in's place of a module's resource section: modules hand their
// resource tables over when attached and are known by the handle returned.
#include <cstring>
#include <memory>
#include <vector>

#include "platform/win32/standin.h"
#include "platform/win32/window_state.h"

struct HINSTANCE__ {
  const ModuleResources* resources;
};

namespace {

std::vector<std::unique_ptr<HINSTANCE__>>& Modules() {
  // Never destroyed: a module still loaded at exit detaches after the static
  // objects of this library are gone, and must still find the list.
  static auto* modules = new std::vector<std::unique_ptr<HINSTANCE__>>;
  return *modules;
}

const HINSTANCE__* LiveModule(HINSTANCE module) {
  for (const auto& known : Modules()) {
    if (known.get() == module) return known.get();
  }
  return nullptr;
}

}  // namespace

HINSTANCE RegisterModuleResources(const ModuleResources* resources) {
  Modules().push_back(std::make_unique<HINSTANCE__>(HINSTANCE__{resources}));
  return Modules().back().get();
}

void UnregisterModuleResources(HINSTANCE module) {
  auto& modules = Modules();
  for (auto it = modules.begin(); it != modules.end(); ++it) {
    if (it->get() == module) {
      modules.erase(it);
      return;
    }
  }
}

namespace standin {

const DialogTemplate* FindDialogTemplate(HINSTANCE module, LPCSTR name) {
  const HINSTANCE__* live = LiveModule(module);
  // Templates are numbered here; named templates are not looked up.
  if (live == nullptr || live->resources == nullptr || name == nullptr || !IS_INTRESOURCE(name)) {
    return nullptr;
  }
  const int id = LOWORD(reinterpret_cast<ULONG_PTR>(name));
  for (std::size_t i = 0; i < live->resources->dialogCount; ++i) {
    const DialogTemplate* dialog = live->resources->dialogs[i];
    if (dialog != nullptr && dialog->resourceId == id) return dialog;
  }
  return nullptr;
}

}  // namespace standin
