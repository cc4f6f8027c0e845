// Expanding arguments into inputs, spooling unseekable ones, and the first
// look at a file's bytes.
#include "tools/mli/inputs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "output/output_file.h"
#include "toolkit/errors.h"
#include "toolkit/tags.h"

namespace fs = std::filesystem;

// Turns command arguments into inputs, then each input into a path the toolkit can open.
// ExpandInputs builds the list, with AddFolder picking a folder's files by name first and by first
// bytes second; NameBelowCommonBase may then rename the finished list. ReadyInput::Prepare takes
// one input, checks its header and spools whatever is not a regular file. Both stages judge bytes
// through CheckChunkHeader. A folder's failures become lines in `problems`, while an input's
// failure comes back from Prepare as a Diagnostic.
std::string LowerCase(std::string text) {
  // The lambda takes an unsigned char because std::tolower is undefined for negative values, which
  // a plain char above 0x7F may have.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Only the part from the last dot counts: `set.old.MLI` has the extension `.MLI`, so it matches
// "mli" as well as ".mli".
bool HasExtension(const fs::path& path, const std::vector<std::string>& extensions) {
  if (extensions.empty()) return true;
  const std::string extension = LowerCase(path.extension().string());
  return std::any_of(extensions.begin(), extensions.end(), [&](const std::string& wanted) {
    const std::string dotted = wanted.empty() || wanted[0] != '.' ? "." + wanted : wanted;
    return extension == LowerCase(dotted);
  });
}

namespace {

// File offsets of the toolkit are signed 32-bit.
constexpr uint64_t kLargestInput = 0x7FFFFFFF;
// A two-byte tag followed by a four-byte length.
constexpr std::size_t kHeaderSize = 6;
// Covers the header and the longest signature in RecognisedKind (PNG's 8 bytes), and leaves
// LooksLikeText some bytes to judge by.
constexpr std::size_t kSniffSize = 16;

// The three roots the toolkit accepts.
bool IsAcceptedRoot(uint32_t tag) {
  return tag == MATERIAL_LIBRARY_ROOT || tag == SCENE_FILE_ROOT || tag == PROJECT_FILE_ROOT;
}

std::string NoneFound(const std::string& arg, const std::vector<std::string>& extensions) {
  std::string text = "mli: " + arg + ": no chunk files (library, scene or project files)";
  if (!extensions.empty()) {
    text += " with the extension";
    for (const std::string& extension : extensions) text += ' ' + extension;
  }
  return text + " in it";
}

// Collects into a local list first, so that sorting touches this folder's files alone and the
// arguments keep their order in `out`.
void AddFolder(const std::string& arg, bool recursive, std::vector<Input>& out,
               std::vector<std::string>& problems, FolderChoice& choice) {
  std::vector<fs::path> files;
  std::error_code error;
  auto take = [&](const fs::directory_entry& entry) {
    std::error_code ignored;
    // The extension is tested before the file is opened, so a file left out by name is not counted
    // in `skipped`. An entry whose status cannot be read counts as not regular.
    if (!entry.is_regular_file(ignored) || !HasExtension(entry.path(), choice.extensions)) return;
    if (StartsAsChunkFile(entry.path().string())) {
      files.push_back(entry.path());
    } else {
      ++choice.skipped;
    }
  };
  if (recursive) {
    // The error_code forms of the constructor and of increment report a failure through `error`
    // instead of throwing, hence no ++ and no range-for.
    for (fs::recursive_directory_iterator
             it(arg, fs::directory_options::skip_permission_denied, error),
         end;
         !error && it != end; it.increment(error)) {
      take(*it);
    }
  } else {
    for (fs::directory_iterator it(arg, error), end; !error && it != end; it.increment(error)) {
      take(*it);
    }
  }
  // A listing that breaks off midway gives this line and still delivers the files found before it.
  if (error) problems.push_back("mli: " + arg + ": " + error.message());
  // Directory iterators give entries in no specified order; sorting makes runs repeatable.
  std::sort(files.begin(), files.end());
  if (files.empty() && !error) problems.push_back(NoneFound(arg, choice.extensions));
  // Named lexically below the folder given: a symbolic link in it must not
  // send an output out of -o's folder.
  for (const fs::path& file : files) {
    // For the folder `lib`, the file `lib/a/b.mli` gets the relative name `a/b.mli`.
    out.push_back({file.string(), file.string(), file.lexically_relative(arg).string()});
  }
}

Diagnostic ToolError(int32_t code, std::string message) {
  Diagnostic error;
  error.code = code;
  error.message = std::move(message);
  error.fromToolkit = false;
  return error;
}

// Little-endian, whatever the host's byte order: bytes 34 12 give 0x1234.
uint16_t Word(const unsigned char* bytes) {
  return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}
uint32_t Long(const unsigned char* bytes) {
  // Each byte is widened before its shift; as an int, a top byte of 0x80 or more would not fit
  // after a shift by 24.
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// The size test must come first, as `bytes` may hold fewer than the prefix. Prefixes are given as
// C strings, so they cannot contain a NUL.
bool StartsWith(const unsigned char* bytes, std::size_t count, std::string_view prefix) {
  return count >= prefix.size() && std::memcmp(bytes, prefix.data(), prefix.size()) == 0;
}

// Bytes from 0x80 up pass, so UTF-8 and Latin-1 count as text. A root header with a length below
// 16 MiB does not: its sixth byte, the top one of the length, is 0.
bool LooksLikeText(const unsigned char* bytes, std::size_t count) {
  if (count == 0) return false;
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char c = bytes[i];
    if (c < 0x20 && c != '\n' && c != '\r' && c != '\t') return false;
  }
  return true;
}

// The first bytes of a file, as many as it has up to kSniffSize; none when
// it cannot be opened (errno tells why).
std::optional<std::size_t> ReadFirstBytes(const std::string& path,
                                          unsigned char (&bytes)[kSniffSize]) {
  // Cleared so that a caller can tell an fopen that set no reason; CheckHeader then reports EIO.
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  const std::size_t count = std::fread(bytes, 1, kSniffSize, file);
  std::fclose(file);
  return count;
}

struct ChunkHeader {
  uint32_t tag = 0;     // set once it is an accepted root
  uint32_t length = 0;  // set once the header is whole
};

// The one check of a file's first bytes: an accepted root with a whole
// header whose length holds at least that header.
std::optional<Diagnostic> CheckChunkHeader(const unsigned char* bytes, std::size_t count,
                                           ChunkHeader& header) {
  if (count == 0) return ToolError(ERR_WRONG_DATABASE, "empty file, not a chunk file");
  const uint32_t tag = count >= 2 ? Word(bytes) : 0;
  if (!IsAcceptedRoot(tag)) {
    // Asked only once the root is refused, so a text that begins with an accepted tag gets past
    // this point; StartsAsChunkFile makes that test itself.
    const std::string kind = RecognisedKind(bytes, count);
    return ToolError(ERR_WRONG_DATABASE,
                     kind.empty() ? "not a chunk file (no library, scene or project root)"
                                  : "not a chunk file (looks like " + kind + ")");
  }
  // Stored before the length checks, so the root of a file with a damaged header is still known.
  header.tag = tag;
  if (count < kHeaderSize) {
    return ToolError(ERR_INVALID_CHUNK, "damaged root header: the file ends after " +
                                            std::to_string(count) + " bytes");
  }
  header.length = Long(bytes + 2);
  // The length includes the header itself: 6 is a root with no content, 5 is damage. It is not
  // compared with the file's size here.
  if (header.length < kHeaderSize) {
    return ToolError(ERR_INVALID_CHUNK,
                     "damaged root header: length " + std::to_string(header.length));
  }
  return std::nullopt;
}

// Copies the stream whole into a new private temporary file.
std::optional<Diagnostic> Spool(std::FILE* in, const unsigned char* head, std::size_t headSize,
                                std::string& temporary, uint64_t& size) {
  std::error_code ignored;
  const fs::path folder = fs::temp_directory_path(ignored);
  std::FILE* out = CreateTemporaryFile(folder.string(), "mli-input-", temporary);
  if (out == nullptr) {
    return ToolError(ERR_OPENING_FILE,
                     std::string("cannot make a temporary copy: ") + std::strerror(errno));
  }
  static char buffer[64 * 1024];
  // The head has already been taken from a stream that may not rewind, so it is counted and
  // written before the rest.
  size = headSize;
  bool written = std::fwrite(head, 1, headSize, out) == headSize;
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) {
    size += got;
    // Leaves before writing the piece that crosses the limit; `size` stays above it, which is how
    // the test after the loop knows.
    if (size > kLargestInput) break;
    written = written && std::fwrite(buffer, 1, got, out) == got;
  }
  // fread returns 0 at the end and on an error alike; only ferror tells them apart.
  const bool readFailed = std::ferror(in) != 0;
  // fclose comes first in the condition so that it runs even after a failed write; it also
  // flushes, so a full disk may show only here.
  written = std::fclose(out) == 0 && written;
  if (size > kLargestInput) {
    return ToolError(ERR_READING_FILE, "input larger than " + std::to_string(kLargestInput) +
                                           " bytes, the largest file that can be read");
  }
  if (readFailed) return ToolError(ERR_READING_FILE, std::strerror(errno));
  if (!written) {
    return ToolError(ERR_READING_FILE,
                     std::string("cannot make a temporary copy: ") + std::strerror(errno));
  }
  return std::nullopt;
}

}  // namespace

