// Import into the material editor, then a read of the file with the toolkit
// alone for the errors the plug-in does not show (as `mli import` does).
#include "tools/mli/preview_library.h"

#include "host/host.h"
#include "host/import_run.h"
#include "preview/texture_files.h"
#include "tools/mli/json_values.h"
#include "tools/mli/library_reader.h"

namespace {

std::string ErrorText(const LibraryError& error) {
  std::string text;
  if (error.material) text = "material " + std::to_string(*error.material) + ": ";
  return text + error.message;
}

void TakeMaterials(const Host& host, const PreviewRequest& request, TextureCache& textures,
                   PreviewedLibrary& out) {
  for (const Mtl* material : host.MaterialEditorContents()) {
    std::optional<SwatchMaterial> swatch = DescribeHostMaterial(host, *material);
    if (!swatch) continue;
    if (!request.selection.Chooses(static_cast<uint32_t>(swatch->index), swatch->name)) continue;
    swatch->warnings = textures.Resolve(*swatch);
    for (const std::string& warning : swatch->warnings) {
      out.warnings.push_back("material " + std::to_string(swatch->index) + " " +
                             QuotedText(swatch->name) + ": " + PrintableText(warning));
    }
    out.materials.push_back(std::move(*swatch));
  }
}

}  // namespace

PreviewedLibrary PreviewLibrary(const PluginModule& module, const std::string& file,
                                const PreviewRequest& request) {
  PreviewedLibrary out;
  const LibraryReadResult read = ReadLibrary(file, LibraryVisitor{});
  for (const LibraryError& error : read.errors) out.errors.push_back(ErrorText(error));
  out.opened = read.opened;
  if (!read.opened) return out;

  Host host;
  ScriptOptionsDialog(OptionsChoice::ChooseMaterialEditor);
  const ImportRunResult run = RunImportWithModule(host, module, file);
  if (!run.ran || run.result != 1) {
    out.opened = false;
    out.errors.push_back(run.ran ? "the import did not deliver" : run.error);
    return out;
  }
  const TextureLookup lookup(file, request.mapFolders);
  TextureCache textures(lookup);
  TakeMaterials(host, request, textures, out);
  return out;
}
