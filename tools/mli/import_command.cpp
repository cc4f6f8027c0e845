// `mli import FILE [--into scene|editor] [--cancel] [--press-help]
//  [--plugin PATH] [--help-dir DIR ...] [--json]`: runs the host with the
// plug-in module on FILE as a user of the host would, with the options
// dialog answered from the flags, and reports the scene or the material
// editor. FILE may be `-` (standard input). The plug-in shows no message,
// so the file is then checked with the toolkit on its own and any error is
// told on stderr and in the document's errors.
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/import_run.h"
#include "host/module_loader.h"
#include "host/report_json.h"
#include "host/scene_json.h"
#include "platform/win32/dialog_script.h"
#include "toolkit/errors.h"
#include "tools/mli/commands.h"
#include "tools/mli/diagnostics.h"
#include "tools/mli/import_heap.h"
#include "tools/mli/import_text.h"
#include "tools/mli/inputs.h"
#include "tools/mli/json_values.h"
#include "tools/mli/library_reader.h"
#include "tools/mli/options_script.h"
#include "tools/mli/plugin_path.h"
#include "tools/mli/process.h"
#include "writer/json_writer.h"

#include "platform/win32/standin.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include "platform/terminal_dialog/terminal_dialog.h"
#endif

namespace {

constexpr int kExitCancelled = 3;

struct ImportOptions {
  std::string file;
  std::string into;  // "scene", "editor" or empty: Import on what the dialog shows
  bool cancel = false;
  bool pressHelp = false;
  std::string plugin;
  std::vector<std::string> helpDirectories;
  bool json = false;
};

OptionsChoice ChoiceOf(const ImportOptions& options) {
  if (options.cancel) return OptionsChoice::PressCancel;
  if (options.into == "scene") return OptionsChoice::ChooseScene;
  if (options.into == "editor") return OptionsChoice::ChooseMaterialEditor;
  return OptionsChoice::PressImport;
}

// Where the plug-in looked for the help file: the host's folders, then the
// system's search path.
std::string SearchedFolders(const std::vector<std::string>& hostFolders) {
  std::string text;
  for (const std::string& folder : hostFolders) text += PrintableText(folder) + ", ";
#if defined(_WIN32)
  text += "then the system's search path";
#else
  std::error_code error;
  const std::string current = std::filesystem::current_path(error).string();
  text += "the current folder (" + PrintableText(current) + ") and the folders of PATH";
#endif
  return text;
}

// A scripted Help press opens no viewer: the user is told which file it
// would open, or where none was found. `folders`: the --help-dir folders.
void TellHelpRequest(const HelpRequest& request, void* folders) {
  std::error_code error;
  if (std::filesystem::is_regular_file(request.file, error)) {
    std::cerr << "help: would open " << PrintableText(request.file) << '\n';
    return;
  }
  std::cerr << "help: no help file " << PrintableText(request.file) << " in "
            << SearchedFolders(*static_cast<const std::vector<std::string>*>(folders)) << '\n';
}

// Unanswered by the flags, the dialog is the user's: on Windows the real
// dialog, from a console; elsewhere drawn on a terminal. Otherwise Import is
// pressed for them.
bool UserAnswers(const ImportOptions& options) {
  const bool answered = options.cancel || !options.into.empty() || options.pressHelp;
  if (answered) return false;
#if defined(_WIN32)
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
#else
  return !options.json && UseTerminalForDialogs();
#endif
}

// Whether the dialog is answered for the user with Import.
bool ScriptDialog(const ImportOptions& options) {
  // The options outlive the import that may call the viewer.
  SetHelpViewer(TellHelpRequest, const_cast<std::vector<std::string>*>(&options.helpDirectories));
  if (UserAnswers(options)) return false;
  ScriptOptionsDialog(ChoiceOf(options), options.pressHelp);
  return !options.cancel;
}

const char* Destination(Host& host, const ImportRunResult& run) {
  if (run.result != 1) return nullptr;
  return host.SceneRoot().Children().empty() ? "editor" : "scene";
}

// The flags that script the dialog. When the system shows no dialog (a
// session without a desktop) the plug-in goes on with its kept choice, as
// it should; the tool must not pass that off as the choice it was given.
std::string ScriptedFlags(const ImportOptions& options) {
  std::string flags;
  const auto add = [&flags](const std::string& flag) {
    if (!flags.empty()) flags += ", ";
    flags += flag;
  };
  if (!options.into.empty()) add("--into " + options.into);
  if (options.cancel) add("--cancel");
  if (options.pressHelp) add("--press-help");
  return flags;
}

std::string UnplayedScriptMessage(const ImportOptions& options, Host& host,
                                  const ImportRunResult& run) {
  const char* destination = Destination(host, run);
  std::string message = "mli: " + PrintableText(options.file) +
                        ": no options dialog appeared, so " + ScriptedFlags(options) +
                        " could not be played; ";
  if (destination == nullptr) return message + "nothing was imported\n";
  const bool scene = std::strcmp(destination, "scene") == 0;
  return message + "the import went on and the materials went into the " +
         (scene ? "scene" : "material editor") + "\n";
}

constexpr const char* kImportFormat = "mli-import/1";

// The host's scene and materials are streamed by the host's own writers.
void WriteHostReport(JsonWriter& json, Host& host, const ImportRunResult& run) {
  json.Member("result", run.result);
  json.Key("destination");
  if (const char* destination = Destination(host, run)) {
    json.String(destination);
  } else {
    json.Null();
  }
  json.Key("scene");
  WriteSceneJson(json, host);
  json.Key("materials");
  WriteMaterialsJson(json, host, host.Materials());
  json.Key("materialEditor");
  json.BeginInlineArray();
  // Handed over in creation order, so the one after the last is tried first.
  std::size_t next = 0;
  for (const Mtl* material : host.MaterialEditorContents()) {
    const int32_t index = host.MaterialIndex(material, next);
    if (index >= 0) next = static_cast<std::size_t>(index) + 1;
    json.Int(index);
  }
  json.EndArray();
}

void WriteImportDocument(OutputBuffer& out, const ImportOptions& options, Host* host,
                         const ImportRunResult* run, const std::vector<Diagnostic>& errors,
                         const std::vector<Warning>& warnings) {
  JsonWriter json(out);
  json.BeginObject();
  json.Member("format", kImportFormat);
  json.Member("file", std::string_view(options.file));
  if (host != nullptr && run != nullptr) WriteHostReport(json, *host, *run);
  WriteDiagnostics(json, errors, warnings);
  json.EndDocument();
}

std::string ErrorLines(const std::string& file, const std::vector<Diagnostic>& errors) {
  std::string lines;
  AppendErrorLines(lines, file, errors);
  return PrintableLines(lines);
}

// An import that could not run: the reason in the document or on stderr.
int Refuse(const ImportOptions& options, const Diagnostic& error) {
  if (options.json) {
    OutputBuffer out(stdout);
    WriteImportDocument(out, options, nullptr, nullptr, {error}, {});
  }
  std::cerr << ErrorLines(options.file, {error});
  return kExitReadFailed;
}

Diagnostic ToolError(std::string message) {
  Diagnostic error;
  error.code = ERR_INIT_FAILED;
  error.message = std::move(message);
  error.fromToolkit = false;
  return error;
}

int RunImportCommand(const ImportOptions& options) {
  ReadyInput ready;
  if (std::optional<Diagnostic> problem =
          ready.Prepare(Input{options.file, options.file == "-" ? "" : options.file, ""})) {
    return Refuse(options, *problem);
  }
  PrepareImportHeap(ready.Size());
  std::string error;
  const std::string pluginPath = options.plugin.empty() ? DefaultPluginPath() : options.plugin;
  std::unique_ptr<PluginModule> module = PluginModule::Load(pluginPath, error);
  if (module == nullptr) return Refuse(options, ToolError(error));
  Host host;
  host.HelpDirectories() = options.helpDirectories;
  // The toolkit check the plug-in does not make, on a delivered import. When
  // the dialog's answer is known it runs first, so that the memory it used
  // is free again before the host fills up.
  std::optional<LibraryReadResult> check;
  const std::size_t dialogsBefore = DialogReports().size();
  if (ScriptDialog(options)) check = ReadLibrary(ready.Path(), ready.Size(), LibraryVisitor{});
  const ImportRunResult run = RunImportWithModule(host, *module, ready.Path(), options.file);
  FinishDialogScripts();
  const bool unplayed = !ScriptedFlags(options).empty() && DialogReports().size() == dialogsBefore;
  if (!run.ran) return Refuse(options, ToolError(run.error));
  if (run.result != 1) check.reset();
  if (run.result == 1 && !check) check = ReadLibrary(ready.Path(), ready.Size(), LibraryVisitor{});
  const LibraryReadResult read = check ? std::move(*check) : LibraryReadResult{};
  if (options.json) {
    OutputBuffer out(stdout);
    WriteImportDocument(out, options, &host, &run, read.errors, read.warnings);
    if (!out.Flush()) {
      std::cerr << "mli: cannot write output: " << std::strerror(out.Error()) << '\n';
      return kExitReadFailed;
    }
  } else {
    // A failure is told before the listing of what was delivered all the same.
    if (!read.errors.empty()) std::cerr << ErrorLines(options.file, read.errors) << std::flush;
    OutputBuffer out(stdout);
    WriteImportText(out, host, options.file, run.result, !read.errors.empty());
    if (!out.Flush()) {
      std::cerr << "mli: cannot write output\n";
      return kExitReadFailed;
    }
  }
  // Made printable once, where they are shown.
  std::string lines;
  if (options.json) AppendErrorLines(lines, options.file, read.errors);
  AppendWarningLines(lines, options.file, read.warnings);
  std::cerr << PrintableLines(lines);
  if (unplayed) {
    std::cerr << UnplayedScriptMessage(options, host, run);
    return kExitReadFailed;
  }
  if (run.result != 1) return kExitCancelled;
  return read.errors.empty() ? kExitSuccess : kExitReadFailed;
}

}  // namespace

