// One export: import through the plug-in, read a scene file's geometry,
// map materials and textures, write.
#include "export/export.h"

#include "export/gltf_textures.h"
#include "export/host_export.h"
#include "export/scene_file_export.h"
#include "host/host.h"
#include "host/import_run.h"
#include "platform/win32/dialog_script.h"
#include "scene/scene_file.h"
#include "tools/mli/options_script.h"
#include "writer/text_utf8.h"

namespace {

// Root 0x3DAA is a library; 0x4D4D and 0xC23D carry geometry as well.
bool CheckRoot(const std::filesystem::path& input, bool& isScene, std::string& error) {
  // Reading the root tag first turns away a wrong file before a host is set up or the plug-in
  // runs.
  const std::optional<uint32_t> root = ReadRootTag(input.string());
  if (!root) {
    error = "cannot be read as a chunk file";
    return false;
  }
  isScene = *root == kSceneRootTag || *root == kProjectRootTag;
  if (!isScene && *root != kLibraryRootTag) {
    error =
        "not a material library, scene or project file (root chunk " + ChunkTagText(*root) + ")";
    return false;
  }
  return true;
}

// A material no face names is exported all the same: the output holds
// every chosen material of the file, as the listing counts them.
void KeepUnusedMaterials(const SceneMaterials& delivered, MaterialTable& materials) {
  // The walk covers delivered materials that pass the caller's choice. It has to follow the
  // geometry export, so that materials used by faces are asked for first.
  for (const Mtl* material : ChosenMaterials(delivered.delivered, delivered.chooses))
    materials.IndexOf(*material);
}

void PutAssetExtras(GltfBuilder& builder) {
  // The builder's constructor has already filled "asset" with version and generator; this adds a
  // member beside them.
  builder.Json()["asset"]["extras"] = {
      {"units", "metres assumed; coordinates are kept as the file gives them"},
      {"upAxis", "the file's z axis points up; the root nodes turn it to glTF's y"}};
}

}  // namespace

bool BuildGltf(const ExportRequest& request, const PluginModule& module, GltfBuilder& builder,
               ExportResult& result) {
  bool isScene = false;
  if (!CheckRoot(request.input, isScene, result.error)) return false;
  // Geometry needs both a scene or project root and the Scene target. A library sent to Scene
  // exports the host's scene instead, and any file sent to Editor exports the material editor.
  const bool geometry = isScene && request.into == ExportInto::Scene;
  Host host;
  // A scene file's materials reach the host as an import into the editor.
  const bool toEditor = request.into == ExportInto::Editor || geometry;
  // The dialog's answer is set up before the import that will ask for it. FinishDialogScripts
  // comes ahead of the result check, so a failed import reaches it too.
  ScriptOptionsDialog(toEditor ? OptionsChoice::ChooseMaterialEditor : OptionsChoice::ChooseScene);
  // One arm is a temporary, so the result is a new string; binding it to a const reference keeps
  // it alive to the end of the function.
  const std::string& shown = request.shownName.empty() ? request.input.string() : request.shownName;
  const ImportRunResult run = RunImportWithModule(host, module, request.input.string(), shown);
  FinishDialogScripts();
  // Running is not enough: a result other than 1 also fails, with a message of its own, as
  // run.error explains just the case where the import did not run.
  if (!run.ran || run.result != 1) {
    result.error = run.ran ? "the import did not run to its end" : run.error;
    return false;
  }
  const std::filesystem::path& beside =
      request.besideFile.empty() ? request.input : request.besideFile;
  MapImages images(beside, request.maps);
  GltfTextures textures(builder, images, result.warnings, result.maps);
  std::function<void(std::size_t)> onMapped;
  if (request.onMaterialMapped) {
    // The total is taken once, after the import has filled the host. The request is held by
    // reference and must outlive the material table, which it does within this call.
    onMapped = [&request, total = host.Materials().size()](std::size_t mapped) {
      request.onMaterialMapped(mapped, total);
    };
  }
  MaterialTable materials(host, builder, textures, std::move(onMapped));
  std::vector<int> top;
  if (geometry) {
    // The input is opened again here, after the root check and the import, so it must be a file
    // that can be read repeatedly.
    const SceneFile scene = ReadSceneFile(request.input.string());
    // Read errors are passed on to the caller but do not stop the export; whatever geometry was
    // read is still written.
    result.readErrors = scene.errors;
    const SceneMaterials delivered{host.MaterialEditorContents(), request.chooses};
    const SceneOutput output{materials, builder, result.warnings};
    top.push_back(ExportSceneFile(scene, shown, delivered, output, request.animate,
                                  request.sampleEveryFrame));
    KeepUnusedMaterials(delivered, materials);
  } else if (request.into == ExportInto::Scene) {
    top = ExportHostScene(host, builder, materials, request.chooses);
  } else {
    top = ExportMaterialEditor(host, builder, materials, request.chooses);
  }
  // The count is taken after every branch has asked for its materials, including those that no
  // face names.
  result.materials = materials.Count();
  PutAssetExtras(builder);
  // The spelled-out array keeps this a list holding one scene object; the scene index below points
  // at its entry 0.
  builder.Json()["scenes"] = GltfJson::array({{{"nodes", top}}});
  builder.Json()["scene"] = 0;
  return true;
}

ExportResult ExportToGltf(const ExportRequest& request, const PluginModule& module) {
  ExportResult result;
  // The extension is checked before the import, so a wrong output name costs no work.
  const std::optional<GltfKind> kind = GltfKindOf(request.output);
  if (!kind) {
    result.error = "the output must end in .gltf or .glb";
    return result;
  }
  GltfBuilder builder;
  // On failure the result goes back with its error and any warnings gathered so far; written stays
  // false.
  if (!BuildGltf(request, module, builder, result)) return result;
  result.written = builder.Write(request.output, *kind, result.error);
  return result;
}
