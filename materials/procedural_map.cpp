// The procedural map's file name: its last component (either separator) ends
// in ".sxp", in any letter case.
#include "materials/procedural_map.h"

#include <cstddef>
#include <cstring>

namespace {

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool IsProceduralMapName(const char* fileName) {
  if (fileName == nullptr) return false;
  const char* component = fileName;
  for (const char* at = fileName; *at != '\0'; ++at) {
    if (*at == '\\' || *at == '/') component = at + 1;
  }
  const char* extension = std::strrchr(component, '.');
  if (extension == nullptr) return false;
  static constexpr char kProcedural[] = ".sxp";
  if (std::strlen(extension) != sizeof kProcedural - 1) return false;
  for (std::size_t i = 0; i < sizeof kProcedural - 1; ++i) {
    if (LowerAscii(extension[i]) != kProcedural[i]) return false;
  }
  return true;
}
