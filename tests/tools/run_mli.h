// Runs the mli executable with arguments and captures its exit status,
// standard output and standard error.
#pragma once

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/chunk_writer.h"

struct MliRun {
  int status = -1;
  std::string out;
  std::string err;
  nlohmann::ordered_json Json() const { return nlohmann::ordered_json::parse(out); }
};

// How the program is fed and read beyond files: the same on every system.
struct Plumbing {
  std::string pipeFrom;        // these bytes reach standard input through a pipe
  std::string stdinFile;       // standard input is this file
  std::size_t readAtMost = 0;  // not 0: the output's reader stops after this many bytes
};

inline Plumbing PipedFrom(const std::string& path) {
  Plumbing plumbing;
  plumbing.pipeFrom = path;
  return plumbing;
}

inline Plumbing InputFrom(const std::string& path) {
  Plumbing plumbing;
  plumbing.stdinFile = path;
  return plumbing;
}

inline Plumbing ReaderStopsAfter(std::size_t bytes) {
  Plumbing plumbing;
  plumbing.readAtMost = bytes;
  return plumbing;
}

inline std::string ShellQuoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out.push_back(c);
    }
  }
  return out + "'";
}

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

#if defined(_WIN32)

// One argument as the C runtime's command-line parser reads it back.
inline std::string CommandLineArgument(const std::string& text) {
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (const char c : text) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    out.push_back(c);
  }
  out.append(backslashes * 2, '\\');
  return out + "\"";
}

