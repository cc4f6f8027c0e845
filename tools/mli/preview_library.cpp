// Import into the material editor, then swatch values; texture files on
// request.
#include "tools/mli/preview_library.h"

#include "host/host.h"
#include "host/import_run.h"
#include "tools/mli/json_values.h"

PreviewedLibrary PreviewLibrary(const PluginModule& module, const std::string& file,
                                const PreviewRequest& request, const PreviewAdmission& admit) {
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
  // Chosen by name first, so that the work can be weighed before any
  // material is described.
  std::vector<const Mtl*> chosen;
  for (const Mtl* material : host.MaterialEditorContents()) {
    const std::optional<std::string> name = HostMaterialName(host, *material);
    const auto index = static_cast<uint32_t>(host.MaterialIndex(material));
    if (name && out.selection.Chooses(index, *name)) chosen.push_back(material);
  }
  out.chosen = chosen.size();
  if (admit) out.refusal = admit(chosen.size());
  if (!out.refusal.empty()) return out;
  for (const Mtl* material : chosen) {
    if (std::optional<SwatchMaterial> swatch = DescribeHostMaterial(host, *material))
      out.materials.push_back(std::move(*swatch));
  }
  return out;
}

void LibraryTextures::Resolve(SwatchMaterial& material, std::vector<std::string>& warnings) {
  material.warnings = cache_.Resolve(material);
  for (const std::string& warning : material.warnings) {
    std::string line = "material ";
    line += std::to_string(material.index);
    line += ' ';
    line += QuotedText(material.name);
    line += ": ";
    line += PrintableText(warning);
    warnings.push_back(std::move(line));
  }
}
