// Import into the material editor, then swatch values and texture files.
#include "tools/mli/preview_library.h"

#include "host/host.h"
#include "host/import_run.h"
#include "preview/texture_files.h"
#include "tools/mli/json_values.h"

namespace {

void TakeMaterials(const Host& host, TextureCache& textures, PreviewedLibrary& out) {
  for (const Mtl* material : host.MaterialEditorContents()) {
    std::optional<SwatchMaterial> swatch = DescribeHostMaterial(host, *material);
    if (!swatch) continue;
    if (!out.selection.Chooses(static_cast<uint32_t>(swatch->index), swatch->name)) continue;
    swatch->warnings = textures.Resolve(*swatch);
    for (const std::string& warning : swatch->warnings) {
      std::string line = "material ";
      line += std::to_string(swatch->index);
      line += ' ';
      line += QuotedText(swatch->name);
      line += ": ";
      line += PrintableText(warning);
      out.warnings.push_back(std::move(line));
    }
    out.materials.push_back(std::move(*swatch));
  }
}

}  // namespace

PreviewedLibrary PreviewLibrary(const PluginModule& module, const std::string& file,
                                const std::filesystem::path& besideFile,
                                const PreviewRequest& request) {
  PreviewedLibrary out;
  out.selection = MaterialSelection(request.select);
  Host host;
  ScriptOptionsDialog(OptionsChoice::ChooseMaterialEditor);
  const ImportRunResult run = RunImportWithModule(host, module, file);
  if (!run.ran || run.result != 1) {
    out.error = run.ran ? "the import did not deliver" : run.error;
    return out;
  }
  out.delivered = true;
  const TextureLookup lookup(besideFile, request.mapFolders);
  TextureCache textures(lookup);
  TakeMaterials(host, textures, out);
  return out;
}
