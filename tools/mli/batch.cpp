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

#include "tools/mli/atomic_output.h"
#include "tools/mli/json_values.h"
#include "tools/mli/process.h"

namespace fs = std::filesystem;

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitFailed = 1;
constexpr std::size_t kProgressAfterFiles = 100;
constexpr auto kProgressAfterTime = std::chrono::seconds(1);
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);

// Where each input's output goes.
struct OutputPlan {
  bool toStdout = true;
  bool folder = false;
  fs::path path;  // the file, or the folder
  std::string extension;

  std::string TargetFor(const Input& input) const {
    if (!folder) return path.string();
    fs::path name = input.relative;
    name.replace_extension(extension);
    return (path / name).string();
  }
};

// A progress line on a terminal, for runs of many files or long runs.
class Progress {
 public:
  Progress(std::size_t total, bool enabled)
      : total_(total),
        enabled_(enabled && IsTerminal(stderr)),
        start_(std::chrono::steady_clock::now()) {}
  ~Progress() { Clear(); }

  void Show(std::size_t done) {
    if (!enabled_) return;
    const bool long_run = total_ > kProgressAfterFiles ||
                          std::chrono::steady_clock::now() - start_ > kProgressAfterTime;
    if (!long_run) return;
    // A few redraws a second are enough to read, and cost the terminal little.
    const auto now = std::chrono::steady_clock::now();
    if (shown_ && done < total_ && now - drawn_ < kRedrawEvery) return;
    drawn_ = now;
    std::cerr << "\rmli: " << done << '/' << total_ << " files" << std::flush;
    shown_ = true;
  }
  void Clear() {
    if (!shown_) return;
    std::cerr << "\r\033[K" << std::flush;
    shown_ = false;
  }

 private:
  std::size_t total_;
  bool enabled_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point drawn_;
};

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

void TellSummary(const Totals& totals, const char* failedWord) {
  std::cerr << "mli: " << Plural(totals.files, "file", "files") << " read, "
            << Plural(totals.materials, "material", "materials") << ", "
            << Plural(totals.failedFiles, "file", "files") << " with " << failedWord << '\n';
}

FileResult Failure(const Input& input, const std::string& what) {
  FileResult result;
  result.failed = true;
  result.messages = "mli: " + PrintableText(input.name) + ": " + what + '\n';
  return result;
}

// Runs one input into its -o file, written atomically.
FileResult RunToFile(const FileCommand& command, const FileJob& job, const std::string& target) {
  std::error_code ignored;
  fs::create_directories(fs::path(target).parent_path(), ignored);
  AtomicOutput file;
  std::string error;
  if (!file.Open(target, error)) return Failure(job.input, "cannot write " + target + ": " + error);
  FileResult result;
  {
    OutputBuffer out(file.Stream());
    result = command.run(job, out);
    if (!out.Flush()) {
      result.failed = true;
      result.messages += "mli: cannot write " + target + ": " + std::strerror(out.Error()) + '\n';
      return result;
    }
  }
  if (result.discardOutput) return result;
  if (!file.Commit(error)) {
    result.failed = true;
    result.messages += "mli: cannot write " + target + ": " + error + '\n';
  }
  return result;
}

void WriteResult(std::FILE* stream, const FileResult& result) {
  std::fprintf(stream, "%llu %d\n", static_cast<unsigned long long>(result.materials),
               result.failed ? 1 : 0);
  std::fwrite(result.messages.data(), 1, result.messages.size(), stream);
}

FileResult ReadResult(std::FILE* stream) {
  FileResult result;
  unsigned long long materials = 0;
  int failed = 1;
  if (std::fscanf(stream, "%llu %d", &materials, &failed) != 2) {
    result.failed = true;
    result.messages = "mli: a worker process ended without a result\n";
    return result;
  }
  std::fgetc(stream);  // the newline
  result.materials = materials;
  result.failed = failed != 0;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, stream)) > 0;) {
    result.messages.append(buffer, got);
  }
  return result;
}

class Runner {
 public:
  Runner(const BatchOptions& options, const FileCommand& command, std::vector<Input> inputs,
         OutputPlan plan, bool several)
      : options_(options),
        command_(command),
        inputs_(std::move(inputs)),
        plan_(std::move(plan)),
        several_(several),
        progress_(inputs_.size(), !options.quiet) {}