// Two passes, since the common folder is known only after every path has been seen. `a/x.mli` and
// `b/x.mli` keep those names, while a single file is left with just its file name.
void NameBelowCommonBase(std::vector<Input>& inputs) {
  std::error_code ignored;
  const fs::path here = fs::current_path(ignored);
  std::vector<fs::path> full;
  std::optional<fs::path> base;
  for (const Input& input : inputs) {
    if (input.path.empty()) continue;
    // An absolute input path replaces `here` in the join. Normalising is purely textual, so links
    // stay unresolved.
    fs::path path = (here / input.path).lexically_normal();
    fs::path folder = path.parent_path();
    if (!base) {
      base = folder;
    } else {
      fs::path common;
      // Compares whole components, not characters: `/lib1` and `/lib10` share only `/`.
      for (auto a = base->begin(), b = folder.begin();
           a != base->end() && b != folder.end() && *a == *b; ++a, ++b)
        common /= *a;
      base = common;
    }
    full.push_back(std::move(path));
  }
  std::size_t next = 0;
  for (Input& input : inputs) {
    // Standard input has no entry in `full`, so `next` must not advance for it; both passes skip
    // the same inputs.
    if (input.path.empty()) {
      input.relative = "stdin";
      continue;
    }
    input.relative = full[next++].lexically_relative(*base).string();
  }
}

