// Reading a map's file once: the bytes read are the bytes that are checked,
// decoded and embedded, so a file changed or swapped after the lookup
// cannot slip in unchecked. Only regular files, at most
// kMaxTextureFileBytes, and (unless links are followed) only a file whose
// real place is still inside a searched folder when it is opened.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "textures/texture_lookup.h"

// Why a link found by the lookup, or met when opening, is not followed.
inline constexpr const char* kOutsideLinkWords =
    "a symbolic link to a file outside the searched folders (--follow-links follows it)";

struct MapFileBytes {
  bool ok = false;
  std::vector<uint8_t> bytes;
  std::string error;  // why it cannot be read, in words
};

MapFileBytes ReadMapFile(const std::filesystem::path& file, const TextureLookup& lookup);

// The identity of a file found, without reading it (the cache's key).
std::string MapFileKey(const std::filesystem::path& file);
