// Running a command over its inputs: order, outputs, workers, progress and
// the summary.
#include "tools/mli/batch.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <system_error>

#include "output/output_file.h"
#include "tools/mli/commands.h"
#include "tools/mli/json_values.h"
#include "tools/mli/output_plan.h"
#include "tools/mli/process.h"
#include "tools/mli/progress_line.h"

namespace fs = std::filesystem;

namespace {

// The exit code once a file, an input argument, the output plan or standard output has failed; a
// wrong call ends with kExitUsage instead.
constexpr int kExitFailed = 1;
// A run of more files than this shows its progress at once.
constexpr std::size_t kProgressAfterFiles = 100;
// About what starting a pool of workers costs on a loaded machine.
constexpr auto kWorkHereFirst = std::chrono::milliseconds(20);

// Filled as each result is told. Either flag stops the run, but they end differently: outputFailed
// makes the exit code kExitFailed, while readerGone alone still ends in success.
struct Totals {
  std::size_t files = 0;
  uint64_t materials = 0;
  std::size_t failedFiles = 0;
  bool outputFailed = false;
  bool readerGone = false;  // stdout's reader stopped early: end quietly
};

std::string Plural(uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

// `skipped`: files of the folders given that are no chunk files.
void TellSummary(const Totals& totals, const char* failedWord, std::size_t skipped) {
  // Goes to stderr, so that standard output holds nothing but the command's output and reports.
  std::cerr << "mli: " << Plural(totals.files, "file", "files") << " read, "
            << Plural(totals.materials, "material", "materials") << ", "
            << Plural(totals.failedFiles, "file", "files") << " with " << failedWord;
  if (skipped > 0)
    std::cerr << ", " << Plural(skipped, "file", "files") << " skipped as no chunk files";
  std::cerr << '\n';
}

FileResult Failure(const Input& input, const std::string& what) {
  FileResult result;
  result.failed = true;
  result.messages = "mli: " + PrintableText(input.name) + ": " + what + '\n';
  return result;
}

// Makes the file's report, now that it is known whether its output was kept.
FileResult& Settle(FileResult& result, bool written) {
  // The report is made this late because it depends on whether the output was kept. A command that
  // discards its output gets false even when the writing itself went well. Clearing the callback
  // afterwards means a second call leaves the text as it is.
  if (result.report) result.reportText = result.report(written && !result.discardOutput);
  result.report = nullptr;
  return result;
}

// Runs one input into its -o file, by the output rule.
FileResult RunToFile(const FileCommand& command, const FileJob& job, const std::string& target) {
  OutputFile file;
  std::string error;
  const std::string shown = PrintableText(target);
  // A target that cannot be opened fails the input before the command runs, so the command does no
  // work for it.
  if (!file.Open(target, error)) return Failure(job.input, "cannot write " + shown + ": " + error);
  FileResult result;
  {
    // The block ends the buffer's life before Commit is reached. The explicit Flush is what
    // reveals a write error while the output can still be left uncommitted.
    OutputBuffer out(file.Stream());
    result = command.run(job, out);
    if (!out.Flush()) {
      result.failed = true;
      result.messages += "mli: cannot write " + shown + ": " + std::strerror(out.Error()) + '\n';
      return Settle(result, false);
    }
  }
  if (result.discardOutput) return Settle(result, false);
  if (!file.Commit(error)) {
    result.failed = true;
    result.messages += "mli: cannot write " + shown + ": " + error + '\n';
    return Settle(result, false);
  }
  return Settle(result, true);
}

// A worker's result travels as text: the counts on the first line, then
// the report's size, then the report and the messages.
std::string ResultText(const FileResult& result) {
  // With 12 materials, no failure and the 3-byte report "ok\n", the text is "12 0 3\nok\n"
  // followed by the messages. The size is needed because report and messages may both contain
  // newlines, so no separator could tell them apart.
  std::string text = std::to_string(result.materials) + (result.failed ? " 1 " : " 0 ") +
                     std::to_string(result.reportText.size()) + '\n';
  return text + result.reportText + result.messages;
}

// The inverse of ResultText. A worker that did not run, or whose text does not parse, becomes a
// failed file with a message of its own, so the file still counts in the totals.
FileResult ResultOf(const WorkerOutput& output) {
  FileResult result;
  unsigned long long materials = 0;
  int failed = 1;
  unsigned long long reportSize = 0;
  const std::size_t end = output.result.find('\n');
  // The order matters: the newline must be known to exist before `end` is used in the subtraction.
  // For "12 0 3\nok\n", end is 6 and the size 10, which leaves 3 bytes: a report size of 3 passes
  // and 4 is refused.
  if (!output.ran || end == std::string::npos ||
      std::sscanf(output.result.c_str(), "%llu %d %llu", &materials, &failed, &reportSize) != 3 ||
      reportSize > output.result.size() - end - 1) {
    result.failed = true;
    result.messages = "mli: a worker process ended without a result\n";
    return result;
  }
  result.materials = materials;
  result.failed = failed != 0;
  // Within the text, as checked above.
  const auto size = static_cast<std::size_t>(reportSize);
  result.reportText = output.result.substr(end + 1, size);
  // With no messages the start equals the text's size, which substr accepts and answers with an
  // empty string.
  result.messages = output.result.substr(end + 1 + size);
  return result;
}

// Takes the inputs in two stages, first in this process and then, with -j, in workers. RunOne does
// the work on either side; Tell is where both stages meet, so counting, reports, messages and
// progress stay in this process. The options and the command are held by reference and must
// outlive the runner.
class Runner {
 public:
  Runner(const BatchOptions& options, const FileCommand& command, std::vector<Input> inputs,
         OutputPlan plan, bool several)
      : options_(options),
        command_(command),
        inputs_(std::move(inputs)),
        plan_(std::move(plan)),
        several_(several),
        progress_(inputs_.size(), kProgressAfterFiles, !options.quiet) {}

  Totals Run() {
    // With -j, the files done within kWorkHereFirst are read here before
    // any worker starts: a pool costs more to start than many light files
    // take, and a longer run barely notices the wait.
    const bool pool = options_.jobs > 1 && inputs_.size() > 1;
    // The clock is looked at between files only, so a long file begun before the limit is still
    // finished here.
    const auto until = std::chrono::steady_clock::now() + kWorkHereFirst;
    std::size_t here = 0;
    while (here < inputs_.size() && Continue() &&
           (!pool || std::chrono::steady_clock::now() < until)) {
      Tell(RunOne(here++, stdout));
    }
    if (pool && here < inputs_.size() && Continue()) {
      // The workers count from 0, so `here` is added back: with 4 of 10 inputs already done, 6 are
      // handed over and worker item 0 is input 4.
      RunInWorkers(
          inputs_.size() - here, options_.jobs,
          [this, here](std::size_t i, std::FILE* output) {
            return ResultText(RunOne(here + i, output));
          },
          [this](std::size_t, const WorkerOutput& output) { return Deliver(output); });
    }
    stdout_.Flush();
    if (stdout_.Failed()) NoteOutputFailure();
    progress_.Clear();
    return totals_;
  }

 private:
  bool Continue() const { return !totals_.readerGone && !totals_.outputFailed; }

  // In this process, or in a worker with `stream` the worker's output file.
  FileResult RunOne(std::size_t index, std::FILE* stream) {
    // With a target per input nothing goes to `stream`, so this branch is the same here and in a
    // worker.
    if (!plan_.ToStdout()) {
      const std::string target = plan_.TargetFor(inputs_[index]);
      return RunToFile(command_, FileJob{inputs_[index], several_, target}, target);
    }
    const FileJob job{inputs_[index], several_};
    // Here the command writes into the shared stdout_ buffer, which Tell flushes. Any other stream
    // gets a buffer of its own that must be flushed before returning.
    if (stream == stdout) {
      FileResult result = command_.run(job, stdout_);
      return Settle(result, true);
    }
    OutputBuffer out(stream);
    FileResult result = command_.run(job, out);
    // Replaces the whole result, including the command's own counts and messages, since its output
    // is incomplete.
    if (!out.Flush()) result = Failure(job.input, "cannot keep the output of a worker");
    return Settle(result, true);
  }

  // Copies a worker's output before telling its result, the same order as for a file read here.
  // The part in `rest`, if there is one, follows `bytes` and is copied in pieces of 64 KiB, so its
  // size does not matter for memory. The return value says whether the run should go on.
  bool Deliver(const WorkerOutput& output) {
    stdout_.Write(output.bytes);
    char buffer[64 * 1024];
    for (std::size_t got;
         output.rest != nullptr && (got = std::fread(buffer, 1, sizeof buffer, output.rest)) > 0;) {
      stdout_.Write(std::string_view(buffer, got));
    }
    Tell(ResultOf(output));
    return Continue();
  }

  // The file's output first, then what went wrong with it.
  void Tell(const FileResult& result) {
    ++totals_.files;
    totals_.materials += result.materials;
    if (result.failed) ++totals_.failedFiles;
    stdout_.Write(result.reportText);
    // Flushed before the messages are printed, so that on a terminal they appear after the output
    // they belong to.
    stdout_.Flush();
    if (stdout_.Failed()) NoteOutputFailure();
    if (!result.messages.empty()) {
      // The progress display is cleared first, or the message would run into it.
      progress_.Clear();
      // The one way to stderr: whatever a file's texts hold, the terminal obeys none of it.
      std::cerr << PrintableLines(result.messages) << std::flush;
    }
    progress_.Show(totals_.files);
  }

  // May be called again for the same failure, by Tell and then at the end of Run, so the message
  // is printed only the first time. A reader that closed the pipe, as `head` does, gets no message
  // at all.
  void NoteOutputFailure() {
    if (IsBrokenPipe(stdout_.Error())) {
      totals_.readerGone = true;
      return;
    }
    if (!totals_.outputFailed) {
      progress_.Clear();
      std::cerr << "mli: cannot write output: " << std::strerror(stdout_.Error()) << '\n';
    }
    totals_.outputFailed = true;
  }

  const BatchOptions& options_;
  const FileCommand& command_;
  std::vector<Input> inputs_;
  OutputPlan plan_;
  bool several_;
  ProgressLine progress_;
  OutputBuffer stdout_{stdout};
  Totals totals_;
};

// A "-" is standard input even if a folder has that name. A path that cannot be examined counts as
// no folder here instead of throwing.
bool AnyFolder(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    std::error_code ignored;
    if (arg != "-" && fs::is_directory(arg, ignored)) return true;
  }
  return false;
}

}  // namespace