inline HANDLE InheritableFile(const std::string& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The program's standard input: NUL, a file, or a pipe that a thread fills
// with a file's bytes (as `cat FILE |` would).
class StandardInput {
 public:
  explicit StandardInput(const Plumbing& plumbing) {
    if (!plumbing.stdinFile.empty()) {
      child_ = InheritableFile(plumbing.stdinFile, GENERIC_READ, OPEN_EXISTING);
    } else if (!plumbing.pipeFrom.empty()) {
      SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
      HANDLE write = nullptr;
      if (CreatePipe(&child_, &write, &inherit, 0)) {
        SetHandleInformation(write, HANDLE_FLAG_INHERIT, 0);
        feeder_ = std::thread([write, bytes = ReadWholeFile(plumbing.pipeFrom)] {
          DWORD written = 0;
          WriteFile(write, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
          CloseHandle(write);
        });
      }
    } else {
      child_ = InheritableFile("NUL", GENERIC_READ, OPEN_EXISTING);
    }
  }
  ~StandardInput() {
    CloseChild();
    if (feeder_.joinable()) feeder_.join();
  }
  StandardInput(const StandardInput&) = delete;
  StandardInput& operator=(const StandardInput&) = delete;
  HANDLE Child() const { return child_; }
  // Once the program has its copy: the pipe ends when the program goes.
  void CloseChild() {
    if (child_ != nullptr && child_ != INVALID_HANDLE_VALUE) CloseHandle(child_);
    child_ = nullptr;
  }

 private:
  HANDLE child_ = nullptr;
  std::thread feeder_;
};

// No shell: the program is started directly with its standard error in a
// file and its output in a file, or in a pipe of which the first
// `readAtMost` bytes are read before the reader stops (as `| head -c N`).
inline MliRun RunCaptured(const std::vector<std::string>& args, const Plumbing& plumbing,
                          const std::string& outPath, const std::string& errPath) {
  std::string line = CommandLineArgument(MLI_EXECUTABLE);
  for (const std::string& arg : args) {
    line += ' ';
    line += CommandLineArgument(arg);
  }
  StandardInput input(plumbing);
  HANDLE outRead = nullptr;
  HANDLE outWrite = INVALID_HANDLE_VALUE;
  if (plumbing.readAtMost > 0) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (CreatePipe(&outRead, &outWrite, &inherit, 0)) {
      SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    }
  } else {
    outWrite = InheritableFile(outPath, GENERIC_WRITE, CREATE_ALWAYS);
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.Child();
  startup.hStdOutput = outWrite;
  startup.hStdError = InheritableFile(errPath, GENERIC_WRITE, CREATE_ALWAYS);
  PROCESS_INFORMATION process{};
  MliRun run;
  const bool started = CreateProcessA(MLI_EXECUTABLE, line.data(), nullptr, nullptr, TRUE, 0,
                                      nullptr, nullptr, &startup, &process);
  input.CloseChild();
  for (HANDLE handle : {outWrite, startup.hStdError}) {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  if (outRead != nullptr) {
    std::string got(plumbing.readAtMost, '\0');
    DWORD total = 0;
    for (DWORD read = 0; started && total < got.size(); total += read) {
      if (!ReadFile(outRead, got.data() + total, static_cast<DWORD>(got.size() - total), &read,
                    nullptr) ||
          read == 0) {
        break;
      }
    }
    CloseHandle(outRead);
    run.out = got.substr(0, total);
  }
  if (started) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    if (GetExitCodeProcess(process.hProcess, &code)) run.status = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  if (outRead == nullptr) run.out = ReadWholeFile(outPath);
  run.err = ReadWholeFile(errPath);
  return run;
}

inline MliRun RunMliWith(const std::vector<std::string>& args, const Plumbing& plumbing) {
  const chunkwriter::TempFile capture({}, "stdout.txt");
  return RunCaptured(args, plumbing, capture.path(), capture.dir() + "/stderr.txt");
}

// There is no POSIX shell there: shell text around the command is refused.
inline MliRun RunMli(const std::vector<std::string>& args, const std::string& before = "",
                     const std::string& after = "") {
  if (!before.empty() || !after.empty()) {
    return MliRun{-1, {}, "shell text around the command needs a POSIX shell"};
  }
  return RunMliWith(args, {});
}

#else

// `before` and `after` are shell text around the command, as in
// RunMli(args, "cat lib.mli |", "| head -c 1"); the status is mli's own.
inline MliRun RunMli(const std::vector<std::string>& args, const std::string& before = "",
                     const std::string& after = "") {
  const chunkwriter::TempFile capture({}, "stdout.txt");
  const std::string outPath = capture.path();
  const std::string errPath = capture.dir() + "/stderr.txt";
  std::string line = before;
  line += ' ';
  line += ShellQuoted(MLI_EXECUTABLE);
  // Appended piece by piece: GCC 12 at -O3 misreports `" " + std::string`.
  for (const std::string& arg : args) {
    line += ' ';
    line += ShellQuoted(arg);
  }
  line += " 2>";
  line += ShellQuoted(errPath);
  if (before.find('|') == std::string::npos) line += " </dev/null";
  line += ' ';
  line += after;
  if (after.find('>') == std::string::npos) {
    line += " >";
    line += ShellQuoted(outPath);
  }
  line +=
      before.find('|') == std::string::npos ? "; exit ${PIPESTATUS[0]}" : "; exit ${PIPESTATUS[1]}";
  const std::string command = "bash -c " + ShellQuoted(line);
  MliRun run;
  const int raw = std::system(command.c_str());
  run.status = (raw != -1 && WIFEXITED(raw)) ? WEXITSTATUS(raw) : -1;
  run.out = ReadWholeFile(outPath);
  run.err = ReadWholeFile(errPath);
  return run;
}

inline MliRun RunMliWith(const std::vector<std::string>& args, const Plumbing& plumbing) {
  std::string before;
  std::string after;
  // Appended piece by piece: GCC 12 at -O2 warns falsely on concatenations
  // of temporaries here (stringop-overflow).
  if (!plumbing.pipeFrom.empty()) {
    before += "cat ";
    before += ShellQuoted(plumbing.pipeFrom);
    before += " |";
  }
  if (!plumbing.stdinFile.empty()) {
    after += "<";
    after += ShellQuoted(plumbing.stdinFile);
  }
  if (plumbing.readAtMost > 0) {
    after += " | head -c ";
    after += std::to_string(plumbing.readAtMost);
  }
  return RunMli(args, before, after);
}

#endif
