// The toolkit reads files by path, so each fuzz input is written to one
// temporary file per process, made once and overwritten for every input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace hostile {

// Writes the bytes to this process's input file and returns its path; an
// empty path when the file cannot be written.
const std::string& WriteInputFile(const uint8_t* data, std::size_t size);

}  // namespace hostile
