// What the renderer knows of one material: the values the host's standard
// material and its maps were given, copied out of the host objects into
// plain values (so the host may be gone while swatches render). Values the
// plug-in never set keep the host's defaults written here.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "convert/host_materials.h"
#include "preview/vec.h"
#include "textures/map_warning.h"

class Mtl;
class Host;
struct TextureImage;

enum class PreviewMapKind { Bitmap, Composite, Mix, Tint, Mask, Cubic, Mirror, Unknown };

struct PreviewMap {
  PreviewMapKind kind = PreviewMapKind::Unknown;
  std::map<int32_t, PreviewMap> subMaps;  // a slot given no map is absent
  std::map<int32_t, Color> colors;        // tint and mix colours
  std::map<int32_t, float> values;        // indexed values (composite amounts)
  // Bitmap maps.
  std::string fileName;
  float uOffset = 0, vOffset = 0, uScale = 1, vScale = 1, angle = 0, blur = 1, blurOffset = 0;
  bool invert = false;
  int32_t alphaSource = 0;
  int32_t reflectionFlag = 0;
  // Found and decoded by ResolveSwatchTextures; null while the file is
  // missing or refused (the map is then drawn as the placeholder).
  std::shared_ptr<const TextureImage> image;
};

struct AttachedMap {
  PreviewMap map;
  float amount = 1;
};

struct SwatchMaterial {
  std::string name;
  int32_t index = 0;  // place in the material editor
  int32_t shading = 1;
  Color ambient = Gray(0.1f), diffuse = Gray(0.5f), specular = Gray(0.9f);
  float shininess = 0.1f, shininessStrength = 0.0f, selfIllumination = 0, opacity = 1;
  float falloffAmount = 0, wireSize = 1;
  bool falloffIn = true, soften = false, faceMap = false, twoSided = false, wireFrame = false;
  int32_t transparencyType = 2;
  std::map<int32_t, AttachedMap> maps;
  // Every value the host material and its maps hold, as "key", "value" texts
  // (e.g. "maps.1.coords.uScale", "4"), for the library page.
  std::vector<std::pair<std::string, std::string>> hostValues;
  // Why a map shows the placeholder, one warning per map.
  std::vector<WarningText> warnings;
};

// The values of one host material, or nothing for a material no host made.
std::optional<SwatchMaterial> DescribeHostMaterial(const Host& host, const Mtl& material);
// Its name alone (empty when none was set), or nothing as above: for
// choosing materials before describing them.
std::optional<std::string> HostMaterialName(const Host& host, const Mtl& material);
