// An output file written atomically: the bytes go to a temporary file in the
// target's folder, renamed over the target only when everything was
// written, so a failed or interrupted run never leaves half a file.
#pragma once

#include <cstdio>
#include <string>

class AtomicOutput {
 public:
  AtomicOutput() = default;
  ~AtomicOutput();  // abandons the temporary file unless committed
  AtomicOutput(const AtomicOutput&) = delete;
  AtomicOutput& operator=(const AtomicOutput&) = delete;

  // Opens the temporary file beside `target`; false with `error` set to the
  // system's reason.
  bool Open(const std::string& target, std::string& error);
  std::FILE* Stream() const { return stream_; }
  // Closes and renames into place; false with `error` set when that failed
  // (the temporary file is then removed).
  bool Commit(std::string& error);
  void Abandon();

 private:
  std::string target_;
  std::string temporary_;
  std::FILE* stream_ = nullptr;
};
