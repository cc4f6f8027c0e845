// The output rule: temporaries, renames, writing through, followed links.
#include "output/output_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "output/temporaries.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// The longest file name most file systems take.
constexpr std::size_t kLongestName = 255;
constexpr int kNameAttempts = 100;
// More links than this in a chain is a loop, as the system's own limit.
constexpr int kLinkLimit = 40;

std::string RandomPart() {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  std::string part;
  for (int i = 0; i < 10; ++i) part += kLetters[random() % (sizeof kLetters - 1)];
  return part;
}

// A dot name, so that a listing of the folder does not show it as an
// output; a short one when the target's own name leaves no room.
std::string TemporaryStem(const std::string& fileName) {
  const std::size_t room = 2 + 10;
  if (fileName.size() + room > kLongestName) return ".mli.";
  std::string stem = ".";
  stem += fileName;
  stem += '.';
  return stem;
}

// The steps of a chain of symbolic links from `path`, each as a path.
template <class Step>
void FollowLinks(const std::string& path, Step step) {
  fs::path current(path);
  for (int i = 0; i < kLinkLimit && step(current); ++i) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(current, error))) return;
    const fs::path next = fs::read_symlink(current, error);
    if (error) return;
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
}

// /dev/stdout and its kind name an open descriptor through the system's
// own links, whose targets are no paths ("pipe:[...]"). The descriptor's
// number, or -1 for any other path.
int DescriptorNamed(const std::string& path) {
  int number = -1;
  FollowLinks(path, [&number](const fs::path& step) {
    const std::string text = step.string();
    for (const char* prefix : {"/proc/self/fd/", "/dev/fd/"}) {
      const std::size_t length = std::strlen(prefix);
      if (text.compare(0, length, prefix) != 0) continue;
      const std::string digits = text.substr(length);
      if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos &&
          digits.size() < 9) {
        number = std::stoi(digits);
      }
    }
    return number < 0;
  });
  return number;
}

bool NamesADescriptor(const std::string& path) {
  return DescriptorNamed(path) >= 0;
}

#if defined(_WIN32)

std::FILE* CreateExclusive(const std::string& path) {
  return std::fopen(path.c_str(), "wbx");
}
}  // namespace

// Windows: every output is replaced by the temporary.
bool IsWrittenThrough(const std::string&) {
  return false;
}

namespace {

std::FILE* OpenThrough(const std::string&) {
  return nullptr;
}
unsigned ModeFor(const std::string&) {
  return 0;
}
bool SetMode(std::FILE*, unsigned) {
  return true;
}

#else

std::FILE* CreateExclusive(const std::string& path) {
  // O_EXCL also refuses a symbolic link planted at the name.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) close(fd);
  return file;
}

}  // namespace

bool IsWrittenThrough(const std::string& target) {
  struct stat status {};
  if (lstat(target.c_str(), &status) != 0) return false;
  if (S_ISLNK(status.st_mode)) return NamesADescriptor(target);
  return !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

namespace {

// A named descriptor is written through a copy of it, so that its offset
// and append mode stay as its owner (the shell) set them up.
std::FILE* OpenThrough(const std::string& target) {
  const int named = DescriptorNamed(target);
  const int fd = named >= 0 ? dup(named) : open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) close(fd);
  return file;
}

mode_t Umask() {
  // Read once: asking changes it for a moment, which threads must not see.
  static const mode_t mask = [] {
    const mode_t old = umask(0077);
    umask(old);
    return old;
  }();
  return mask;
}

unsigned ModeFor(const std::string& target) {
  struct stat status {};
  if (lstat(target.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
    return status.st_mode & 0777;
  }
  return 0666 & ~Umask();
}

bool SetMode(std::FILE* file, unsigned mode) {
  return fchmod(fileno(file), static_cast<mode_t>(mode)) == 0;
}

#endif

std::string Reason(int error) {
  return std::strerror(error != 0 ? error : EIO);
}

}  // namespace

std::FILE* CreateTemporaryFile(const std::string& folder, const std::string& stem,
                               std::string& path) {
  const fs::path base = folder.empty() ? fs::path(".") : fs::path(folder);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string candidate = (base / (stem + RandomPart())).string();
    const SignalsHeld held;
    // Listed before it is made: a worker killed outright (no signal to
    // hold off) between the two then leaves a name, not a file.
    if (!ListTemporary(candidate)) {
      errno = ENAMETOOLONG;
      return nullptr;
    }
    errno = 0;
    std::FILE* file = CreateExclusive(candidate);
    if (file == nullptr) {
      const int failure = errno;
      UnlistTemporary(candidate);
      if (failure == EEXIST) continue;
      errno = failure;
      return nullptr;
    }
    path = candidate;
    return file;
  }
  errno = EEXIST;
  return nullptr;
}

