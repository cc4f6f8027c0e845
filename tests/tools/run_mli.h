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
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/chunk_writer.h"

struct MliRun {
  int status = -1;
  std::string out;
  std::string err;
  nlohmann::ordered_json Json() const { return nlohmann::ordered_json::parse(out); }
};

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

// No shell: the program is started directly with its output in the files.
inline int RunCaptured(const std::vector<std::string>& args, const std::string& outPath,
                       const std::string& errPath) {
  std::string line = CommandLineArgument(MLI_EXECUTABLE);
  for (const std::string& arg : args) {
    line += ' ';
    line += CommandLineArgument(arg);
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = InheritableFile("NUL", GENERIC_READ, OPEN_EXISTING);
  startup.hStdOutput = InheritableFile(outPath, GENERIC_WRITE, CREATE_ALWAYS);
  startup.hStdError = InheritableFile(errPath, GENERIC_WRITE, CREATE_ALWAYS);
  PROCESS_INFORMATION process{};
  int status = -1;
  if (CreateProcessA(MLI_EXECUTABLE, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                     &startup, &process)) {
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    if (GetExitCodeProcess(process.hProcess, &code)) status = static_cast<int>(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  return status;
}

// There is no POSIX shell there: shell text around the command is refused.
inline MliRun RunMli(const std::vector<std::string>& args, const std::string& before = "",
                     const std::string& after = "") {
  MliRun run;
  if (!before.empty() || !after.empty()) {
    run.err = "shell text around the command needs a POSIX shell";
    return run;
  }
  const chunkwriter::TempFile capture({}, "stdout.txt");
  const std::string outPath = capture.path();
  const std::string errPath = capture.dir() + "/stderr.txt";
  run.status = RunCaptured(args, outPath, errPath);
  run.out = ReadWholeFile(outPath);
  run.err = ReadWholeFile(errPath);
  return run;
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

#endif
