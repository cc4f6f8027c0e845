// The repository's sample files (every file in examples/ that starts with a
// root tag), found through MLI_SOURCE_DIR, and small helpers to vary them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/chunk_writer.h"

namespace hostile {

std::vector<std::filesystem::path> SampleFiles();
chunkwriter::Bytes ReadBytes(const std::filesystem::path& path);

// Header of one chunk of a loaded sample, as loading saw it.
struct ChunkSite {
  uint32_t tag;
  uint32_t length;
  uint32_t position;
};

// Every chunk the intact file loads into, in file order.
std::vector<ChunkSite> ChunkSites(const std::filesystem::path& path);

void PutU16(chunkwriter::Bytes& bytes, std::size_t at, uint16_t value);
void PutU32(chunkwriter::Bytes& bytes, std::size_t at, uint32_t value);

}  // namespace hostile
