// `mli export FILE... [-o OUT.gltf|OUT.glb|FOLDER|-] [--into scene|editor]
//  [--maps DIR ...] [--select X ...] [--format glb|gltf] [--plugin PATH]
//  [--no-animation] [--sampled-animation]`:
// imports each file through the host and the plug-in module and writes
// what the host then holds as glTF 2.0 (for a scene or project file, its
// geometry as well), on the many-files framework: one output per input,
// named after it in the -o folder when there are several, and without -o
// NAME.glb in the current folder.
#include "tools/mli/export_command.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "tools/mli/batch.h"
#include "tools/mli/commands.h"
#include "tools/mli/inputs.h"
#include "tools/mli/json_values.h"
#include "tools/mli/library_reader.h"
#include "tools/mli/map_options.h"
#include "tools/mli/output_report.h"
#include "tools/mli/plugin_path.h"
#include "tools/mli/progress_line.h"
#include "tools/mli/select.h"

namespace {

// Problems of the geometry's own chunks; loading problems are told once,
// by the library check.
std::vector<Diagnostic> GeometryErrors(const std::vector<SceneReadProblem>& problems) {
  std::vector<Diagnostic> out;
  for (const SceneReadProblem& problem : problems) {
    // The missing tag is what marks a loading problem here. Without this test such a problem would
    // be listed a second time beside the library check's errors.
    if (!problem.tag) continue;
    Diagnostic error;
    // `fromToolkit` keeps its default of true, so these errors are printed with their code on a
    // second line and can fold like the library's.
    error.code = problem.code;
    error.message = problem.message;
    error.offset = problem.position;
    error.tag = problem.tag;
    out.push_back(std::move(error));
  }
  return out;
}

// For failures that leave nothing worth keeping: one stderr line and the output discarded. Callers
// add the same words to the report's errors themselves.
FileResult Refused(const FileJob& job, const std::string& why) {
  FileResult result;
  result.failed = true;
  result.discardOutput = true;
  result.messages = "mli: " + PrintableText(job.input.name) + ": " + PrintableText(why) + '\n';
  return result;
}

}  // namespace