std::vector<Input> ExpandInputs(const std::vector<std::string>& args, bool recursive,
                                std::vector<std::string>& problems, FolderChoice* choice) {
  FolderChoice any;
  FolderChoice& chosen = choice != nullptr ? *choice : any;
  std::vector<Input> inputs;
  for (const std::string& arg : args) {
    std::error_code error;
    // A path that does not exist is no directory either, so it goes on as a plain input and its
    // error is told by Prepare.
    if (arg != "-" && fs::is_directory(arg, error)) {
      AddFolder(arg, recursive, inputs, problems, chosen);
    } else if (arg == "-") {
      inputs.push_back({arg, "", "stdin"});
    } else {
      inputs.push_back({arg, arg, fs::path(arg).filename().string()});
    }
  }
  return inputs;
}

// A root tag, a length that holds at least its header (the check of
// ReadyInput, below), and nothing that says the file is another kind: a
// damaged file is taken (and its damage told), a text that starts with "MM"
// is not.
bool StartsAsChunkFile(const std::string& path) {
  unsigned char bytes[kSniffSize];
  const std::optional<std::size_t> count = ReadFirstBytes(path, bytes);
  if (!count) return true;  // taken, so that the reason it cannot be read is told
  ChunkHeader ignored;
  return !CheckChunkHeader(bytes, *count, ignored) && RecognisedKind(bytes, *count).empty();
}

