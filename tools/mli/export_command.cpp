// `mli export FILE -o OUT.gltf|OUT.glb [--into scene|editor] [--maps DIR ...]
//  [--plugin PATH]`: imports FILE through the host and the plug-in module
// and writes what the host then holds as glTF 2.0 (for a scene or project
// file, its geometry as well). Warnings (textures not found, faces dropped)
// go to stderr; a file that does not read cleanly exits 1 after writing.
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "export/export.h"
#include "tools/mli/commands.h"
#include "tools/mli/export_command.h"
#include "tools/mli/json_values.h"
#include "tools/mli/library_reader.h"
#include "tools/mli/plugin_path.h"

namespace {

struct ExportOptions {
  std::string file;
  std::string output;
  std::string into = "scene";
  std::vector<std::string> maps;
  std::string plugin;
};

// The library check the plug-in does not make, as for `mli import`.
bool LibraryReadsCleanly(const std::string& file) {
  const std::vector<LibraryError> errors = CheckLibrary(file);
  for (const LibraryError& error : errors) {
    std::cerr << "mli: " << PrintableText(file) << ": ";
    if (error.material) std::cerr << "material " << *error.material << ": ";
    std::cerr << error.message << '\n';
  }
  return errors.empty();
}

}  // namespace

int ExportOneFile(const ExportRequest& request, const PluginModule& module) {
  const std::string shown = PrintableText(request.input.string());
  const ExportResult result = ExportToGltf(request, module);
  for (const std::string& warning : result.warnings) {
    std::cerr << "mli: " << shown << ": warning: " << PrintableText(warning) << '\n';
  }
  if (!result.written) {
    std::cerr << "mli: " << shown << ": " << PrintableText(result.error) << '\n';
    return kExitReadFailed;
  }
  for (const std::string& error : result.readErrors) {
    std::cerr << "mli: " << shown << ": " << PrintableText(error) << '\n';
  }
  const bool clean = LibraryReadsCleanly(request.input.string()) && result.readErrors.empty();
  return clean ? kExitSuccess : kExitReadFailed;
}

namespace {

int RunExportCommand(const ExportOptions& options) {
  std::string error;
  const std::string pluginPath = options.plugin.empty() ? DefaultPluginPath() : options.plugin;
  std::unique_ptr<PluginModule> module = PluginModule::Load(pluginPath, error);
  if (module == nullptr) {
    std::cerr << "mli: " << error << '\n';
    return kExitReadFailed;
  }
  ExportRequest request;
  request.input = options.file;
  request.output = options.output;
  request.into = options.into == "editor" ? ExportInto::Editor : ExportInto::Scene;
  for (const std::string& folder : options.maps) request.mapFolders.emplace_back(folder);
  return ExportOneFile(request, *module);
}

}  // namespace

void AddExportCommand(CLI::App& app, int& exitCode) {
  CLI::App* command = app.add_subcommand(
      "export", "Import a file through the host and write what it holds as glTF 2.0");
  auto options = std::make_shared<ExportOptions>();
  command->add_option("FILE", options->file, "Material library, scene or project file")->required();
  command
      ->add_option("-o,--output", options->output,
                   "Output file: .gltf (JSON beside its buffer "
                   "and images) or .glb (one binary file)")
      ->required();
  command
      ->add_option("--into", options->into,
                   "scene: the dummy and wedges (a scene file: its geometry); editor: the "
                   "materials on spheres")
      ->check(CLI::IsMember({"scene", "editor"}));
  command->add_option("--maps", options->maps,
                      "A folder searched for texture files after the input's own (repeatable)");
  command->add_option("--plugin", options->plugin,
                      "Plug-in module to load (default: the one beside mli)");
  command->callback([&exitCode, options] { exitCode = RunExportCommand(*options); });
}
