// Unique names for files moved aside. POSIX creates the name with mkstemp and
// then renames over it; Windows has no mkstemp, but its rename refuses an
// existing target, so trying candidate names with rename is exclusive there.
#include "toolkit/temp_name.h"

#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#include <cerrno>
#include <ctime>
#else
#include <stdlib.h>
#include <unistd.h>
#endif

namespace {

// Writes the directory part and the suffix into out; false when they do not
// fit with the terminating NUL.
bool ComposePath(const char* dir, std::size_t dirLength, const char* suffix, char* out,
                 std::size_t capacity) {
  const std::size_t suffixLength = std::strlen(suffix);
  if (capacity == 0 || dirLength > capacity - 1 || suffixLength > capacity - 1 - dirLength) {
    return false;
  }
  std::memcpy(out, dir, dirLength);
  std::memcpy(out + dirLength, suffix, suffixLength + 1);
  return true;
}

}  // namespace

#if defined(_WIN32)

namespace {

// Enough tries to get past names that happen to be taken; a name that keeps
// failing for another reason (no access to the folder) ends the loop.
constexpr int kNameAttempts = 64;

}  // namespace

bool RenameToUniqueName(const char* oldPath, std::size_t dirLength, char* out,
                        std::size_t capacity) {
  static unsigned counter = 0;
  const auto seed = static_cast<unsigned>(std::time(nullptr)) ^
                    static_cast<unsigned>(reinterpret_cast<std::size_t>(&counter));
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "mli%08x.tmp", seed + 0x9E3779B9u * ++counter);
    if (!ComposePath(oldPath, dirLength, suffix, out, capacity)) return false;
    if (std::rename(oldPath, out) == 0) return true;
    if (errno != EEXIST && errno != EACCES) return false;
  }
  return false;
}

#else

bool RenameToUniqueName(const char* oldPath, std::size_t dirLength, char* out,
                        std::size_t capacity) {
  if (!ComposePath(oldPath, dirLength, "XXXXXX", out, capacity)) return false;
  const int descriptor = ::mkstemp(out);
  if (descriptor < 0) return false;
  ::close(descriptor);
  if (std::rename(oldPath, out) == 0) return true;
  std::remove(out);
  return false;
}

#endif
