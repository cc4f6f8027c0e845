// Writing an output file so that a failed run never leaves half of it: the
// bytes go to a temporary file beside the target, which is then renamed
// into place.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// Empty on success, else why the file could not be written.
std::string WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);
