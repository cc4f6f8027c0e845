// The many-files framework every reading command runs on: the arguments are
// expanded into inputs (inputs.h), each input is processed on its own (one
// bad file costs only itself), in worker processes with -j, and the outputs
// come out in argument order, on stdout or into files with -o by the one
// output rule (output/output_file.h), the paths planned by output_plan.h.
// A one-line summary on stderr ends a run of several files.
//
// How a command plugs in:
//   1. Register the shared options on its subcommand:
//        auto batch = std::make_shared<BatchOptions>();
//        AddBatchOptions(*command, *batch);       // FILE..., -r, -o, -j, -q
//   2. Write the per-file function. It reads job.input (open it with
//      ReadyInput, which handles standard input, pipes and foreign files),
//      writes the file's whole output to `out` (a JSON document through a
//      JsonWriter with job.Layout(), text, or binary bytes such as a PNG),
//      and returns a FileResult: the materials it read, whether the file
//      had errors, and the stderr lines to tell (diagnostics.h formats them).
//      It must not write to stdout or stderr itself: with -j it runs in a
//      worker process whose output is collected and told in order.
//   3. In the subcommand's callback:
//        exitCode = RunBatch(*batch, FileCommand{".gltf", RunOneFile});
//      The extension names each output in the -o folder after its input.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "tools/mli/inputs.h"
#include "writer/json_writer.h"
#include "writer/output_buffer.h"

struct BatchOptions {
  std::vector<std::string> inputs;
  bool recursive = false;
  std::string output;  // -o: the output file for one input, a folder for several, - for stdout
  int jobs = 1;
  bool quiet = false;
  std::vector<std::string> extensions;  // --ext: a folder gives only files with these
};

// FILE..., -r, -o PATH, -j N, -q, --ext EXT.
void AddBatchOptions(CLI::App& command, BatchOptions& options);

struct FileJob {
  const Input& input;
  bool several;  // more than one input: documents on stdout are JSON Lines
  // The -o file this input's output goes to; empty for stdout. For a
  // command whose output has companion files (a .gltf's buffer and images).
  std::string target = {};
  JsonWriter::Layout Layout() const {
    return several ? JsonWriter::Layout::kCompact : JsonWriter::Layout::kPretty;
  }
};

struct FileResult {
  uint64_t materials = 0;
  bool failed = false;         // the file had errors: the run exits 1
  std::string messages;        // stderr lines, told after the file's output
  bool discardOutput = false;  // nothing worth keeping was written (no -o file is made)
  // A document for stdout when the output goes to files (export, preview
  // --json), told after the file in argument order; made once it is known
  // whether the output was kept.
  std::function<std::string(bool written)> report = {};
  std::string reportText = {};
};

using FileFunction = std::function<FileResult(const FileJob& job, OutputBuffer& out)>;

struct FileCommand {
  std::string outputExtension;  // ".json", ".txt", ".gltf", ".png"
  FileFunction run;
  bool alwaysSummary = false;                // the summary even for one file (mli check)
  const char* failedFilesWord = "problems";  // "N files with problems" in the summary
  // The output's own rules (output_plan.h): extensions a named file may
  // have (empty: any), binary data that no terminal gets, and files in
  // the current folder when -o is not given.
  std::vector<std::string> acceptedExtensions = {};
  bool binaryOutput = false;
  bool filesByDefault = false;
};

// Exit status: 0 when every file was read cleanly, 1 otherwise or when the
// output could not be written, 2 for an output that cannot be planned
// (output_plan.h) or no input at all. With no FILE, standard input is the
// input unless it is a terminal.
int RunBatch(const BatchOptions& options, const FileCommand& command);
