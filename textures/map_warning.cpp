// The wording of a map file that cannot be used, and the field it names.
#include "textures/map_warning.h"

#include <array>
#include <utility>

#include "convert/host_materials.h"

// An empty refusal selects the not-found wording, so a caller whose file was found but refused
// must pass a non-empty reason.
std::string MapFileMessage(std::string_view fileName, std::string_view refusal) {
  std::string out(kMapFileWords);
  out += '"';
  out += fileName;
  out += '"';
  if (refusal.empty()) {
    out += kMapNotFoundWords;
  } else {
    out += kMapRefusedWords;
    out += refusal;
  }
  return out;
}

WarningText MapWarning(const MapPlace& place, std::string_view fileName, std::string_view refusal) {
  std::string out = "material ";
  out += std::to_string(place.material);
  out += " \"";
  out += place.materialName;
  out += "\": ";
  out += place.field;
  out += ": ";
  out += MapFileMessage(fileName, refusal);
  // The kind hangs on the same test MapFileMessage uses for its words, so the two cannot disagree.
  return {refusal.empty() ? WarningKind::kMapNotFound : WarningKind::kMapUnusable, std::move(out)};
}

namespace {

// The host's map numbers and the record's map with its mask (the standard
// conversion's table); map 1 also takes the second texture.
struct MapFields {
  int32_t number;
  // Views of string literals, so what MapFieldName returns stays valid after the call.
  std::string_view map, mask;
};
constexpr std::array<MapFields, 7> kMapFields = {{
    {kTextureMap, "texture1", "texture1Mask"},
    {kSpecularMap, "specularMap", "specularMask"},
    {kShininessMap, "shininessMap", "shininessMask"},
    {kSelfIllumMap, "selfIllumMap", "selfIllumMask"},
    {kOpacityMap, "opacityMap", "opacityMask"},
    {kBumpMap, "bumpMap", "bumpMask"},
    {kReflectionMap, "reflectionMap", "reflectionMask"},
}};
// Kept out of the table because it shares kTextureMap with the first row: the search by number
// keeps the last match and would name the second texture for every map 1.
constexpr MapFields kSecondTexture = {kTextureMap, "texture2", "texture2Mask"};

}  // namespace

std::string_view MapFieldName(int32_t mapNumber, std::span<const MapStep> steps) {
  const MapFields* fields = nullptr;
  for (const MapFields& candidate : kMapFields) {
    if (candidate.number == mapNumber) fields = &candidate;
  }
  if (fields == nullptr) return {};
  // Noted apart from the row, so the mask counts whichever texture is chosen: under kTextureMap, a
  // composite step to sub-map 1 and then a mask step to sub-map 1 give "texture2Mask".
  bool mask = false;
  for (const MapStep& step : steps) {
    if (step.kind == MapStep::kComposite && step.subMap == 1 && mapNumber == kTextureMap)
      fields = &kSecondTexture;
    if (step.kind == MapStep::kMask && step.subMap == 1) mask = true;
  }
  return mask ? fields->mask : fields->map;
}

std::string_view MapOutcomeWord(MapOutcome::State state) {
  switch (state) {
    case MapOutcome::kEmbedded:
      return "embedded";
    case MapOutcome::kConverted:
      return "converted";
    case MapOutcome::kDrawn:
      return "drawn";
    case MapOutcome::kMissing:
      return "missing";
    case MapOutcome::kRefused:
      return "refused";
  }
  // Reached only by a value outside the enumerators; without a default case, compilers can warn
  // when a new state is not handled.
  return "missing";
}
