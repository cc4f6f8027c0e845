// Import into the material editor, then swatch values and texture files.
#include "tools/mli/preview_library.h"

#include "host/host.h"
#include "host/import_run.h"
#include "preview/swatch_textures.h"
#include "tools/mli/json_values.h"

namespace {

void TakeMaterials(const Host& host, const PreviewRequest& request, MapImages& textures,
                   PreviewedLibrary& out) {
  for (const Mtl* material : host.MaterialEditorContents()) {
    std::optional<SwatchMaterial> swatch = DescribeHostMaterial(host, *material);
    if (!swatch) continue;
    if (!request.selection.Chooses(static_cast<uint32_t>(swatch->index), swatch->name)) continue;
    swatch->warnings = ResolveSwatchTextures(*swatch, textures);
    for (const std::string& warning : swatch->warnings)
      out.warnings.push_back(PrintableText(warning));
    out.materials.push_back(std::move(*swatch));
  }
}

}  // namespace

PreviewedLibrary PreviewLibrary(const PluginModule& module, const std::string& file,
                                const std::filesystem::path& besideFile,
                                const PreviewRequest& request) {
  PreviewedLibrary out;
  Host host;
  ScriptOptionsDialog(OptionsChoice::ChooseMaterialEditor);
  const ImportRunResult run = RunImportWithModule(host, module, file);
  if (!run.ran || run.result != 1) {
    out.error = run.ran ? "the import did not deliver" : run.error;
    return out;
  }
  out.delivered = true;
  MapImages textures(besideFile, request.maps);
  TakeMaterials(host, request, textures, out);
  return out;
}
