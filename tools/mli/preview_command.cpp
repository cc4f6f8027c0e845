// `mli preview FILE... -o SHEET.png [--size PX] [--columns N] [--maps DIR]
//  [--select CHOICE] [--one-sheet] [--threads N]` and `mli preview FILE
//  --html DIR`: swatches of what the host received from the import, as a
// PNG sheet per library (or one for all), or as a static library page.
// This file is the command line; preview_library.h does one file.
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "preview/html_page.h"
#include "preview/sheet.h"
#include "preview/swatch_renderer.h"
#include "textures/texture_image.h"
#include "tools/mli/commands.h"
#include "tools/mli/json_values.h"
#include "tools/mli/output_file.h"
#include "tools/mli/plugin_path.h"
#include "tools/mli/preview_library.h"

namespace {

namespace fs = std::filesystem;

struct PreviewOptions {
  std::vector<std::string> files;
  std::string output;
  std::string html;
  int size = 128;
  int columns = 0;
  std::vector<std::string> maps;
  std::vector<std::string> select;
  bool oneSheet = false;
  unsigned threads = 0;
  std::string plugin;
};

struct Tally {
  std::size_t materials = 0, warnings = 0, filesWithErrors = 0;
};

void Tell(const std::string& file, const std::string& text) {
  std::cerr << "mli: " << PrintableText(file) << ": " << text << '\n';
}

// Reads one input and reports its problems; nothing to show when it could
// not be opened.
std::optional<SheetSection> ReadInput(const PluginModule& module, const std::string& file,
                                      const PreviewRequest& request, Tally& tally) {
  PreviewedLibrary library = PreviewLibrary(module, file, request);
  for (const std::string& error : library.errors) Tell(file, error);
  for (const std::string& warning : library.warnings) Tell(file, "warning: " + warning);
  if (!library.errors.empty()) ++tally.filesWithErrors;
  tally.warnings += library.warnings.size();
  if (!library.opened) return std::nullopt;
  tally.materials += library.materials.size();
  return SheetSection{fs::path(file).filename().string(), std::move(library.materials)};
}

bool WriteSheet(const std::vector<SheetSection>& sections, const PreviewOptions& options,
                const fs::path& target) {
  SheetOptions sheetOptions{options.size, options.columns, options.threads};
  const std::string tooLarge = SheetSizeError(LayOutSheet(sections, sheetOptions));
  if (!tooLarge.empty()) {
    Tell(target.string(), tooLarge);
    return false;
  }
  const Image sheet = RenderSheet(sections, sheetOptions);
  const std::vector<uint8_t> png = EncodePng(sheet.pixels.data(), sheet.width, sheet.height);
  const std::string error =
      png.empty()
          ? "the image could not be encoded"
          : WriteFileAtomically(target, {reinterpret_cast<const char*>(png.data()), png.size()});
  if (!error.empty()) Tell(target.string(), error);
  return error.empty();
}

bool WritePage(const SheetSection& library, const PreviewOptions& options) {
  const fs::path dir = options.html;
  std::error_code error;
  fs::create_directories(dir, error);
  if (error) {
    Tell(options.html, "cannot be created: " + error.message());
    return false;
  }
  const std::vector<Image> swatches =
      RenderSwatches(library.materials, options.size, options.threads);
  for (std::size_t i = 0; i < swatches.size(); ++i) {
    const std::vector<uint8_t> png =
        EncodePng(swatches[i].pixels.data(), swatches[i].width, swatches[i].height);
    const fs::path target = dir / SwatchImageName(i);
    const std::string failed =
        WriteFileAtomically(target, {reinterpret_cast<const char*>(png.data()), png.size()});
    if (!failed.empty()) {
      Tell(target.string(), failed);
      return false;
    }
  }
  const std::string html = LibraryPageHtml(library.heading, library.materials, options.size);
  const std::string failed = WriteFileAtomically(dir / "index.html", html);
  if (!failed.empty()) Tell((dir / "index.html").string(), failed);
  return failed.empty();
}

// One sheet per input into the folder given with -o, each named after its input.
bool WriteSheetPerInput(std::vector<std::pair<std::string, SheetSection>>& inputs,
                        const PreviewOptions& options) {
  std::error_code error;
  fs::create_directories(options.output, error);
  if (error) {
    Tell(options.output, "cannot be created: " + error.message());
    return false;
  }
  bool ok = true;
  std::set<fs::path> written;
  for (auto& [file, section] : inputs) {
    const fs::path target =
        fs::path(options.output) / fs::path(file).filename().replace_extension(".png");
    if (!written.insert(target).second) {
      Tell(file, "not written: another input already gives " + target.string());
      ok = false;
      continue;
    }
    ok = WriteSheet({std::move(section)}, options, target) && ok;
  }
  return ok;
}

std::string UsageProblem(const PreviewOptions& options) {
  if (options.size < kMinSwatchSize || options.size > kMaxSwatchSize) {
    return "--size " + std::to_string(options.size) + " is outside " +
           std::to_string(kMinSwatchSize) + " to " + std::to_string(kMaxSwatchSize) + " pixels";
  }
  if (options.output.empty() == options.html.empty())
    return "give either -o SHEET.png or --html DIR";
  if (!options.html.empty() && options.files.size() != 1) return "--html takes one library";
  if (options.columns < 0) return "--columns must be positive";
  return "";
}

int RunPreviewCommand(const PreviewOptions& options) {
  if (const std::string problem = UsageProblem(options); !problem.empty()) {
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
  const PreviewRequest request{{options.maps.begin(), options.maps.end()},
                               MaterialSelection(options.select)};
  Tally tally;
  std::vector<std::pair<std::string, SheetSection>> inputs;
  for (const std::string& file : options.files) {
    if (auto section = ReadInput(*module, file, request, tally)) {
      inputs.emplace_back(file, std::move(*section));
    }
  }
  bool written = true;
  if (!options.html.empty()) {
    written = !inputs.empty() && WritePage(inputs.front().second, options);
  } else if (options.oneSheet || options.files.size() == 1) {
    std::vector<SheetSection> sections;
    for (auto& input : inputs) sections.push_back(std::move(input.second));
    written = !sections.empty() && WriteSheet(sections, options, options.output);
  } else {
    written = WriteSheetPerInput(inputs, options);
  }
  std::cerr << "mli: preview: " << options.files.size() << " files, " << tally.materials
            << " materials, " << tally.warnings << " warnings, " << tally.filesWithErrors
            << " files with errors\n";
  return written && tally.filesWithErrors == 0 ? kExitSuccess : kExitReadFailed;
}

}  // namespace

void AddPreviewCommand(CLI::App& app, int& exitCode) {
  CLI::App* command = app.add_subcommand(
      "preview", "Draw each material the host received on a lit sphere: a PNG sheet or a page");
  auto options = std::make_shared<PreviewOptions>();
  command->add_option("FILE", options->files, "Material libraries")->required();
  command->add_option("-o,--output", options->output,
                      "The sheet (PNG); for several files without --one-sheet, a folder that "
                      "receives one sheet per file");
  command->add_option("--html", options->html,
                      "Write a library page (index.html and the swatch images) into this folder");
  command->add_option("--size", options->size, "Swatch size in pixels (16 to 1024, default 128)");
  command->add_option("--columns", options->columns, "Swatches per row (default: from the count)");
  command->add_option("--maps", options->maps,
                      "A folder to look in for texture files after the library's own (repeatable)");
  command->add_option("--select", options->select,
                      "Only these materials: an index, a name or a pattern (repeatable)");
  command->add_flag("--one-sheet", options->oneSheet,
                    "One sheet for all files, a heading per file");
  command->add_option("--threads", options->threads, "Rendering threads (default: all)");
  command->add_option("--plugin", options->plugin,
                      "Plug-in module to load (default: the one beside mli)");
  command->callback([&exitCode, options] { exitCode = RunPreviewCommand(*options); });
}
