// Runs the mli executable with arguments and captures its exit status,
// standard output and standard error.
#pragma once

#include <sys/wait.h>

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
