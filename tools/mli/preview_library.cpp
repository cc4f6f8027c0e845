// Import into the material editor, then swatch values; texture files on
// request.
#include "tools/mli/preview_library.h"

#include "host/import_run.h"
#include "platform/win32/dialog_script.h"
#include "preview/swatch_textures.h"
#include "tools/mli/json_values.h"
#include "tools/mli/options_script.h"

// Runs the import into the material editor of a new host, keeps pointers to the materials the
// selection chooses, and later turns ranges of them into swatch values, whose textures are
// resolved in a separate step. The pointers refer to materials of the host that the same result
// owns, so they are of use only while that result lives. A failed import returns early with its
// error, before anything is chosen or the admission is asked.
PreviewedLibrary PreviewLibrary(const PluginModule& module, const std::string& file,
                                const PreviewRequest& request, const PreviewAdmission& admit) {
  PreviewedLibrary out;
  out.selection = MaterialSelection(request.select);
  out.host = std::make_unique<Host>();
  const Host& host = *out.host;
  ScriptOptionsDialog(OptionsChoice::ChooseMaterialEditor);
  const ImportRunResult run = RunImportWithModule(*out.host, module, file);
  FinishDialogScripts();
  if (!run.ran || run.result != 1) {
    out.error = run.ran ? "the import did not deliver" : run.error;
    return out;
  }
  out.delivered = true;
  // Chosen by name first, so that the work can be weighed before any
  // material is described.
  for (const Mtl* material : host.MaterialEditorContents()) {
    // A material for which the host gives no name is passed over, whatever the selection says.
    const std::optional<std::string> name = HostMaterialName(host, *material);
    const auto index = static_cast<uint32_t>(host.MaterialIndex(material));
    if (name && out.selection.Chooses(index, *name)) out.chosen.push_back(material);
  }
  if (admit) out.refusal = admit(out.chosen.size());
  return out;
}

std::vector<SwatchMaterial> PreviewedLibrary::Describe(std::size_t begin, std::size_t end) const {
  std::vector<SwatchMaterial> out;
  // `end` may lie past the last material: with 10 chosen, 8 to 16 gives at most two.
  for (std::size_t i = begin; i < end && i < chosen.size(); ++i) {
    // Chosen, so made by this host.
    if (std::optional<SwatchMaterial> swatch = DescribeHostMaterial(*host, *chosen[i]))
      out.push_back(std::move(*swatch));
  }
  return out;
}

void LibraryTextures::Resolve(SwatchMaterial& material, std::vector<WarningText>& warnings,
                              std::vector<MapOutcome>* outcomes) {
  // The material's own list is replaced, while the caller's grows from call to call.
  material.warnings = ResolveSwatchTextures(material, images_, outcomes);
  for (const WarningText& warning : material.warnings)
    warnings.push_back({warning.kind, PrintableText(warning.text)});
}
