// `mli import FILE [--into scene|editor] [--cancel] [--press-help]
//  [--plugin PATH] [--help-dir DIR ...] [--json]`: runs the host with the
// plug-in module on FILE as a user of the host would, with the options
// dialog answered from the flags, and reports the scene or the material
// editor. The plug-in shows no message, so the file is then checked with the
// toolkit on its own and any error is told on stderr.
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/import_run.h"
#include "host/module_loader.h"
#include "host/report_json.h"
#include "host/scene_json.h"
#include "tools/mli/commands.h"
#include "tools/mli/import_text.h"
#include "tools/mli/json_values.h"
#include "tools/mli/library_reader.h"
#include "tools/mli/plugin_path.h"

#include "platform/win32/standin.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include "host/terminal_dialog.h"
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

// A scripted Help press opens no viewer: the user is told which file it
// would open.
void TellHelpRequest(const HelpRequest& request, void*) {
  std::error_code error;
  const bool exists = std::filesystem::is_regular_file(request.file, error);
  std::cerr << "help: " << (exists ? "would open " : "no help file at ")
            << PrintableText(request.file) << '\n';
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

void ScriptDialog(const ImportOptions& options) {
  SetHelpViewer(TellHelpRequest, nullptr);
  if (UserAnswers(options)) return;
  ScriptOptionsDialog(ChoiceOf(options), options.pressHelp);
}

Json ImportReport(Host& host, const ImportOptions& options, const ImportRunResult& run) {
  Json report;
  report["file"] = TextToUtf8(options.file);
  report["result"] = run.result;
  const bool delivered = run.result == 1;
  const bool toScene = !host.SceneRoot().Children().empty();
  report["destination"] = delivered ? Json(toScene ? "scene" : "editor") : Json(nullptr);
  report["scene"] = Json(SceneToJson(host));
  Json materials = Json::array();
  for (const Mtl* material : host.Materials()) {
    materials.push_back(Json(MaterialToJson(host, *material)));
  }
  report["materials"] = materials;
  Json editor = Json::array();
  for (const Mtl* material : host.MaterialEditorContents()) {
    editor.push_back(host.MaterialIndex(material));
  }
  report["materialEditor"] = editor;
  return report;
}

// The toolkit check the plug-in does not make: load and read every material.
bool ReadsCleanly(const std::string& file) {
  std::error_code ignored;
  const uint64_t size = std::filesystem::file_size(file, ignored);
  const LibraryReadResult read = ReadLibrary(file, size, LibraryVisitor{});
  if (read.errors.empty()) return true;
  std::string lines;
  AppendErrorLines(lines, file, read.errors);
  std::cerr << lines;
  return false;
}

int RunImportCommand(const ImportOptions& options) {
  std::unique_ptr<PluginModule> module = LoadPluginOrTell(options.plugin);
  if (module == nullptr) return kExitReadFailed;
  Host host;
  host.HelpDirectories() = options.helpDirectories;
  ScriptDialog(options);
  const ImportRunResult run = RunImportWithModule(host, *module, options.file);
  if (!run.ran) {
    std::cerr << "mli: " << run.error << '\n';
    return kExitReadFailed;
  }
  const Json report = ImportReport(host, options, run);
  if (options.json) {
    std::cout << PrettyJson(report) << '\n';
  } else {
    PrintImportText(std::cout, report);
  }
  std::cout.flush();
  if (run.result != 1) return kExitCancelled;
  return ReadsCleanly(options.file) ? kExitSuccess : kExitReadFailed;
}

}  // namespace

void AddImportCommand(CLI::App& app, int& exitCode) {
  CLI::App* command =
      app.add_subcommand("import", "Import a library through the host and the plug-in module");
  auto options = std::make_shared<ImportOptions>();
  command->add_option("FILE", options->file, "Material library (.mli)")->required();
  CLI::Option* into =
      command
          ->add_option("--into", options->into,
                       "Check this destination in the options dialog before pressing Import")
          ->check(CLI::IsMember({"scene", "editor"}));
  command->add_flag("--cancel", options->cancel, "Press Cancel in the options dialog")
      ->excludes(into);
  command->add_flag("--press-help", options->pressHelp,
                    "Press Help first; tells which help file would be opened");
  command->add_option("--plugin", options->plugin,
                      "Plug-in module to load (default: the one beside mli)");
  command
      ->add_option("--help-dir", options->helpDirectories,
                   "A directory the host names for the help search (repeatable)")
      ->allow_extra_args(false);
  command->add_flag("--json", options->json, "Print one JSON object instead of text");
  command->callback([&exitCode, options] { exitCode = RunImportCommand(*options); });
}