// Signatures are tried before the text test, because a GIF's is printable and could pass for text.
std::string RecognisedKind(const unsigned char* bytes, std::size_t count) {
  if (StartsWith(bytes, count, "\x89PNG\r\n\x1a\n")) return "a PNG image";
  if (StartsWith(bytes, count, "\xFF\xD8\xFF")) return "a JPEG image";
  if (StartsWith(bytes, count, "GIF87a") || StartsWith(bytes, count, "GIF89a")) {
    return "a GIF image";
  }
  if (StartsWith(bytes, count, "PK\x03\x04") || StartsWith(bytes, count, "PK\x05\x06")) {
    return "a ZIP archive";
  }
  if (StartsWith(bytes, count, "\xEF\xBB\xBF") || LooksLikeText(bytes, count)) return "text";
  return "";
}

ReadyInput::~ReadyInput() {
  // Only a spooled copy is ever named in `temporary_`; a regular file's path goes to `path_` alone
  // and is never removed.
  if (!temporary_.empty()) RemoveTemporaryFile(temporary_);
}

// A regular file is used where it lies, with its size checked before its bytes; anything else
// except a directory is checked by its head and then copied by Spool.
std::optional<Diagnostic> ReadyInput::Prepare(const Input& input) {
  std::error_code error;
  const bool regular = !input.path.empty() && fs::is_regular_file(input.path, error);
  if (regular) {
    path_ = input.path;
    const uintmax_t size = fs::file_size(input.path, error);
    if (error) return ToolError(ERR_OPENING_FILE, error.message());
    size_ = size;
    if (size_ > kLargestInput) {
      return ToolError(ERR_READING_FILE, "larger than " + std::to_string(kLargestInput) +
                                             " bytes, the largest file that can be read");
    }
    return CheckHeader();
  }
  // Tested apart because some systems let fopen open a directory and fail only at the read.
  if (!input.path.empty() && fs::is_directory(input.path, error)) {
    return ToolError(ERR_OPENING_FILE, std::strerror(EISDIR));
  }
  errno = 0;
  std::FILE* in = input.path.empty() ? stdin : std::fopen(input.path.c_str(), "rb");
  if (in == nullptr) return ToolError(ERR_OPENING_FILE, std::strerror(errno != 0 ? errno : EIO));
  // The header first, so that an endless device of another kind is refused
  // at once rather than read up to the size limit.
  unsigned char head[kSniffSize] = {};
  // fread waits for all 16 bytes or the end, so a pipe that delivers in small pieces still gives a
  // whole head.
  const std::size_t headSize = std::fread(head, 1, sizeof head, in);
  std::optional<Diagnostic> failure = CheckBytes(head, headSize);
  if (!failure) failure = Spool(in, head, headSize, temporary_, size_);
  // Standard input belongs to the process, so only a stream opened here is closed.
  if (in != stdin) std::fclose(in);
  path_ = temporary_;
  return failure;
}

std::optional<Diagnostic> ReadyInput::CheckHeader() {
  unsigned char bytes[kSniffSize] = {};
  const std::optional<std::size_t> count = ReadFirstBytes(path_, bytes);
  if (!count) return ToolError(ERR_OPENING_FILE, std::strerror(errno != 0 ? errno : EIO));
  return CheckBytes(bytes, *count);
}

std::optional<Diagnostic> ReadyInput::CheckBytes(const unsigned char* bytes, std::size_t count) {
  ChunkHeader header;
  std::optional<Diagnostic> problem = CheckChunkHeader(bytes, count, header);
  // Copied even when there is a problem; a field the check did not reach is 0.
  rootTag_ = header.tag;
  rootLength_ = header.length;
  return problem;
}
