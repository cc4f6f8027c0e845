// The progress line on stderr, for a run over many files ("mli: 12/340
// files") and within one long file ("mli: lib.mli: 1200 of 3000 materials
// drawn"). On a terminal only: never in a pipe, with -q or in a worker of
// -j, whose stderr is collected. It appears once the work has taken a
// second (a run of many files: at once), is redrawn a few times a second,
// and is wiped when done.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

class ProgressLine {
 public:
  // Over the files of a run, shown at once when there are more than `many`.
  ProgressLine(std::size_t files, std::size_t many, bool enabled);
  // Within `file`; `what`: the work's words after the count ("materials drawn").
  ProgressLine(std::string_view file, std::size_t total, std::string_view what, bool enabled);
  ~ProgressLine() { Clear(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Show(std::size_t done);
  void Clear();

 private:
  std::string label_, between_, after_;  // around the two counts
  std::size_t total_;
  bool enabled_;
  bool atOnce_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point start_, drawn_;
};
