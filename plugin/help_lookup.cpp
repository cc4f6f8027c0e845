// The help file lookup run before each options dialog.
#include "plugin/help_lookup.h"

#include <cstring>

#include "plugin/plugin_state.h"

namespace {

// A found path that does not fit the buffer counts as not found.
bool Found(DWORD length, DWORD bufferSize) {
  return length != 0 && length < bufferSize;
}

}  // namespace

void FindHelpFile(CoreInterface* core, DWORD bufferSize, char* buffer) {
  if (buffer == nullptr || bufferSize == 0) return;
  char* filePart = nullptr;
  // The count is asked again after each try, as the host may change it.
  for (int32_t i = 0; i < core->DirectoryCount(); ++i) {
    const DWORD length =
        SearchPathA(core->Directory(i), kHelpFileName, nullptr, bufferSize, buffer, &filePart);
    if (Found(length, bufferSize)) return;
  }
  const DWORD length = SearchPathA(nullptr, kHelpFileName, nullptr, bufferSize, buffer, &filePart);
  if (Found(length, bufferSize)) return;
  std::strncpy(buffer, kHelpFileName, bufferSize - 1);
  buffer[bufferSize - 1] = '\0';
}
