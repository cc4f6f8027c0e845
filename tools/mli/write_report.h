// What the commands that write a library (build, repair, merge, extract)
// tell about a run: the problems found in each input, with where they are,
// what was lost (repair), and what was written. As lines on stderr for
// people, or as one mli-write/1 document on stdout with --json.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct WriteProblem {
  bool error = true;  // false: a warning
  std::string file;   // the input, as given; empty for the run as a whole
  std::string where;  // a path into a document, "line 12", "material 3"
  std::string message;
};

// A material (or part of one) that an input held and the output does not.
struct LostPart {
  std::string file;
  std::optional<uint32_t> material;  // none: a part of the file beyond its entries
  std::string name;
  std::vector<std::string> fields;  // empty: the whole entry
  std::string message;
};

struct WriteInput {
  std::string file;
  uint64_t materials = 0;  // taken from it into the output
};

struct WriteReport {
  std::string command;
  std::string output;
  bool written = false;
  uint64_t materials = 0;
  std::vector<WriteInput> inputs;
  std::vector<WriteProblem> problems;
  std::vector<LostPart> lost;

  bool HasErrors() const;
};

// Prints the report (stdout with `json`, else stderr; a quiet run tells
// only errors) and gives the exit status: 0 when the output was written and
// nothing was lost.
int FinishWriteReport(const WriteReport& report, bool json, bool quiet);
