// Temporary file, flush and check, rename.
#include "tools/mli/output_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>

// Writes the bytes to the target's name plus ".part" (a.json gives a.json.part), in the same
// folder, then renames that over the target.
std::string WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
  std::filesystem::path temporary = target;
  temporary += ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return std::string("cannot be created: ") + std::strerror(errno);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Pushes buffered bytes out now, so that a failed write shows in the stream's state before the
    // rename. The end of this block closes the file.
    out.flush();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return "cannot be written";
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, target, error);
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return "cannot be written: " + error.message();
  }
  return "";
}
