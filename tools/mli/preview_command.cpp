// `mli preview FILE... [-o SHEET.png|FOLDER|-] [--size PX] [--columns N]
//  [--maps DIR] [--select CHOICE] [--one-sheet] [--threads N]` and
// `mli preview FILE... --html DIR`: swatches of what the host received from
// the import, on the many-files framework: a PNG sheet per input (named
// after it in the -o folder when there are several, NAME.png in the
// current folder without -o), one sheet for all with --one-sheet, or a
// static library page with a section per library.
// A sheet's size is weighed before any texture is decoded or swatch drawn.
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "output/output_file.h"
#include "preview/html_page.h"
#include "preview/sheet.h"
#include "tools/mli/batch.h"
#include "tools/mli/commands.h"
#include "tools/mli/inputs.h"
#include "tools/mli/json_values.h"
#include "tools/mli/library_reader.h"
#include "tools/mli/map_options.h"
#include "tools/mli/output_plan.h"
#include "tools/mli/output_report.h"
#include "tools/mli/plugin_path.h"
#include "tools/mli/preview_library.h"
#include "tools/mli/preview_page.h"
#include "tools/mli/process.h"
#include "writer/png_writer.h"

namespace {

namespace fs = std::filesystem;

struct PreviewOptions {
  std::string html;
  int size = 128;
  int columns = 0;
  MapOptions maps;
  SelectOptions select;
  bool oneSheet = false;
  unsigned threads = 0;
  std::string plugin;
  bool json = false;
};

// A library kept for the one sheet of several: its textures are decoded
// only once the whole sheet is known to fit.
struct GatheredLibrary {
  SheetSection section;
  std::string name;  // the input as named
  fs::path beside;
  std::size_t count;  // its swatches, also once a refusal dropped them
};

struct PreviewSettings {
  const PluginModule& module;
  PreviewRequest request;
  SheetOptions sheet;
  WarningLines warningLines = WarningLines::kFolded;
  bool progress = false;  // within a file, on a terminal
  bool json = false;      // an mli-preview/1 document per input on stdout
  // Set when the libraries are gathered for one sheet, or written into one
  // page as they come, instead of a sheet per input.
  std::vector<GatheredLibrary>* gathered = nullptr;
  PageOutput* page = nullptr;
};

std::string Line(const std::string& file, const std::string& text) {
  return "mli: " + PrintableText(file) + ": " + text + '\n';
}

// A view, not a copy: the vector must live as long as the result is used. A temporary passed
// within a call, as in WritePage, lasts until that call has finished.
std::string_view Bytes(const std::vector<uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string HeadingOf(const FileJob& job) {
  return fs::path(job.input.name).filename().string();
}

std::vector<std::size_t> CountsOf(const std::vector<GatheredLibrary>& libraries) {
  std::vector<std::size_t> counts;
  for (const GatheredLibrary& library : libraries) counts.push_back(library.count);
  return counts;
}

// Draws and encodes the sheet of materials whose textures are resolved.
std::string SheetPng(const std::vector<SheetSection>& sections, const SheetOptions& options,
                     std::vector<uint8_t>& png) {
  const Image sheet = RenderSheet(sections, options);
  png = EncodePng(sheet.pixels.data(), sheet.width, sheet.height);
  return png.empty() ? "the sheet could not be encoded" : "";
}

// What the textures of one library came to: warnings for the lines, and
// each map's outcome for --json.
struct TextureFacts {
  std::vector<WarningText> warnings;
  std::vector<MapOutcome> maps;
};

void ResolveAll(std::vector<SwatchMaterial>& materials, const fs::path& beside,
                const PreviewRequest& request, std::vector<WarningText>& warnings,
                std::vector<MapOutcome>* outcomes = nullptr) {
  LibraryTextures textures(beside, request);
  for (SwatchMaterial& material : materials) textures.Resolve(material, warnings, outcomes);
}

// Why the chosen materials would make too large a sheet, or empty; asked
// before any is described.
std::string Admission(const PreviewSettings& settings, std::size_t chosen) {
  if (settings.page != nullptr) return "";
  std::vector<std::size_t> counts;
  if (settings.gathered != nullptr) counts = CountsOf(*settings.gathered);
  counts.push_back(chosen);
  return SheetRefusal(counts, settings.sheet);
}

// The library's own sheet, or its section of the page, or its part of the
// one sheet; false with the reason in `problem` when it could not be made.
bool DrawLibrary(const FileJob& job, const fs::path& beside, const LibraryReadResult& read,
                 const PreviewedLibrary& library, const PreviewSettings& settings,
                 TextureFacts& textures, OutputBuffer& out, std::string& problem) {
  const std::string heading = HeadingOf(job);
  if (settings.gathered != nullptr) {
    // Past the limit nothing more is described; the counts go on, so that
    // the one sheet is refused once, at the end, for all of them.
    std::vector<SwatchMaterial> materials;
    if (library.refusal.empty()) materials = library.DescribeAll();
    settings.gathered->push_back(
        {{heading, std::move(materials)}, job.input.name, beside, library.chosen.size()});
    return true;
  }
  problem = library.refusal;
  if (!problem.empty()) return false;
  if (settings.page != nullptr) {
    LibraryTextures pageTextures(beside, settings.request);
    const std::string unclean =
        read.errors.empty() ? "" : "could not be read cleanly: " + read.errors.front().message;
    return settings.page->AddLibrary(heading, unclean, library, pageTextures, textures.warnings,
                                     settings.progress, problem);
  }
  std::vector<SheetSection> sections{{heading, library.DescribeAll()}};
  ResolveAll(sections.front().materials, beside, settings.request, textures.warnings,
             &textures.maps);
  std::vector<uint8_t> png;
  problem = SheetPng(sections, settings.sheet, png);
  if (!problem.empty()) return false;
  out.Write(Bytes(png));
  return true;
}

// On the page, a library that gave nothing has a section that says why;
// empty, or why that section could not be written.
std::string NoteUnread(const FileJob& job, const PreviewSettings& settings,
                       const std::string& why) {
  std::string error;
  if (settings.page == nullptr || settings.page->AddUnread(HeadingOf(job), why, error)) return "";
  return error;
}

// What --select chose, told; true when it chose nothing, so that nothing is drawn.
bool TellSelection(const FileJob& job, const LibraryReadResult& read,
                   const PreviewedLibrary& library, FileResult& result) {
  result.messages +=
      SelectionLines(library.selection, job.input.name, library.chosen.size(), read.count, true);
  if (!library.selection.Unmatched().empty()) result.failed = true;
  return !library.selection.Everything() && library.chosen.empty();
}

// The --json facts of one library, but for its textures and warnings.
OutputFacts FactsOf(const LibraryReadResult& read, const PreviewedLibrary& library,
                    const std::string& problem, uint64_t drawn) {
  OutputFacts facts;
  facts.materials = drawn;
  facts.materialCount = read.count;
  if (library.delivered && !library.selection.Everything()) facts.selected = library.chosen.size();
  facts.errors = read.errors;
  if (!problem.empty()) facts.errors.push_back(ToolsWords(problem));
  return facts;
}

FileResult PreviewOneFile(const FileJob& job, OutputBuffer& out, const PreviewSettings& settings) {
  FileResult result;
  result.discardOutput = true;
  ReadyInput ready;
  if (std::optional<Diagnostic> problem = ready.Prepare(job.input)) {
    result.failed = true;
    AppendErrorLines(result.messages, job.input.name, {*problem});
    const std::string error = NoteUnread(job, settings, "could not be read: " + problem->message);
    if (!error.empty()) result.messages += Line(job.input.name, error);
    OutputFacts facts;
    facts.errors.push_back(*problem);
    return AttachReport(result, settings.json, kPreviewFormat, job, std::move(facts));
  }
  const fs::path beside =
      job.input.path.empty() ? fs::current_path() / "-" : fs::path(job.input.path);
  PreviewedLibrary library =
      PreviewLibrary(settings.module, ready.Path(), settings.request,
                     [&settings](std::size_t chosen) { return Admission(settings, chosen); });
  const LibraryReadResult read = ReadLibrary(ready.Path(), ready.Size(), LibraryVisitor{});
  result.failed = !read.errors.empty() || !library.delivered;
  AppendErrorLines(result.messages, job.input.name, read.errors);
  std::vector<Warning> warnings = read.warnings;
  std::string problem;
  TextureFacts textures;
  if (!library.delivered) {
    problem = library.error;
    const std::string error = NoteUnread(job, settings, "could not be read: " + problem);
    if (!error.empty()) problem += "; " + error;
  } else if (!TellSelection(job, read, library, result)) {
    result.materials = library.chosen.size();
    const bool drawn = DrawLibrary(job, beside, read, library, settings, textures, out, problem);
    for (Warning& warning : WarningsOf(textures.warnings, "PREVIEW"))
      warnings.push_back(std::move(warning));
    result.failed = result.failed || !drawn;
    result.discardOutput = !drawn || settings.page != nullptr || settings.gathered != nullptr;
  }
  AppendWarningLines(result.messages, job.input.name, warnings, settings.warningLines);
  if (!problem.empty()) result.messages += Line(job.input.name, problem);
  OutputFacts facts = FactsOf(read, library, problem, result.materials);
  facts.maps = std::move(textures.maps);
  facts.warnings = std::move(warnings);
  return AttachReport(result, settings.json, kPreviewFormat, job, std::move(facts));
}

bool WriteAtomically(const fs::path& target, std::string_view bytes) {
  std::string error;
  if (WriteOutputFile(target.string(), bytes, error)) return true;
  std::cerr << "mli: cannot write " << PrintableText(target.string()) << ": " << error << '\n';
  return false;
}

// The one sheet goes to standard output for `-o -`, else by the output rule.
bool WriteSheet(const std::string& target, std::string_view bytes) {
  if (target != "-") return WriteAtomically(FollowNamedLinks(target), bytes);
  OutputBuffer out(stdout);
  out.Write(bytes);
  if (out.Flush()) return true;
  std::cerr << "mli: cannot write output: " << std::strerror(out.Error()) << '\n';
  return false;
}

// The one sheet of every library, once each fitted: textures are decoded
// now, their warnings told per library.
bool WriteOneSheet(std::vector<GatheredLibrary>& libraries, const PreviewSettings& settings,
                   const std::string& target) {
  if (libraries.empty()) return false;
  const std::string refusal = SheetRefusal(CountsOf(libraries), settings.sheet);
  if (!refusal.empty()) {
    std::cerr << "mli: " << PrintableText(target) << ": " << refusal << '\n';
    return false;
  }
  std::vector<SheetSection> sections;
  for (GatheredLibrary& library : libraries) {
    std::vector<WarningText> texts;
    ResolveAll(library.section.materials, library.beside, settings.request, texts);
    std::string lines;
    AppendWarningLines(lines, library.name, WarningsOf(texts, "PREVIEW"), settings.warningLines);
    std::cerr << lines;
    sections.push_back(std::move(library.section));
  }
  std::vector<uint8_t> png;
  if (const std::string error = SheetPng(sections, settings.sheet, png); !error.empty()) {
    std::cerr << "mli: " << PrintableText(target) << ": " << error << '\n';
    return false;
  }
  return WriteSheet(target, Bytes(png));
}

// The page's title: the one library's name, or the libraries' count.
std::string PageTitle(const BatchOptions& batch) {
  if (batch.inputs.size() == 1) return fs::path(batch.inputs.front()).filename().string();
  return std::to_string(batch.inputs.size()) + " material libraries";
}

std::string UsageProblem(const BatchOptions& batch, const PreviewOptions& options) {
  if (options.size < kMinSwatchSize || options.size > kMaxSwatchSize) {
    return "--size " + std::to_string(options.size) + " is outside " +
           std::to_string(kMinSwatchSize) + " to " + std::to_string(kMaxSwatchSize) + " pixels";
  }
  if (!batch.output.empty() && !options.html.empty()) {
    return "give either -o (a PNG file, or a folder for several inputs) or --html DIR";
  }
  if (options.oneSheet && batch.output.empty()) return "--one-sheet needs -o SHEET.png (or -)";
  if (options.oneSheet && batch.output != "-") {
    std::string problem = OutputAmongArgs(batch.output, batch.inputs);
    if (problem.empty()) problem = ExtensionProblem(batch.output, {".png"});
    if (!problem.empty()) return problem;
  }
  if (options.oneSheet && batch.output == "-") {
    if (std::string problem = BinaryToTerminal(); !problem.empty()) return problem;
  }
  if ((options.oneSheet || !options.html.empty()) && batch.jobs > 1) {
    return "--one-sheet and --html gather every library in this process; leave out -j";
  }
  if (options.columns < 0) return "--columns must be positive";
  if (options.json && batch.output == "-")
    return "--json and -o - both want standard output: give -o FILE or FOLDER for the sheet, or "
           "leave out --json";
  if (options.json && (options.oneSheet || !options.html.empty()))
    return "--json tells a sheet per input; not with --one-sheet or --html";
  return "";
}

// The batch with every library written into one page as it is read.
int RunPage(const BatchOptions& batch, const FileCommand& command, PreviewSettings& settings,
            const std::string& folder) {
  PageOutput page(folder, settings.sheet);
  std::string error;
  if (!page.Open(PageTitle(batch), error)) {
    std::cerr << "mli: " << PrintableText(error) << '\n';
    return kExitReadFailed;
  }
  settings.page = &page;
  BatchOptions run = batch;
  run.output.clear();  // nothing per input: the page is the output
  const int status = RunBatch(run, command);
  if (page.Sections() == 0) return kExitReadFailed;
  if (!page.Commit(error)) {
    std::cerr << "mli: " << PrintableText(error) << '\n';
    return kExitReadFailed;
  }
  return status;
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
                           {options.maps.Search(), options.select},
                           {options.size, options.columns, options.threads}};
  settings.warningLines = batch.quiet ? WarningLines::kCountsOnly : WarningLines::kFolded;
  settings.progress = !batch.quiet && batch.jobs <= 1;
  settings.json = options.json;
  FileCommand command{".png", [&settings](const FileJob& job, OutputBuffer& out) {
                        return PreviewOneFile(job, out, settings);
                      }};
  if (!options.html.empty()) return RunPage(batch, command, settings, options.html);
  if (!options.oneSheet) {
    command.acceptedExtensions = {".png"};
    command.binaryOutput = command.filesByDefault = true;
    return RunBatch(batch, command);
  }
  std::vector<GatheredLibrary> gathered;
  settings.gathered = &gathered;
  BatchOptions run = batch;
  run.output.clear();  // nothing per input: the whole goes out below
  const int status = RunBatch(run, command);
  return WriteOneSheet(gathered, settings, batch.output) ? status : kExitReadFailed;
}

}  // namespace