// Prepares the input, checks it as a library, builds the glTF, serializes it into memory and only
// then writes to `out`. Every way out passes through AttachReport, so a refused file is reported
// in the same form as an exported one.
FileResult ExportOneFile(const FileJob& job, OutputBuffer& out, const ExportSettings& settings) {
  ReadyInput ready;
  if (std::optional<Diagnostic> problem = ready.Prepare(job.input)) {
    FileResult result;
    result.failed = result.discardOutput = true;
    AppendErrorLines(result.messages, job.input.name, {*problem});
    OutputFacts facts;
    facts.errors.push_back(*problem);
    return AttachReport(result, settings.json, kExportFormat, job, std::move(facts));
  }
  // Standard output, a device or a FIFO gets the one-file kind.
  const std::optional<GltfKind> kind =
      job.target.empty() ? GltfKind::Binary : GltfKindOf(job.target).value_or(GltfKind::Binary);
  // A copy, because `settings` serves every file of the run while the input, the selection and the
  // callbacks set below belong to this one.
  ExportRequest request = settings.request;
  request.input = ready.Path();
  MaterialSelection selection(settings.select);
  if (!selection.Everything()) {
    // The callback refers to the local `selection`, so it may be called only while this function
    // runs. With no selection given it stays unset.
    request.chooses = [&selection](uint32_t index, std::string_view name) {
      return selection.Chooses(index, name);
    };
  }
  // An input without a path of its own is read from ready.Path(), but the request presents it as
  // "-" in the current folder, so that path does not stand for the user's file.
  if (job.input.path.empty()) {
    request.besideFile = std::filesystem::current_path() / "-";
    request.shownName = "-";
  }
  GltfBuilder builder;
  ExportResult exported;
  std::vector<uint8_t> bytes;
  std::string error;
  std::optional<ProgressLine> progress;
  if (settings.progress) {
    request.onMaterialMapped = [&](std::size_t mapped, std::size_t total) {
      // The line is made at the first call because the total is not known earlier; if no material
      // is mapped, no line is made at all.
      if (!progress) progress.emplace(job.input.name, total, "materials exported", true);
      progress->Show(mapped);
    };
  }
  // The empty visitor means that only the count, errors and warnings are wanted. They go into
  // `facts` at once so that the early returns below can report them too.
  const LibraryReadResult read = ReadLibrary(ready.Path(), ready.Size(), LibraryVisitor{});
  OutputFacts facts;
  facts.materialCount = read.count;
  facts.errors = read.errors;
  facts.warnings = read.warnings;
  if (!BuildGltf(request, settings.module, builder, exported)) {
    FileResult refused = Refused(job, exported.error);
    facts.errors.push_back(ToolsWords(exported.error));
    return AttachReport(refused, settings.json, kExportFormat, job, std::move(facts));
  }
  facts.maps = exported.maps;
  facts.materials = exported.materials;
  if (!selection.Everything()) facts.selected = exported.materials;
  // Made after the build, since it needs the number of materials exported, and before the next
  // test, since both that exit and the normal end print it.
  const std::string selectionLines =
      SelectionLines(selection, job.input.name, exported.materials, read.count, true);
  // Only a selection that caught nothing stops here. Without a selection, zero materials is no
  // failure and the export goes on. The library's errors are printed first, as they may explain
  // why nothing matched.
  if (!selection.Everything() && exported.materials == 0) {
    FileResult nothing;
    nothing.failed = nothing.discardOutput = true;
    AppendErrorLines(nothing.messages, job.input.name, read.errors);
    nothing.messages += selectionLines;
    return AttachReport(nothing, settings.json, kExportFormat, job, std::move(facts));
  }
  if (!builder.Serialize(job.target, *kind, bytes, error)) {
    FileResult refused = Refused(job, error);
    facts.errors.push_back(ToolsWords(error));
    return AttachReport(refused, settings.json, kExportFormat, job, std::move(facts));
  }
  // Asked for after Serialize has succeeded, so a refused export lists no companions.
  for (const std::filesystem::path& companion : builder.Companions())
    facts.companions.push_back(companion.string());
  // Ends the progress line before the output is written and any messages follow.
  progress.reset();
  out.Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));

  FileResult result;
  result.materials = exported.materials;
  std::vector<Diagnostic> errors = read.errors;
  for (Diagnostic& geometry : GeometryErrors(exported.readErrors)) errors.push_back(geometry);
  // Errors mark the file as failed but do not discard its output: what could be read is still
  // delivered. A --select item that matched nothing fails the file in the same way, even if others
  // matched.
  result.failed = !errors.empty() || !selection.Unmatched().empty();
  AppendErrorLines(result.messages, job.input.name, errors);
  result.messages += selectionLines;
  std::vector<Warning> warnings = read.warnings;
  // Joined with the library's warnings before printing, so the limit of ten shown per kind covers
  // both sources together.
  for (Warning& warning : WarningsOf(exported.warnings, "EXPORT"))
    warnings.push_back(std::move(warning));
  AppendWarningLines(result.messages, job.input.name, warnings, settings.warningLines);
  // Moved only now that the stderr lines have been made from them. They replace the earlier
  // copies, so the report also holds the geometry errors and export warnings.
  facts.errors = std::move(errors);
  facts.warnings = std::move(warnings);
  return AttachReport(result, settings.json, kExportFormat, job, std::move(facts));
}