  Totals Run() {
    if (options_.jobs > 1 && inputs_.size() > 1) {
      RunInWorkers(
          inputs_.size(), options_.jobs,
          [this](std::size_t i, std::FILE* output, std::FILE* result) {
            WriteResult(result, RunOne(i, output));
          },
          [this](std::size_t, std::FILE* output, std::FILE* result) {
            return Deliver(output, result);
          });
    } else {
      for (std::size_t i = 0; i < inputs_.size() && Continue(); ++i) Tell(RunOne(i, stdout));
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
    if (!plan_.toStdout) {
      const std::string target = plan_.TargetFor(inputs_[index]);
      return RunToFile(command_, FileJob{inputs_[index], several_, target}, target);
    }
    const FileJob job{inputs_[index], several_};
    if (stream == stdout) return command_.run(job, stdout_);
    OutputBuffer out(stream);
    FileResult result = command_.run(job, out);
    if (!out.Flush()) result = Failure(job.input, "cannot keep the output of a worker");
    return result;
  }

  bool Deliver(std::FILE* output, std::FILE* result) {
    if (output == nullptr || result == nullptr) {
      FileResult lost;
      lost.failed = true;
      lost.messages = "mli: a worker process could not run\n";
      Tell(lost);
      return Continue();
    }
    char buffer[64 * 1024];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, output)) > 0;) {
      stdout_.Write(std::string_view(buffer, got));
    }
    Tell(ReadResult(result));
    return Continue();
  }

  // The file's output first, then what went wrong with it.
  void Tell(const FileResult& result) {
    ++totals_.files;
    totals_.materials += result.materials;
    if (result.failed) ++totals_.failedFiles;
    stdout_.Flush();
    if (stdout_.Failed()) NoteOutputFailure();
    if (!result.messages.empty()) {
      progress_.Clear();
      // The one way to stderr: whatever a file's texts hold, the terminal obeys none of it.
      std::cerr << PrintableLines(result.messages) << std::flush;
    }
    progress_.Show(totals_.files);
  }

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
  Progress progress_;
  OutputBuffer stdout_{stdout};
  Totals totals_;
};

bool AnyFolder(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    std::error_code ignored;
    if (arg != "-" && fs::is_directory(arg, ignored)) return true;
  }
  return false;
}

}  // namespace

void AddBatchOptions(CLI::App& command, BatchOptions& options) {
  command.add_option("FILE", options.inputs, "Files and folders to read; - is standard input")
      ->required();
  command.add_flag("-r,--recursive", options.recursive,
                   "Descend into the subfolders of a folder given");
  command.add_option("-o,--output", options.output,
                     "Output file for one input; for several, a folder that receives one output "
                     "per input, named after it");
  command.add_option("-j,--jobs", options.jobs, "Read files in N worker processes")
      ->check(CLI::Range(1, 256));
  command.add_flag("-q,--quiet", options.quiet, "No summary line and no progress");
}

void AddMapsOption(CLI::App& command, std::vector<std::string>& folders) {
  command
      .add_option("--maps", folders,
                  "A folder searched for texture files after the input's own (repeatable)")
      ->allow_extra_args(false);
}

int RunBatch(const BatchOptions& options, const FileCommand& command) {
  IgnoreBrokenPipe();
  std::vector<std::string> problems;
  std::vector<Input> inputs = ExpandInputs(options.inputs, options.recursive, problems);
  for (const std::string& problem : problems) std::cerr << PrintableText(problem) << '\n';
  const bool folders = AnyFolder(options.inputs);
  OutputPlan plan;
  plan.extension = command.outputExtension;
  if (!options.output.empty()) {
    plan.toStdout = false;
    plan.folder = inputs.size() > 1 || folders;
    plan.path = options.output;
    std::error_code error;
    if (plan.folder) fs::create_directories(plan.path, error);
    if (error) {
      std::cerr << "mli: cannot make the folder " << PrintableText(options.output) << ": "
                << error.message() << '\n';
      return kExitFailed;
    }
  }
  const std::size_t count = inputs.size();
  Runner runner(options, command, std::move(inputs), plan, count > 1);
  const Totals totals = runner.Run();
  if (totals.readerGone)
    return totals.failedFiles > 0 || !problems.empty() ? kExitFailed : kExitSuccess;
  if (!options.quiet && (count > 1 || folders || command.alwaysSummary))
    TellSummary(totals, command.failedFilesWord);
  const bool failed = totals.failedFiles > 0 || totals.outputFailed || !problems.empty();
  return failed ? kExitFailed : kExitSuccess;
}