void AddPreviewCommand(CLI::App& app, int& exitCode) {
  CLI::App* command = app.add_subcommand(
      "preview", "Draw each material the host received on a lit sphere: PNG sheets or a page");
  auto batch = std::make_shared<BatchOptions>();
  auto options = std::make_shared<PreviewOptions>();
  AddBatchOptions(*command, *batch);
  command->get_option("-o")->description(
      "The sheet (PNG) for one input, - for standard output; for several, a folder that receives "
      "NAME.png for each, or with --one-sheet the one sheet; without it, NAME.png in the current "
      "folder");
  command->add_option("--html", options->html,
                      "Write a library page (index.html and the swatch images) into this folder, a "
                      "section per library");
  command->add_option("--size", options->size, "Swatch size in pixels (16 to 1024, default 128)");
  command->add_option("--columns", options->columns, "Swatches per row (default: from the count)");
  AddMapOptions(*command, options->maps);
  AddSelectOption(*command, options->select);
  command->add_flag("--one-sheet", options->oneSheet,
                    "One sheet for every file, a heading per file");
  command->add_option("--threads", options->threads, "Rendering threads (default: all)");
  command->add_option("--plugin", options->plugin,
                      "Plug-in module to load (default: the one beside mli)");
  command->add_flag("--json", options->json,
                    "Print an mli-preview/1 document per input on standard output: the sheet "
                    "written, each map's texture (drawn, missing or refused) and the problems; "
                    "not with -o -, --one-sheet or --html");
  command->callback(
      [&exitCode, batch, options] { exitCode = RunPreviewCommand(*batch, *options); });
}