namespace {

// The options as typed; RunExportCommand turns them into the ExportSettings that each file's
// export reads.
struct ExportOptions {
  std::string into = "scene";
  MapOptions maps;
  SelectOptions select;
  std::string format = "glb";
  std::string plugin;
  bool noAnimation = false;
  bool sampledAnimation = false;
  bool json = false;
};

int RunExportCommand(const BatchOptions& batch, const ExportOptions& options) {
  // Checked before the plug-in is loaded, so a contradictory command line ends at once with the
  // usage status.
  if (options.json && batch.output == "-") {
    std::cerr << "mli: export: --json and -o - both want standard output: give -o FILE or "
                 "FOLDER for the glTF, or leave out --json\n";
    return kExitUsage;
  }
  // Loaded once for all files, and owned here until RunBatch has returned.
  std::unique_ptr<PluginModule> module = LoadPluginOrTell(options.plugin);
  if (module == nullptr) return kExitReadFailed;
  ExportSettings settings{{}, *module, {}};
  settings.warningLines = batch.quiet ? WarningLines::kCountsOnly : WarningLines::kFolded;
  // Only with a single job, since files exported side by side would write their progress over one
  // another.
  settings.progress = !batch.quiet && batch.jobs <= 1;
  // The option's check lets only "scene" and "editor" through, so anything else here is "scene".
  settings.request.into = options.into == "editor" ? ExportInto::Editor : ExportInto::Scene;
  settings.request.animate = !options.noAnimation;
  settings.request.sampleEveryFrame = options.sampledAnimation;
  settings.request.maps = options.maps.Search();
  settings.select = options.select;
  settings.json = options.json;
  // Captures `settings` by reference, which holds because RunBatch is called, and returns, within
  // this function.
  FileCommand command{"." + options.format, [&settings](const FileJob& job, OutputBuffer& out) {
                        return ExportOneFile(job, out, settings);
                      }};
  command.acceptedExtensions = {".gltf", ".glb"};
  command.binaryOutput = command.filesByDefault = true;
  return RunBatch(batch, command);
}

}  // namespace

void AddExportCommand(CLI::App& app, int& exitCode) {
  CLI::App* command = app.add_subcommand(
      "export", "Import files through the host and write what it holds as glTF 2.0");
  // Shared with the callback, because parsing fills these and runs the callback after this
  // function has returned. `exitCode` is held by reference and must live as long as `app` is used.
  auto batch = std::make_shared<BatchOptions>();
  auto options = std::make_shared<ExportOptions>();
  AddBatchOptions(*command, *batch);
  // Must follow AddBatchOptions, which adds -o: CLI11 throws when asked for an option that does
  // not exist.
  command->get_option("-o")->description(
      "Output file for one input, .gltf (JSON with its buffer and images beside it) or .glb (one "
      "binary file), - for a .glb on standard output; for several, a folder that receives one "
      "output per input (see --format); without it, NAME.glb in the current folder");
  command
      ->add_option("--into", options->into,
                   "scene: the dummy and its wedges (a scene file: its geometry); editor: the "
                   "materials on spheres in a grid")
      ->check(CLI::IsMember({"scene", "editor"}));
  AddMapOptions(*command, options->maps);
  AddSelectOption(*command, options->select);
  command->add_option("--format", options->format, "Kind of the outputs in an -o folder")
      ->check(CLI::IsMember({"glb", "gltf"}));
  command->add_option("--plugin", options->plugin,
                      "Plug-in module to load (default: the one beside mli)");
  command->add_flag("--no-animation", options->noAnimation,
                    "A scene file's objects as they lie in the file: no hierarchy, pivots, "
                    "animation, cameras or lights");
  command->add_flag("--sampled-animation", options->sampledAnimation,
                    "Every moving track sampled at each frame and played linearly, for importers "
                    "that drop the tangents of cubic splines");
  command->add_flag("--json", options->json,
                    "Print an mli-export/1 document per input on standard output: the files "
                    "written, each map's texture (embedded, converted, missing or refused) and "
                    "the problems; not with -o -");
  command->callback([&exitCode, batch, options] { exitCode = RunExportCommand(*batch, *options); });
}
