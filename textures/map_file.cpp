// One open and one read of a map's file.
#include "textures/map_file.h"

#include "textures/image_check.h"

#if defined(_WIN32)
#include <fstream>
#include <iterator>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace {

std::string TooLarge() {
  return "file larger than " + std::to_string(kMaxTextureFileBytes >> 20) + " MiB";
}

#if defined(_WIN32)

bool ReadOpened(const std::filesystem::path& file, MapFileBytes& out) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error) {
    out.error = error.message();
    return false;
  }
  if (size > kMaxTextureFileBytes) {
    out.error = TooLarge();
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  out.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    out.error = "cannot be read";
    return false;
  }
  return true;
}

#else

struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Without blocking: a FIFO put in a file's place must not hang the run.
bool ReadOpened(const std::filesystem::path& real, MapFileBytes& out) {
  Descriptor file;
  file.fd = ::open(real.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  struct stat status {};
  if (file.fd < 0 || ::fstat(file.fd, &status) != 0) {
    out.error = std::strerror(errno);
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    out.error = "not a regular file";
    return false;
  }
  if (static_cast<uint64_t>(status.st_size) > kMaxTextureFileBytes) {
    out.error = TooLarge();
    return false;
  }
  out.bytes.resize(static_cast<std::size_t>(status.st_size));
  std::size_t done = 0;
  while (done < out.bytes.size()) {
    const ssize_t got = ::read(file.fd, out.bytes.data() + done, out.bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      out.error = std::strerror(errno);
      return false;
    }
    if (got == 0) break;  // shortened while read: what is there is what is used
    done += static_cast<std::size_t>(got);
  }
  out.bytes.resize(done);
  return true;
}

#endif

}  // namespace

std::string MapFileKey(const std::filesystem::path& file) {
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(file, error);
  return (error ? file : real).string();
}

// The real path is resolved and checked at the moment of opening, and then
// opened without following a link, so a link planted after the lookup
// opens nothing.
MapFileBytes ReadMapFile(const std::filesystem::path& file, const TextureLookup& lookup) {
  MapFileBytes out;
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(file, error);
  if (error) {
    out.error = error.message();
    return out;
  }
  if (!lookup.MayOpen(real)) {
    out.error = kOutsideLinkWords;
    return out;
  }
  out.ok = ReadOpened(real, out);
  if (!out.ok) out.bytes.clear();
  return out;
}
