// The four functions the host looks the library up by; the only names the
// module exports (see exports.map).
#include "plugin/class_desc.h"

#if defined(_WIN32)
#define PLUGIN_EXPORT __declspec(dllexport)
#else
#define PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

PLUGIN_EXPORT const char* LibDescription() {
  return kLibraryDescription;
}

PLUGIN_EXPORT int32_t LibNumberClasses() {
  return kLibraryClassCount;
}

// Every index names the one class.
PLUGIN_EXPORT ClassDesc* LibClassDesc(int32_t) {
  return GetMTLImportDesc();
}

PLUGIN_EXPORT uint32_t LibVersion() {
  return kLibraryVersion;
}
}
