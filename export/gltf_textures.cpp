// Texture images for the export, through the one map-images cache.
#include "export/gltf_textures.h"

#include "textures/map_warning.h"
#include "writer/text_utf8.h"

namespace {

// Turns a host bitmap map into a glTF texture index and records an outcome for it on the way.
// BeginMaterial stores the material that later TextureOf calls report against, so it must run
// before that material's maps are asked for. TextureOf looks the file up in the image cache, then
// reuses the texture made for that file or adds image, sampler and texture to the builder.
constexpr int kLinear = 9729;
constexpr int kLinearMipmapLinear = 9987;
constexpr int kRepeat = 10497;

}  // namespace

void GltfTextures::BeginMaterial(int32_t index, std::string_view name) {
  material_ = index;
  materialName_ = name;
}

std::optional<int> GltfTextures::TextureOf(const HostMapInfo& bitmap, std::string_view field) {
  const BitmapCalls* calls = bitmap.Bitmap();
  // A map that names no file leaves here before any outcome or warning is recorded.
  if (calls == nullptr || !calls->fileName || calls->fileName->empty()) return std::nullopt;
  const std::string& mapName = *calls->fileName;
  EmbeddableImage embed;
  const MapImage found = images_.Embeddable(mapName, embed);
  MapOutcome outcome{MapOutcome::kMissing, material_,           materialName_,
                     std::string(field),   TextToUtf8(mapName), TextToUtf8(found.file.string()),
                     found.refusal};
  if (found.state != MapImage::kFound) {
    if (found.state == MapImage::kRefused) outcome.state = MapOutcome::kRefused;
    const MapPlace place{material_, materialName_, field};
    // The warning reads outcome.fileName, so it must be made before outcome is moved into the list
    // below.
    warnings_.push_back(MapWarning(place, outcome.fileName, found.refusal));
    outcomes_.push_back(std::move(outcome));
    return std::nullopt;
  }
  if (auto known = textures_.find(found.key); known != textures_.end()) {
    outcome.state = known->second.converted ? MapOutcome::kConverted : MapOutcome::kEmbedded;
    outcomes_.push_back(std::move(outcome));
    return known->second.texture;
  }
  outcome.state = embed.converted ? MapOutcome::kConverted : MapOutcome::kEmbedded;
  outcomes_.push_back(std::move(outcome));
  const std::string name = TextToUtf8(found.file.stem().string());
  const int image = builder_.AddImage(std::move(embed.bytes), embed.mimeType, name);
  // All textures share one sampler, added with the first texture so that an export without
  // textures has none.
  if (!sampler_) {
    sampler_ = builder_.Add("samplers", GltfJson{{"magFilter", kLinear},
                                                 {"minFilter", kLinearMipmapLinear},
                                                 {"wrapS", kRepeat},
                                                 {"wrapT", kRepeat}});
  }
  const int texture = builder_.Add("textures", GltfJson{{"sampler", *sampler_}, {"source", image}});
  textures_[found.key] = {texture, embed.converted};
  return texture;
}
