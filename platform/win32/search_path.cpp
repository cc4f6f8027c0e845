// SearchPathA over the real file system: the one directory given, or else
// the current directory and then the directories of PATH.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/win32/standin.h"

namespace fs = std::filesystem;

namespace {

// PATH entries are separated by ':' on the systems this stand-in runs on.
constexpr char kPathSeparator = ':';

// A given path is the only directory searched, even before looking at the current directory or
// PATH. Otherwise the order of the list decides which file wins.
std::vector<fs::path> SearchDirectories(LPCSTR path) {
  std::error_code error;
  if (path != nullptr) return {fs::path(path)};
  std::vector<fs::path> directories;
  fs::path current = fs::current_path(error);
  if (!error) directories.push_back(current);
  const char* variable = std::getenv("PATH");
  std::string list = variable != nullptr ? variable : "";
  std::size_t start = 0;
  // Empty entries are skipped: "/bin::/usr" gives "/bin", nothing for start 5, then "/usr", and
  // start 11 passes the size of 10 and ends the loop.
  while (start <= list.size()) {
    std::size_t end = list.find(kPathSeparator, start);
    if (end == std::string::npos) end = list.size();
    if (end > start) directories.emplace_back(list.substr(start, end - start));
    start = end + 1;
  }
  return directories;
}

// The extension is appended as given, so it must bring its own dot: "guide" with ".hlp" becomes
// "guide.hlp", while "guide.txt" is kept.
std::string Candidate(LPCSTR fileName, LPCSTR extension) {
  std::string name = fileName;
  const fs::path asPath(name);
  if (extension != nullptr && !asPath.has_extension()) name += extension;
  return name;
}

// With an error code the check does not throw on a failed lookup; such a candidate simply counts
// as no file.
bool IsFile(const fs::path& candidate) {
  std::error_code error;
  return fs::is_regular_file(candidate, error);
}

// The two results differ by the terminator. For "/a/b.hlp" a buffer of 8 gets 9 and stays
// unwritten, while a buffer of 9 gets 8 and `filePart` points at offset 3. A result below
// `bufferLength` therefore means the path was copied.
DWORD Answer(const std::string& found, DWORD bufferLength, LPSTR buffer, LPSTR* filePart) {
  const std::size_t needed = found.size() + 1;
  // The system answers a short buffer with the size that would have fitted.
  if (buffer == nullptr || needed > bufferLength) return static_cast<DWORD>(needed);
  std::memcpy(buffer, found.c_str(), needed);
  if (filePart != nullptr) {
    const std::size_t slash = found.find_last_of('/');
    *filePart = buffer + (slash == std::string::npos ? 0 : slash + 1);
  }
  return static_cast<DWORD>(found.size());
}

}  // namespace

extern "C" {

DWORD WINAPI SearchPathA(LPCSTR path, LPCSTR fileName, LPCSTR extension, DWORD bufferLength,
                         LPSTR buffer, LPSTR* filePart) {
  if (fileName == nullptr || *fileName == '\0') return 0;
  const std::string name = Candidate(fileName, extension);
  std::vector<fs::path> candidates;
  // An absolute name is tried alone; `path` and PATH play no part.
  if (fs::path(name).is_absolute()) {
    candidates.emplace_back(name);
  } else {
    for (const fs::path& directory : SearchDirectories(path))
      candidates.push_back(directory / name);
  }
  for (const fs::path& candidate : candidates) {
    if (!IsFile(candidate)) continue;
    std::error_code error;
    const fs::path full = fs::absolute(candidate, error);
    // Normalising works on the text alone: it folds "." and ".." without resolving links. If no
    // absolute form can be made, the candidate is answered as it was built.
    return Answer((error ? candidate : full).lexically_normal().string(), bufferLength, buffer,
                  filePart);
  }
  return 0;
}
}
