// Turns a material record into a host standard material: name, shading,
// colours, amounts and switches in the host's order, then the maps under
// their map numbers.
#include "convert/material_conversion.h"

#include <optional>

#include "convert/host_values.h"
#include "convert/map_conversion.h"
#include "convert/record_text.h"

namespace {

// The file keeps bump strength on a tenth of the host's scale.
constexpr float kBumpScale = 10.0f;

// The host shading mode of a file shading value; none for an unknown value,
// which leaves the material's default.
std::optional<int32_t> HostShading(int32_t shading) {
  // Several file values share one host mode: 0, 2 and 3 become 1, while 1 becomes 0 and 4 becomes
  // 2. A host mode can therefore not be turned back into a single file value.
  switch (shading) {
    case 0:
    case 2:
    case 3:
      return 1;
    case 1:
      return 0;
    case 4:
      return 2;
    default:
      return std::nullopt;
  }
}

// A map slot takes two calls under the same number, the map and then its strength at time 0.
void Attach(StdMat& material, int32_t mapNumber, Texmap* map, float amount) {
  material.SetSubTexmap(mapNumber, map);
  material.SetTexmapAmount(mapNumber, amount, kTimeZero);
}

void SetProperties(StdMat& material, const MaterialRecord& record) {
  // The test asks whether a mode was found, not whether it is non-zero: file value 1 gives mode 0,
  // which must still be set.
  if (auto shading = HostShading(record.shading)) material.SetShading(*shading);
  material.SetAmbient(Color(record.ambient));
  material.SetDiffuse(Color(record.diffuse));
  material.SetFourthColor(Color(record.diffuse));
  material.SetSpecular(Color(record.specular));
  material.SetShininess(record.shininess);
  material.SetShininessStrength(record.shininessStrength);
  // The record tells how clear the material is, the host how solid: a transparency of 0.25 becomes
  // an opacity of 0.75.
  material.SetOpacity(1.0f - record.transparency);
  material.SetFalloffAmount(record.falloff);
  material.SetFalloffFlag(!record.useFalloff);
  // With the switch off the host gets 0, whatever strength the record still holds.
  material.SetSelfIllumination(record.selfIlluminated ? record.selfIllumination : 0.0f);
  material.SetWireSize(record.wireSize);
  material.SetFaceMap(record.faceMap);
  material.SetSoften(record.soften);
  material.SetWireFrame(record.wireFrame);
  material.SetTwoSided(record.twoSided);
  material.SetTransparencyType(record.additive ? 1 : 2);
}

// A second texture without a first one is not used.
void AttachTextures(StdMat& material, const MaterialRecord& record) {
  // Both textures are built before either is tested, so a second one may be made and then left
  // unattached when the first is null.
  Texmap* first = BuildMaskedMap(record.texture1, record.texture1Mask);
  Texmap* second = BuildMaskedMap(record.texture2, record.texture2Mask);
  if (first == nullptr) return;
  first->SetFlag(1);
  if (second == nullptr) {
    Attach(material, kTextureMap, first, record.texture1.amount);
    return;
  }
  // Two textures share the single texture slot through a composite, the first at index 0 and the
  // second at 1. The slot itself takes the first texture's amount.
  MultiTex* composite = NewDefaultCompositeTex();
  composite->SetNumSubTexmaps(2);
  composite->SetSubTexmap(0, first);
  composite->SetSubTexmap(1, second);
  first->SetValue(0, record.texture1.amount);
  first->SetValue(1, record.texture2.amount);
  Attach(material, kTextureMap, composite, record.texture1.amount);
}

void AttachMaskedMap(StdMat& material, int32_t mapNumber, const MapRecord& map,
                     const MapRecord& mask, float amount) {
  // When no map could be built, neither call in Attach runs and the slot keeps the state of the
  // new material.
  if (Texmap* built = BuildMaskedMap(map, mask)) Attach(material, mapNumber, built, amount);
}

}  // namespace

StdMat* ConvertMaterial(const MaterialRecord& record) {
  StdMat* material = NewDefaultStdMat();
  // The NUL-terminated name is a temporary that ends with this statement; the CStr made from it
  // owns its copy.
  material->SetName(CStr(MaterialNameText(record).text));
  SetProperties(*material, record);
  AttachTextures(*material, record);
  AttachMaskedMap(*material, kOpacityMap, record.opacityMap, record.opacityMask,
                  record.opacityMap.amount);
  // A bump amount of 0.3 in the record reaches the host as 3.0; the other maps' amounts pass
  // unscaled.
  AttachMaskedMap(*material, kBumpMap, record.bumpMap, record.bumpMask,
                  record.bumpMap.amount * kBumpScale);
  AttachMaskedMap(*material, kSpecularMap, record.specularMap, record.specularMask,
                  record.specularMap.amount);
  AttachMaskedMap(*material, kShininessMap, record.shininessMap, record.shininessMask,
                  record.shininessMap.amount);
  AttachMaskedMap(*material, kSelfIllumMap, record.selfIllumMap, record.selfIllumMask,
                  record.selfIllumMap.amount);
  if (record.reflectionMap.fileName[0] != '\0') {
    // The whole record is passed because the automatic reflection settings lie beside the map, not
    // inside it.
    if (Texmap* reflection = BuildReflectionMap(record)) {
      Attach(*material, kReflectionMap, reflection, record.reflectionMap.amount);
    }
  }
  return material;
}