void AddImportCommand(CLI::App& app, int& exitCode) {
  CLI::App* command =
      app.add_subcommand("import", "Import a library through the host and the plug-in module");
  auto options = std::make_shared<ImportOptions>();
  command->add_option("FILE", options->file,
                      "Material library (.mli); - or none is standard input when it is not a "
                      "terminal");
  command
      ->add_option("--into", options->into,
                   "Check this destination in the options dialog before pressing Import")
      ->check(CLI::IsMember({"scene", "editor"}));
  // Checked here rather than by the parser, whose note would run into the
  // next option's description in the help.
  command->add_flag("--cancel", options->cancel,
                    "Press Cancel in the options dialog (not with --into)");
  command->add_flag("--press-help", options->pressHelp,
                    "Press Help first; tells which help file would be opened");
  command->add_option("--plugin", options->plugin,
                      "Plug-in module to load (default: the one beside mli)");
  command
      ->add_option("--help-dir", options->helpDirectories,
                   "A directory the host names for the help search (repeatable)")
      ->allow_extra_args(false);
  command->add_flag("--json", options->json, "Print one JSON object instead of text");
  command->callback([&exitCode, options] {
    if (options->cancel && !options->into.empty()) {
      std::cerr << "mli import: --cancel and --into exclude each other\n";
      exitCode = kExitUsage;
      return;
    }
    if (options->file.empty() && IsTerminal(stdin)) {
      std::cerr << "mli: FILE is required (or the input on standard input)\n";
      exitCode = kExitUsage;
      return;
    }
    if (options->file.empty()) options->file = "-";
    exitCode = RunImportCommand(*options);
  });
}
