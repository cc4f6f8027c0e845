// Bytes this process has read from files so far, as the kernel counts them
// (Linux: rchar of /proc/self/io). Counting at the kernel keeps the measure
// independent of how the toolkit calls the stream; the stream's own buffer
// refills are what a hostile file could multiply.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

namespace hostile {

inline std::optional<uint64_t> BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return std::nullopt;
}

}  // namespace hostile
