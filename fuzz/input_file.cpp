// The per-process input file: a unique name in the temporary folder, removed
// when the process ends.
#include "fuzz/input_file.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace hostile {

namespace {

struct InputFile {
  std::string path;
  InputFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mli-fuzz-XXXXXX").string();
    // mkstemp fills in the X's in place, so it needs a writable, terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd >= 0) {
      ::close(fd);
      path = name.data();
    }
  }
  ~InputFile() {
    if (!path.empty()) std::remove(path.c_str());
  }
};

}  // namespace

const std::string& WriteInputFile(const uint8_t* data, std::size_t size) {
  // Made on the first call and removed at normal exit; an abort skips the destructor and leaves
  // the last input on disk.
  static InputFile file;
  static const std::string none;
  if (file.path.empty()) return none;
  // Truncates, so a shorter input keeps no tail of the previous one.
  std::FILE* out = std::fopen(file.path.c_str(), "wb");
  if (out == nullptr) return none;
  const bool written = size == 0 || std::fwrite(data, 1, size, out) == size;
  // Closes even after a short write; buffered bytes may fail only at this flush.
  const bool closed = std::fclose(out) == 0;
  return written && closed ? file.path : none;
}

}  // namespace hostile