void RemoveTemporaryFile(const std::string& path) {
  const SignalsHeld held;
  std::remove(path.c_str());
  UnlistTemporary(path);
}

OutputFile::~OutputFile() {
  Abandon();
}

bool OutputFile::Open(const std::string& target, std::string& error, bool seeks) {
  Abandon();
  target_ = target;
  errno = 0;
  copyThrough_ = false;
  if (IsWrittenThrough(target)) {
    copyThrough_ = seeks;
    stream_ = seeks ? std::tmpfile() : OpenThrough(target);
  } else {
    mode_ = ModeFor(target);
    const fs::path path(target);
    stream_ = CreateTemporaryFile(path.parent_path().string(),
                                  TemporaryStem(path.filename().string()), temporary_);
  }
  if (stream_ == nullptr) error = Reason(errno);
  return stream_ != nullptr;
}

bool OutputFile::Commit(std::string& error) {
  if (stream_ == nullptr) {
    error = "no output open";
    return false;
  }
  errno = 0;
  if (copyThrough_) return CopyThrough(error);
  bool done = std::fflush(stream_) == 0 && (temporary_.empty() || SetMode(stream_, mode_));
  done = std::fclose(stream_) == 0 && done;
  stream_ = nullptr;
  if (!done) {
    error = Reason(errno);
    Abandon();
    return false;
  }
  if (temporary_.empty()) return true;
  std::error_code failure;
  {
    const SignalsHeld held;
    fs::rename(temporary_, target_, failure);
    if (!failure) UnlistTemporary(temporary_);
  }
  if (failure) {
    error = failure.message();
    Abandon();
    return false;
  }
  temporary_.clear();
  return true;
}

bool OutputFile::CopyThrough(std::string& error) {
  std::FILE* target = OpenThrough(target_);
  bool done =
      target != nullptr && std::fflush(stream_) == 0 && std::fseek(stream_, 0, SEEK_SET) == 0;
  char buffer[64 * 1024];
  for (std::size_t got; done && (got = std::fread(buffer, 1, sizeof buffer, stream_)) > 0;) {
    done = std::fwrite(buffer, 1, got, target) == got;
  }
  done = done && std::ferror(stream_) == 0;
  if (target != nullptr) done = std::fclose(target) == 0 && done;
  if (!done) error = Reason(errno);
  std::fclose(stream_);
  stream_ = nullptr;
  return done;
}

void OutputFile::Abandon() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  if (!temporary_.empty()) RemoveTemporaryFile(temporary_);
  temporary_.clear();
}

bool WriteOutputFile(const std::string& target, std::string_view bytes, std::string& error) {
  OutputFile file;
  if (!file.Open(target, error)) return false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) != bytes.size()) {
    error = Reason(errno);
    return false;
  }
  return file.Commit(error);
}

bool WriteOutputBytes(const std::string& target, const std::vector<uint8_t>& bytes,
                      std::string& error) {
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (WriteOutputFile(target, view, error)) return true;
  error = "cannot write " + target + ": " + error;
  return false;
}

std::string FollowNamedLinks(const std::string& path) {
  if (NamesADescriptor(path)) return path;
  std::string last = path;
  FollowLinks(path, [&last](const fs::path& step) {
    last = step.string();
    return true;
  });
  return last;
}

bool IsSameFile(const std::string& first, const std::string& second) {
  std::error_code error;
  return fs::equivalent(first, second, error) && !error;
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
#if defined(_WIN32)
  static_cast<void>(path);
  return std::nullopt;
#else
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
#endif
}
