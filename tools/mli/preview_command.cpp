// `mli preview FILE... -o SHEET.png|FOLDER [--size PX] [--columns N]
//  [--maps DIR] [--select CHOICE] [--one-sheet] [--threads N]` and
// `mli preview FILE --html DIR`: swatches of what the host received from
// the import, on the many-files framework: a PNG sheet per input (named
// after it in the -o folder when there are several), one sheet for all
// with --one-sheet, or a static library page.
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "preview/html_page.h"
#include "preview/sheet.h"
#include "textures/texture_image.h"
#include "tools/mli/atomic_output.h"
#include "tools/mli/batch.h"
#include "tools/mli/commands.h"
#include "tools/mli/inputs.h"
#include "tools/mli/json_values.h"
#include "tools/mli/library_reader.h"
#include "tools/mli/plugin_path.h"
#include "tools/mli/preview_library.h"

namespace {

namespace fs = std::filesystem;

struct PreviewOptions {
  std::string html;
  int size = 128;
  int columns = 0;
  std::vector<std::string> maps;
  SelectOptions select;
  bool oneSheet = false;
  unsigned threads = 0;
  std::string plugin;
};

struct PreviewSettings {
  const PluginModule& module;
  PreviewRequest request;
  SheetOptions sheet;
  // Set when the libraries are gathered for one sheet or one page instead
  // of a sheet per input.
  std::vector<SheetSection>* gathered = nullptr;
};

std::string Line(const std::string& file, const std::string& text) {
  return "mli: " + PrintableText(file) + ": " + text + '\n';
}

std::vector<Warning> AsWarnings(const std::vector<std::string>& texts) {
  std::vector<Warning> out;
  for (const std::string& text : texts) out.push_back({"PREVIEW", text, {}, {}});
  return out;
}

// The sheet as PNG bytes, or why there is none.
std::string SheetPng(const std::vector<SheetSection>& sections, const SheetOptions& options,
                     std::vector<uint8_t>& png) {
  const std::string tooLarge = SheetSizeError(LayOutSheet(sections, options));
  if (!tooLarge.empty()) return tooLarge;
  const Image sheet = RenderSheet(sections, options);
  png = EncodePng(sheet.pixels.data(), sheet.width, sheet.height);
  return png.empty() ? "the sheet could not be encoded" : "";
}

FileResult PreviewOneFile(const FileJob& job, OutputBuffer& out, const PreviewSettings& settings) {
  FileResult result;
  result.discardOutput = true;
  ReadyInput ready;
  if (std::optional<Diagnostic> problem = ready.Prepare(job.input)) {
    result.failed = true;
    AppendErrorLines(result.messages, job.input.name, {*problem});
    return result;
  }
  const fs::path beside =
      job.input.path.empty() ? fs::current_path() / "-" : fs::path(job.input.path);
  PreviewedLibrary library =
      PreviewLibrary(settings.module, ready.Path(), beside, settings.request);
  const LibraryReadResult read = ReadLibrary(ready.Path(), ready.Size(), LibraryVisitor{});
  result.failed = !read.errors.empty() || !library.delivered;
  AppendErrorLines(result.messages, job.input.name, read.errors);
  AppendWarningLines(result.messages, job.input.name, read.warnings);
  AppendWarningLines(result.messages, job.input.name, AsWarnings(library.warnings));
  if (!library.delivered) {
    result.messages += Line(job.input.name, library.error);
    return result;
  }
  result.materials = library.materials.size();
  result.messages +=
      SelectionLines(library.selection, job.input.name, result.materials, read.count, true);
  if (!library.selection.Unmatched().empty()) result.failed = true;
  if (!library.selection.Everything() && library.materials.empty()) return result;
  SheetSection section{fs::path(job.input.name).filename().string(), std::move(library.materials)};
  if (settings.gathered != nullptr) {
    settings.gathered->push_back(std::move(section));
    return result;
  }
  std::vector<uint8_t> png;
  if (const std::string error = SheetPng({section}, settings.sheet, png); !error.empty()) {
    result.failed = true;
    result.messages += Line(job.input.name, error);
    return result;
  }
  out.Write(std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
  result.discardOutput = false;
  return result;
}

bool WriteAtomically(const fs::path& target, std::string_view bytes) {
  AtomicOutput file;
  std::string error;
  bool ok = file.Open(target.string(), error);
  if (ok && std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) != bytes.size()) {
    error = "the disk took only part of it";
    ok = false;
  }
  ok = ok && file.Commit(error);
  if (!ok)
    std::cerr << "mli: cannot write " << PrintableText(target.string()) << ": " << error << '\n';
  return ok;
}

std::string_view Bytes(const std::vector<uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool WritePage(const SheetSection& library, const PreviewSettings& settings, const fs::path& dir) {
  std::error_code error;
  fs::create_directories(dir, error);
  if (error) {
    std::cerr << "mli: cannot make the folder " << PrintableText(dir.string()) << ": "
              << error.message() << '\n';
    return false;
  }
  const std::vector<Image> swatches =
      RenderSwatches(library.materials, settings.sheet.swatchSize, settings.sheet.threads);
  for (std::size_t i = 0; i < swatches.size(); ++i) {
    const Image& s = swatches[i];
    if (!WriteAtomically(dir / SwatchImageName(i),
                         Bytes(EncodePng(s.pixels.data(), s.width, s.height))))
      return false;
  }
  return WriteAtomically(dir / "index.html", LibraryPageHtml(library.heading, library.materials,
                                                             settings.sheet.swatchSize));
}

bool WriteOneSheet(const std::vector<SheetSection>& sections, const PreviewSettings& settings,
                   const std::string& target) {
  std::vector<uint8_t> png;
  if (const std::string error = SheetPng(sections, settings.sheet, png); !error.empty()) {
    std::cerr << "mli: " << PrintableText(target) << ": " << error << '\n';
    return false;
  }
  return WriteAtomically(target, Bytes(png));
}

std::string UsageProblem(const BatchOptions& batch, const PreviewOptions& options) {
  if (options.size < kMinSwatchSize || options.size > kMaxSwatchSize) {
    return "--size " + std::to_string(options.size) + " is outside " +
           std::to_string(kMinSwatchSize) + " to " + std::to_string(kMaxSwatchSize) + " pixels";
  }
  if (batch.output.empty() == options.html.empty()) {
    return "give either -o (a PNG file, or a folder for several inputs) or --html DIR";
  }
  if (!options.html.empty() && batch.inputs.size() != 1) return "--html takes one library";
  if ((options.oneSheet || !options.html.empty()) && batch.jobs > 1) {
    return "--one-sheet and --html gather every library in this process; leave out -j";
  }
  if (options.columns < 0) return "--columns must be positive";
  return "";
}

int RunPreviewCommand(const BatchOptions& batch, const PreviewOptions& options) {
  if (const std::string problem = UsageProblem(batch, options); !problem.empty()) {
    std::cerr << "mli: preview: " << problem << '\n';
    return kExitUsage;
  }
  std::string error;
  const std::unique_ptr<PluginModule> module =
      PluginModule::Load(options.plugin.empty() ? DefaultPluginPath() : options.plugin, error);
  if (module == nullptr) {
    std::cerr << "mli: " << error << '\n';
    return kExitReadFailed;
  }
  PreviewSettings settings{*module,
                           {{options.maps.begin(), options.maps.end()}, options.select},
                           {options.size, options.columns, options.threads}};
  const bool gather = options.oneSheet || !options.html.empty();
  std::vector<SheetSection> gathered;
  if (gather) settings.gathered = &gathered;
  const FileCommand command{".png", [&settings](const FileJob& job, OutputBuffer& out) {
                              return PreviewOneFile(job, out, settings);
                            }};
  BatchOptions run = batch;
  if (gather) run.output.clear();  // nothing per input: the whole goes out below
  int status = RunBatch(run, command);
  if (!gather) return status;
  bool written = false;
  if (!options.html.empty()) {
    written = gathered.size() == 1 && WritePage(gathered.front(), settings, options.html);
  } else {
    written = !gathered.empty() && WriteOneSheet(gathered, settings, batch.output);
  }
  return written ? status : kExitReadFailed;
}

}  // namespace

void AddPreviewCommand(CLI::App& app, int& exitCode) {
  CLI::App* command = app.add_subcommand(
      "preview", "Draw each material the host received on a lit sphere: PNG sheets or a page");
  auto batch = std::make_shared<BatchOptions>();
  auto options = std::make_shared<PreviewOptions>();
  AddBatchOptions(*command, *batch);
  command->get_option("-o")->description(
      "The sheet (PNG) for one input; for several, a folder that receives NAME.png for each, or "
      "with --one-sheet the one sheet");
  command->add_option("--html", options->html,
                      "Write a library page (index.html and the swatch images) into this folder");
  command->add_option("--size", options->size, "Swatch size in pixels (16 to 1024, default 128)");
  command->add_option("--columns", options->columns, "Swatches per row (default: from the count)");
  AddMapsOption(*command, options->maps);
  AddSelectOption(*command, options->select);
  command->add_flag("--one-sheet", options->oneSheet,
                    "One sheet for every file, a heading per file");
  command->add_option("--threads", options->threads, "Rendering threads (default: all)");
  command->add_option("--plugin", options->plugin,
                      "Plug-in module to load (default: the one beside mli)");
  command->callback(
      [&exitCode, batch, options] { exitCode = RunPreviewCommand(*batch, *options); });
}
