// Where each input's output goes, decided once before any work:
//   - `-o -`: standard output (binary data never to a terminal);
//   - `-o FILE` for one input, the link it names followed;
//   - `-o FOLDER` for several inputs, a folder argument, a path ending in a
//     separator or an existing folder: one output per input, named after
//     its file name (for a folder argument, its path below that folder),
//     or where two such names collide, after every input's path below the
//     inputs' common folder; names are made from the paths as given, and
//     always lie inside FOLDER;
//   - no -o: standard output, or for commands that write files (export,
//     preview) a file per input in the current folder, never over an
//     existing one.
// Refused before any work, as usage errors: an extension the command does
// not write, an output that is one of the inputs, two inputs that would
// write one output (also when the names differ only in case).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/mli/inputs.h"

struct OutputRules {
  std::string extension;              // names in a folder: ".json", ".txt", ".gltf", ".png"
  std::vector<std::string> accepted;  // extensions a named file may have; empty: any
  bool binary = false;                // never written to a terminal
  bool filesByDefault = false;        // no -o: files in the current folder
};

class OutputPlan {
 public:
  bool ToStdout() const { return kind_ == Kind::Stdout; }
  // The file the input's output is written to (empty for standard output).
  std::string TargetFor(const Input& input) const;
  // Removes the folders the plan made that are still empty.
  void RemoveEmptyFolders() const;

  // Plans `output` (-o's value, empty when not given) for `inputs` (whose
  // output names it may lengthen); false with `problem` set and `usage`
  // telling whether it is a usage error.
  bool Make(const std::string& output, std::vector<Input>& inputs, bool folderArgs,
            const OutputRules& rules, std::string& problem, bool& usage);

 private:
  enum class Kind { Stdout, File, Folder };
  std::string Collision(const std::vector<Input>& inputs) const;
  bool Check(std::vector<Input>& inputs, std::string& problem, bool& usage);
  bool MakeFolders(const std::vector<Input>& inputs, std::string& problem);
  std::string LinkBelow(const std::filesystem::path& folder) const;
  // No -o: default names in the current folder, which never replace a file.
  bool InCurrentFolder() const { return kind_ == Kind::Folder && folder_.empty(); }

  Kind kind_ = Kind::Stdout;
  std::string file_;
  std::string folder_;
  std::string extension_;
  std::vector<std::string> made_;  // folders made, outermost first
};

// The problem when `target` is one of `args` (files given on the command
// line), or empty.
std::string OutputAmongArgs(const std::string& target, const std::vector<std::string>& args);
// The problem when binary data would go to standard output and that is a
// terminal, or empty.
std::string BinaryToTerminal();
// The problem when `target`'s extension is not one of `accepted`, or empty.
std::string ExtensionProblem(const std::string& target, const std::vector<std::string>& accepted);
