// Import address table patching over the module's own PE headers.
#include "platform/win32/import_patch.h"

#include <cstring>

namespace {

// Redirects a function that a loaded module imports by name, working on the PE headers mapped at
// the module's base. The descriptor of the DLL is found first, then its name table is searched,
// and the address table slot at the same index is rewritten. Offsets in these structures count
// from the module base, so they go through At before being followed. Only calls made through the
// slot change target: an address copied out of it earlier stays as it was.
template <class T>
T* At(HMODULE module, DWORD offset) {
  return reinterpret_cast<T*>(reinterpret_cast<BYTE*>(module) + offset);
}

const IMAGE_IMPORT_DESCRIPTOR* FindImportedDll(HMODULE module, const char* dll) {
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(module);
  const auto* nt = At<const IMAGE_NT_HEADERS>(module, static_cast<DWORD>(dos->e_lfanew));
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return nullptr;
  for (const auto* entry = At<const IMAGE_IMPORT_DESCRIPTOR>(module, imports.VirtualAddress);
       entry->Name != 0; ++entry) {
    if (_stricmp(At<const char>(module, entry->Name), dll) == 0) return entry;
  }
  return nullptr;
}

// The old target is handed back only once the page is writable, so on failure `previous` is left
// untouched.
bool Overwrite(ULONG_PTR* slot, void* replacement, void** previous) {
  DWORD protection = 0;
  if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection)) return false;
  if (previous != nullptr) *previous = reinterpret_cast<void*>(*slot);
  *slot = reinterpret_cast<ULONG_PTR>(replacement);
  // VirtualProtect fails without a place for the old protection, so the variable is reused.
  VirtualProtect(slot, sizeof *slot, protection, &protection);
  return true;
}

}  // namespace

bool ReplaceModuleImport(HMODULE module, const char* dll, const char* function, void* replacement,
                         void** previous) {
  if (module == nullptr) return false;
  const IMAGE_IMPORT_DESCRIPTOR* entry = FindImportedDll(module, dll);
  // Without a separate name table, the loader has already overwritten the names with addresses.
  if (entry == nullptr || entry->OriginalFirstThunk == 0) return false;
  // The name table and the address table run in step.
  const auto* names = At<const IMAGE_THUNK_DATA>(module, entry->OriginalFirstThunk);
  auto* addresses = At<IMAGE_THUNK_DATA>(module, entry->FirstThunk);
  for (; names->u1.AddressOfData != 0; ++names, ++addresses) {
    // An ordinal entry holds a number, not an offset to a name, so following it would read a wrong
    // address.
    if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
    const auto* byName =
        At<const IMAGE_IMPORT_BY_NAME>(module, static_cast<DWORD>(names->u1.AddressOfData));
    if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
    return Overwrite(&addresses->u1.Function, replacement, previous);
  }
  return false;
}
