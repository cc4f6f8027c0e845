// Host standard material to glTF metallic-roughness, as documented in
// docs/gltf-export.md (keep the two in step):
//   baseColorFactor   = diffuse, alpha = clamp(opacity, 0, 1); BLEND below 1
//   metallicFactor    = 1 for the metal shading mode (2), else 0
//   roughnessFactor   = 1 - clamp(shininess) * clamp(shininessStrength)
//   KHR_materials_specular: specularFactor = clamp(shininessStrength),
//                           specularColorFactor = specular
//   emissiveFactor    = diffuse * clamp(selfIllumination), or the map amount
//                       with the self-illumination map as emissive texture
//   doubleSided       = twoSided
// Maps: 1 texture -> baseColorTexture, 2 specular -> specularColorTexture,
// 5 self-illumination -> emissiveTexture, each with KHR_texture_transform.
#include "export/material_mapping.h"

#include <algorithm>
#include <set>

#include "convert/host_materials.h"
#include "host/material_values.h"
#include "writer/text_utf8.h"

namespace {

// Builds the glTF JSON for one host material from the values set on it. MapMaterial announces the
// material to the texture source, then PbrOf, PutEmissive and PutSpecular each fill their part.
// They fetch textures through SlotTexture, which uses FirstBitmap to search a slot's map tree.
// ExtrasBuilder finally collects the host's values into a nested object for the extras.
constexpr int32_t kMetalShading = 2;

// Into 0 to 1; NaN (which has no JSON form) becomes 0.
float Safe(float value) {
  // Only NaN differs from itself, and std::clamp would pass it through unchanged; infinities clamp
  // to 0 or 1.
  return value == value ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

// The shortest decimal that reads back as the same float, as in the report.
GltfJson Number(float value) {
  const std::optional<double> number = ReportedDouble(value);
  // A value without a reported number is written as JSON null.
  return number ? GltfJson(*number) : GltfJson(nullptr);
}

// Every value the host material holds, as the report gives it, texts in
// UTF-8 as the report writes them.
class ExtrasBuilder final : public HostValueVisitor {
 public:
  // Moves the result out, so it is to be called once, after the visit is over.
  GltfJson Take() { return std::move(top_); }

  void Begin(ValueKey key) override {
    // The first Begin opens the root object and ignores its key; later ones open a member of the
    // innermost group. The stacked pointers stay valid because only the innermost open group gains
    // entries until its End.
    groups_.push_back(groups_.empty() ? &top_ : &Slot(key));
    *groups_.back() = GltfJson::object();
  }
  void End() override { groups_.pop_back(); }
  void Null(ValueKey key) override { Slot(key) = nullptr; }
  void Bool(ValueKey key, bool value) override { Slot(key) = value; }
  void Int(ValueKey key, int64_t value) override { Slot(key) = value; }
  void Float(ValueKey key, float value) override { Slot(key) = Number(value); }
  void Color(ValueKey key, HostColor c) override {
    Slot(key) = GltfJson::array({Number(c.r), Number(c.g), Number(c.b)});
  }
  void Text(ValueKey key, std::string_view text) override { Slot(key) = TextToUtf8(text); }

 private:
  // Needs an open group, so a value may arrive only between a Begin and its End. A key that comes
  // twice keeps the later value.
  GltfJson& Slot(ValueKey key) { return (*groups_.back())[std::string(key.text)]; }

  GltfJson top_;
  std::vector<GltfJson*> groups_;
};

GltfJson ExtrasOf(const HostStdMat& material) {
  ExtrasBuilder extras;
  VisitMaterialValues(material, extras);
  return extras.Take();
}

// The scale is applied before the limit: a channel of 1.5 at scale 0.5 gives 0.75, where limiting
// first would give 0.5.
GltfJson Color(HostColor color, float scale = 1.0f) {
  return GltfJson::array({Number(Safe(color.r * scale)), Number(Safe(color.g * scale)),
                          Number(Safe(color.b * scale))});
}

// KHR_texture_transform from the coordinate values the host received.
GltfJson TextureInfo(int texture, const HostMapInfo& bitmap, GltfBuilder& builder) {
  GltfJson info = {{"index", texture}};
  // Relies on Bitmap() not being null. SlotTexture gets here only once the texture source has
  // returned an index, which GltfTextures does only for a map with bitmap calls and a file name.
  const CoordinateCalls& c = bitmap.Bitmap()->coords;
  // An unset or NaN value takes the fallback, which is the extension's own default: 0 for offset
  // and rotation, 1 for scale.
  auto value = [](const std::optional<TimedFloat>& v, float fallback) {
    return v && v->value == v->value ? v->value : fallback;
  };
  GltfJson transform = {
      {"offset", GltfJson::array({Number(value(c.uOffset, 0)), Number(value(c.vOffset, 0))})},
      {"rotation", Number(value(c.angle, 0))},
      {"scale", GltfJson::array({Number(value(c.uScale, 1)), Number(value(c.vScale, 1))})}};
  info["extensions"]["KHR_texture_transform"] = transform;
  builder.UseExtension("KHR_texture_transform");
  return info;
}

// Gives nothing when the slot is empty, when its map leads to no bitmap, or when the image cannot
// be had. Asking has side effects, as GltfTextures records an outcome on each call, so a slot
// should be asked once per material.
std::optional<GltfJson> SlotTexture(const StdMatCalls& calls, int32_t slot, GltfBuilder& builder,
                                    TextureSource& textures) {
  const auto found = calls.maps.find(slot);
  if (found == calls.maps.end()) return std::nullopt;
  std::vector<MapStep> steps;
  const HostMapInfo* bitmap = FirstBitmap(found->second, &steps);
  if (bitmap == nullptr) return std::nullopt;
  const std::optional<int> texture = textures.TextureOf(*bitmap, MapFieldName(slot, steps));
  if (!texture) return std::nullopt;
  return TextureInfo(*texture, *bitmap, builder);
}

// A slot without an amount counts as fully applied.
float MapAmount(const StdMatCalls& calls, int32_t slot) {
  const auto found = calls.mapAmounts.find(slot);
  return found == calls.mapAmounts.end() ? 1.0f : Safe(found->second.value);
}

void PutSpecular(GltfJson& out, const StdMatCalls& calls, GltfBuilder& builder,
                 TextureSource& textures) {
  // With neither value set the extension is left out; with just one, the other takes glTF's
  // default, factor 1 or white.
  if (!calls.specular && !calls.shininessStrength) return;
  GltfJson specular;
  specular["specularFactor"] = Number(Safe(calls.shininessStrength.value_or(1.0f)));
  specular["specularColorFactor"] = Color(calls.specular.value_or(HostColor{1, 1, 1}));
  if (auto texture = SlotTexture(calls, kSpecularMap, builder, textures)) {
    specular["specularColorTexture"] = *texture;
  }
  out["extensions"]["KHR_materials_specular"] = specular;
  builder.UseExtension("KHR_materials_specular");
}

void PutEmissive(GltfJson& out, const StdMatCalls& calls, GltfBuilder& builder,
                 TextureSource& textures) {
  const HostColor diffuse = calls.diffuse.value_or(HostColor{1, 1, 1});
  // A usable map replaces the self-illumination value and the diffuse colour here: an amount of
  // 0.4 gives the factor (0.4, 0.4, 0.4). If its image cannot be had, the plain value below
  // applies.
  if (auto texture = SlotTexture(calls, kSelfIllumMap, builder, textures)) {
    const float amount = MapAmount(calls, kSelfIllumMap);
    out["emissiveTexture"] = *texture;
    out["emissiveFactor"] = Color(HostColor{amount, amount, amount});
    return;
  }
  const float glow = Safe(calls.selfIllumination.value_or(0.0f));
  if (glow > 0) out["emissiveFactor"] = Color(diffuse, glow);
}

GltfJson PbrOf(const StdMatCalls& calls, GltfBuilder& builder, TextureSource& textures) {
  const HostColor diffuse = calls.diffuse.value_or(HostColor{1, 1, 1});
  GltfJson base = Color(diffuse);
  // Alpha must come last, since baseColorFactor is read as red, green, blue, alpha.
  base.push_back(Number(Safe(calls.opacity.value_or(1.0f))));
  // Shininess 0.5 at strength 0.8 gives 0.4 and so a roughness of 0.6. An unset strength counts as
  // 0 here, leaving the surface fully rough, whereas PutSpecular takes it as 1.
  const float gloss =
      Safe(calls.shininess.value_or(0.0f)) * Safe(calls.shininessStrength.value_or(0.0f));
  GltfJson pbr = {{"baseColorFactor", base},
                  {"metallicFactor", calls.shading == kMetalShading ? 1 : 0},
                  {"roughnessFactor", Number(1.0f - gloss)}};
  if (auto texture = SlotTexture(calls, kTextureMap, builder, textures)) {
    pbr["baseColorTexture"] = *texture;
  }
  return pbr;
}

MapStep::Kind StepKind(MapKind kind) {
  if (kind == MapKind::Composite) return MapStep::kComposite;
  if (kind == MapKind::Mask) return MapStep::kMask;
  return MapStep::kOther;
}

// On success steps holds the way down to the bitmap; on failure it is as it was on entry. The seen
// set ends cycles and skips a sub-map reached twice, which is sound because a visited map that
// held a bitmap would already have ended the search.
const HostMapInfo* FirstBitmapWithin(const Texmap* map, std::set<const Texmap*>& seen,
                                     std::vector<MapStep>& steps) {
  const HostMapInfo* info = FindMapInfo(map);
  if (info == nullptr || !seen.insert(map).second) return nullptr;
  if (info->Kind() == MapKind::Bitmap) return info;
  for (const auto& [index, sub] : info->Common().subMaps) {
    steps.push_back({StepKind(info->Kind()), static_cast<int32_t>(index)});
    if (const HostMapInfo* found = FirstBitmapWithin(sub, seen, steps)) return found;
    // Only a failed branch takes its step back; a hit returns above with the step still in place.
    steps.pop_back();
  }
  return nullptr;
}

}  // namespace

// Steps are appended, so the caller should pass an empty vector. When the map is itself a bitmap,
// nothing is added.
const HostMapInfo* FirstBitmap(const Texmap* map, std::vector<MapStep>* steps) {
  std::set<const Texmap*> seen;
  std::vector<MapStep> own;
  return FirstBitmapWithin(map, seen, steps == nullptr ? own : *steps);
}

GltfJson MapMaterial(const Host& host, const Mtl& material, GltfBuilder& builder,
                     TextureSource& textures) {
  GltfJson out;
  out["name"] = TextToUtf8(material.GetName().data());
  const HostStdMat* standard = host.FindMaterial(&material);
  // A material that is not among the host's standard ones becomes mid grey, without textures or
  // extras, and the texture source is not told of it.
  if (standard == nullptr) {
    out["pbrMetallicRoughness"] = {{"baseColorFactor", {0.5, 0.5, 0.5, 1.0}},
                                   {"metallicFactor", 0}};
    return out;
  }
  const StdMatCalls& calls = standard->Calls();
  // Must come before the three calls below, which ask for textures; otherwise their warnings would
  // name the previous material.
  textures.BeginMaterial(host.MaterialIndex(&material), out["name"].get<std::string>());
  out["pbrMetallicRoughness"] = PbrOf(calls, builder, textures);
  // The limited value decides, so an opacity of 1.2 stays opaque like an unset one, while NaN
  // counts as 0 and blends.
  if (calls.opacity && Safe(*calls.opacity) < 1.0f) out["alphaMode"] = "BLEND";
  if (calls.twoSided.value_or(false)) out["doubleSided"] = true;
  PutEmissive(out, calls, builder, textures);
  PutSpecular(out, calls, builder, textures);
  out["extras"] = ExtrasOf(*standard);
  return out;
}

GltfJson PlainGreyMaterial() {
  return GltfJson{
      {"name", "plain grey"},
      {"pbrMetallicRoughness",
       {{"baseColorFactor", {0.5, 0.5, 0.5, 1.0}}, {"metallicFactor", 0}, {"roughnessFactor", 1}}}};
}
