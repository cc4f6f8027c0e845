// What went wrong with a file, and what is worth a warning, in one form for
// every command: the JSON error and warning records of every document, and
// the stderr lines `mli: FILE: what went wrong`, with the toolkit's codes
// on a second line and repeats of one code folded into one line. Warnings
// of one kind fold after the first few into a count, so that a library
// whose every map is missing says so in a dozen lines, not 100,000.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class JsonWriter;
struct WarningText;

struct Diagnostic {
  int32_t code = 0;     // the toolkit's error code
  std::string message;  // the toolkit's text, or the tool's words for what it found itself
  std::optional<uint32_t> offset;    // where reading broke, when known
  std::optional<uint32_t> tag;       // the chunk being read there
  std::optional<uint32_t> material;  // the material entry being read
  bool fromToolkit = true;           // false: the tool's own finding, said in words
};

struct Warning {
  std::string code;  // e.g. "DATA_AFTER_ROOT"
  std::string message;
  std::optional<uint32_t> offset;
  std::optional<uint32_t> size;
};

// "ERR_READING_FILE" for its code.
std::string_view ErrorName(int32_t code);

void WriteErrorRecord(JsonWriter& json, const Diagnostic& error);
void WriteWarningRecord(JsonWriter& json, const Warning& warning);
// `"errors": [...], "warnings": [...]`, members of the open object.
void WriteDiagnostics(JsonWriter& json, const std::vector<Diagnostic>& errors,
                      const std::vector<Warning>& warnings);

// The warning records of export's or preview's warnings: a map file missing
// is "MAP_NOT_FOUND", one refused "MAP_UNUSABLE", any other of `code`.
std::vector<Warning> WarningsOf(const std::vector<WarningText>& warnings, std::string_view code);

// Warnings shown of each kind before the rest of that kind are counted.
constexpr std::size_t kWarningsShownPerKind = 10;

enum class WarningLines {
  kFolded,      // the first few of each kind, then "... and N more ..."
  kCountsOnly,  // one count a kind (-q)
};

// Appends the stderr lines for one file to `out`.
void AppendErrorLines(std::string& out, std::string_view file,
                      const std::vector<Diagnostic>& errors);
void AppendWarningLines(std::string& out, std::string_view file,
                        const std::vector<Warning>& warnings,
                        WarningLines lines = WarningLines::kFolded);