// The parser keeps references to the fields of `options` and fills them when it parses, so
// `options` must still exist then.
void AddBatchOptions(CLI::App& command, BatchOptions& options) {
  command.add_option("FILE", options.inputs,
                     "Files and folders to read; - is standard input, as is no FILE when standard "
                     "input is not a terminal");
  command.add_flag("-r,--recursive", options.recursive,
                   "Descend into the subfolders of a folder given");
  command.add_option("-o,--output", options.output,
                     "Output file for one input (- for standard output); for several, or a path "
                     "ending in /, a folder that receives one output per input, named after it");
  // The value 1 is accepted but starts no pool, as Run asks for more than one job.
  command.add_option("-j,--jobs", options.jobs, "Read files in a pool of N worker processes")
      ->check(CLI::Range(1, 256));
  command.add_flag("-q,--quiet", options.quiet, "No summary line and no progress");
  // Each --ext takes one value, so in `--ext mli folder` the folder is still read as a FILE.
  command
      .add_option("--ext", options.extensions,
                  "A folder gives only its chunk files whose name ends in EXT, such as mli "
                  "(repeatable; any case); without it, every chunk file")
      ->allow_extra_args(false);
}

int RunBatch(const BatchOptions& options, const FileCommand& command) {
  // Done before anything is written: NoteOutputFailure can end the run quietly only if a closed
  // pipe comes back as a write error.
  IgnoreBrokenPipe();
  std::vector<std::string> args = options.inputs;
  if (args.empty()) {
    if (IsTerminal(stdin)) {
      std::cerr << "mli: FILE is required (or the input on standard input)\n";
      return kExitUsage;
    }
    args.push_back("-");
  }
  std::vector<std::string> problems;
  FolderChoice choice{options.extensions};
  std::vector<Input> inputs = ExpandInputs(args, options.recursive, problems, &choice);
  // A bad argument does not stop the others from being read, but it does make the exit code
  // kExitFailed at the end.
  for (const std::string& problem : problems) std::cerr << PrintableText(problem) << '\n';
  // Asked of the arguments, not of the expanded inputs: a folder holding a single file must still
  // count as a folder for the plan and the summary.
  const bool folders = AnyFolder(args);
  OutputPlan plan;
  const OutputRules rules{command.outputExtension, command.acceptedExtensions, command.binaryOutput,
                          command.filesByDefault};
  std::string planProblem;
  bool usage = false;
  if (!plan.Make(options.output, inputs, folders, rules, planProblem, usage)) {
    plan.RemoveEmptyFolders();
    std::cerr << "mli: " << planProblem << '\n';  // its names are made printable already
    return usage ? kExitUsage : kExitFailed;
  }
  // Taken now because `inputs` is moved into the runner on the next line. The plan is copied
  // instead, as it is needed again after the run.
  const std::size_t count = inputs.size();
  Runner runner(options, command, std::move(inputs), plan, count > 1);
  const Totals totals = runner.Run();
  plan.RemoveEmptyFolders();
  // With the reader gone the summary is left out, and only files or arguments that failed before
  // that make the exit code a failure.
  if (totals.readerGone)
    return totals.failedFiles > 0 || !problems.empty() ? kExitFailed : kExitSuccess;
  // One file given by name ends without a summary unless the command asks for it; a folder gets
  // one even if it yielded a single file.
  if (!options.quiet && (count > 1 || folders || command.alwaysSummary))
    TellSummary(totals, command.failedFilesWord, choice.skipped);
  const bool failed = totals.failedFiles > 0 || totals.outputFailed || !problems.empty();
  return failed ? kExitFailed : kExitSuccess;
}
