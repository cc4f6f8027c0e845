// Whether a map's file name names a procedural map, which has no image to
// convert, look up or draw: the conversion skips such maps and `check`
// does not look for their files.
#pragma once

#include <string_view>

// True when the name's extension, as a Windows path is split, is ".sxp" in
// any letter case; as no separator can follow that dot, this is the name
// ending in ".sxp".
bool IsProceduralMapName(std::string_view fileName);
// The same for a terminated name; false for none.
inline bool IsProceduralMapName(const char* fileName) {
  return fileName != nullptr && IsProceduralMapName(std::string_view(fileName));
}
