// Temporary file, close, rename: the commit of an output file.
#include "tools/mli/atomic_output.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "tools/mli/process.h"

AtomicOutput::~AtomicOutput() {
  Abandon();
}

bool AtomicOutput::Open(const std::string& target, std::string& error) {
  Abandon();
  target_ = target;
  const std::filesystem::path path(target);
  const std::filesystem::path folder = path.parent_path();
  // A dot name, so that a listing of the folder does not show it as an output.
  // Appended piece by piece: GCC 12 at -O3 misreports `"." + std::string`.
  std::string name = ".";
  name += path.filename().string();
  name += '.';
  const std::string prefix = (folder / name).string();
  errno = 0;
  stream_ = CreateUniqueFile(prefix, temporary_);
  if (stream_ == nullptr) {
    error = std::strerror(errno != 0 ? errno : EIO);
    return false;
  }
  return true;
}

bool AtomicOutput::Commit(std::string& error) {
  if (stream_ == nullptr) {
    error = "no output open";
    return false;
  }
  errno = 0;
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  if (!closed) {
    error = std::strerror(errno != 0 ? errno : EIO);
    Abandon();
    return false;
  }
  std::error_code failure;
  std::filesystem::rename(temporary_, target_, failure);
  if (failure) {
    error = failure.message();
    Abandon();
    return false;
  }
  temporary_.clear();
  return true;
}

void AtomicOutput::Abandon() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  if (!temporary_.empty()) {
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
    temporary_.clear();
  }
}
