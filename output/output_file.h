// The one rule by which every file the tools write reaches its place:
// listings, documents, sheets, a .glb, a .gltf and its companions, pages.
//   - A new path or an existing regular file: the bytes go to a temporary
//     beside it (created exclusively, private, under an unpredictable name),
//     renamed over the target only when everything was written, so a failed
//     or interrupted run never leaves half a file. The result has the mode
//     a redirection would give it: the existing file's, or 0666 less the
//     umask for a new one.
//   - An existing file that is not a regular one (a device, a FIFO, a
//     socket): opened and written through, as a shell redirection does.
//   - A symbolic link at the target is replaced like a file; only a path
//     the user named is followed first (FollowNamedLinks), so that a link
//     planted in an output folder never sends bytes elsewhere.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();  // abandons the temporary file unless committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens the temporary beside `target`, or the target itself when it is
  // written through; false with `error` set to the system's reason. A
  // writer that seeks (`seeks`) writes a target that cannot seek through
  // an anonymous file, copied to it whole by Commit.
  bool Open(const std::string& target, std::string& error, bool seeks = false);
  std::FILE* Stream() const { return stream_; }
  // Closes and renames into place; false with `error` set when that failed
  // (the temporary file is then removed).
  bool Commit(std::string& error);
  void Abandon();

 private:
  bool CopyThrough(std::string& error);

  std::string target_;
  std::string temporary_;  // empty when written through
  std::FILE* stream_ = nullptr;
  bool copyThrough_ = false;  // stream_ is anonymous, copied to the target
  unsigned mode_ = 0;
};

// Writes `bytes` to `target` by the rule above; false with the reason.
bool WriteOutputFile(const std::string& target, std::string_view bytes, std::string& error);
// The same for a file of bytes; the reason then names the target ("cannot
// write TARGET: ...").
bool WriteOutputBytes(const std::string& target, const std::vector<uint8_t>& bytes,
                      std::string& error);

// A new, private (0600) file in `folder`, named `stem` and a random part,
// listed as a temporary (temporaries.h) until RemoveTemporaryFile; null
// with errno set on failure.
std::FILE* CreateTemporaryFile(const std::string& folder, const std::string& stem,
                               std::string& path);
void RemoveTemporaryFile(const std::string& path);

// Whether `target` is written through rather than replaced: an existing
// device, FIFO or socket, or a name of an open descriptor (/dev/stdout),
// whatever that descriptor is open on. The one rule of the opening above,
// and of whether an output name must carry the command's extension.
bool IsWrittenThrough(const std::string& target);

// `path` with the symbolic links it names followed, a link to nothing yet
// included, so that a link the user named is written through to its target.
std::string FollowNamedLinks(const std::string& path);

// True when both paths exist and are one file (the same device and inode,
// whatever the spelling, hard links included).
bool IsSameFile(const std::string& first, const std::string& second);

// A file's device and inode, to find one among many; none on systems that
// have no such numbers (IsSameFile then compares two paths).
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  auto operator<=>(const FileIdentity&) const = default;
};
std::optional<FileIdentity> IdentityOf(const std::string& path);
