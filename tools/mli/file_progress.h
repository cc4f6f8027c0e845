// Progress within one long file ("mli: lib.mli: 1,200 of 3,000 materials
// drawn"), on a terminal only: never in a pipe, with -q or in a worker of
// -j, whose stderr is collected. It appears once the file has taken a
// second, is redrawn a few times a second, and is wiped when done.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

class FileProgress {
 public:
  // `what`: the work's words after the count ("materials drawn").
  FileProgress(std::string_view file, std::size_t total, std::string_view what, bool enabled);
  ~FileProgress();
  FileProgress(const FileProgress&) = delete;
  FileProgress& operator=(const FileProgress&) = delete;

  void Show(std::size_t done);

 private:
  std::string file_, what_;
  std::size_t total_;
  bool enabled_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point start_, drawn_;
};
