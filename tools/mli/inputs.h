// The inputs of a reading command: arguments expanded into files (a folder
// gives its chunk files, every level with -r; `-` is standard input), and
// each input made ready for the toolkit, which reads by path and seeks: a
// pipe, a terminal or a device is read whole first (up to the largest file
// the toolkit can address) into a private temporary file, so that it loads
// with the same results as a file of the same bytes. Before loading, the
// first bytes are checked: a file of another kind is named, a root that is
// none of the three accepted roots or a damaged root header is an error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/mli/diagnostics.h"

struct Input {
  std::string name;  // as given, "-" for standard input; for messages and documents
  std::string path;  // what to open; empty for standard input
  // Output name stem, made from the path as given (no link resolved): the
  // file name, or the path below the folder given; "stdin" for standard input.
  std::string relative;
};

// Which files of a folder are taken: every chunk file, known by its first
// bytes (a library, scene or project root), whatever its name; with
// extensions, only those whose name ends in one of them (any case).
struct FolderChoice {
  std::vector<std::string> extensions;  // ".mli" or "mli"; empty: any name
  std::size_t skipped = 0;              // set: files that are no chunk files
};

// Arguments in order; a folder's files sorted by path. `problems` gets a
// line for an argument that gives nothing (a folder without chunk files).
std::vector<Input> ExpandInputs(const std::vector<std::string>& args, bool recursive,
                                std::vector<std::string>& problems, FolderChoice* choice = nullptr);
// Whether the file starts as a chunk file of one of the three roots does.
bool StartsAsChunkFile(const std::string& path);
// `text` in lower case (ASCII letters only).
std::string LowerCase(std::string text);
// Whether `path` ends in one of `extensions` (with or without their dot, in
// any case); true when there are none.
bool HasExtension(const std::filesystem::path& path, const std::vector<std::string>& extensions);

// Names every input after its path below the folder that holds them all,
// as given: for inputs whose file names alone would collide.
void NameBelowCommonBase(std::vector<Input>& inputs);

// An input ready to be opened by path. Removes its temporary copy, if any.
class ReadyInput {
 public:
  ReadyInput() = default;
  ~ReadyInput();
  ReadyInput(const ReadyInput&) = delete;
  ReadyInput& operator=(const ReadyInput&) = delete;

  const std::string& Path() const { return path_; }
  uint64_t Size() const { return size_; }
  uint32_t RootTag() const { return rootTag_; }
  uint32_t RootLength() const { return rootLength_; }

  // Makes the input ready; on failure, the reason as an error record.
  std::optional<Diagnostic> Prepare(const Input& input);

 private:
  std::optional<Diagnostic> CheckHeader();
  std::optional<Diagnostic> CheckBytes(const unsigned char* bytes, std::size_t count);

  std::string path_;
  std::string temporary_;
  uint64_t size_ = 0;
  uint32_t rootTag_ = 0;
  uint32_t rootLength_ = 0;
};

// "a PNG image" for a file starting with the PNG signature; empty when the
// bytes say nothing.
std::string RecognisedKind(const unsigned char* bytes, std::size_t count);
