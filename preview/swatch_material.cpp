// Copies what the host's standard material and its maps were given into the
// renderer's plain values. Only the host's own objects are read, so a swatch
// shows exactly what the plug-in delivered.
#include "preview/swatch_material.h"

#include <string_view>
#include <vector>

#include "host/host.h"
#include "host/material_values.h"
#include "host/materials.h"
#include "writer/number_text.h"
#include "writer/text_utf8.h"

namespace {

// The conversion nests maps three deep; a deeper or cyclic chain is cut off.
constexpr int kMaxMapDepth = 8;

Color ToColor(HostColor c) {
  return {c.r, c.g, c.b};
}

// There is no default case, so a compiler that checks switches over enums can point out a MapKind
// without a case. Such a value comes out as Unknown.
PreviewMapKind KindOf(MapKind kind) {
  switch (kind) {
    case MapKind::Bitmap:
      return PreviewMapKind::Bitmap;
    case MapKind::Composite:
      return PreviewMapKind::Composite;
    case MapKind::Mix:
      return PreviewMapKind::Mix;
    case MapKind::Tint:
      return PreviewMapKind::Tint;
    case MapKind::Mask:
      return PreviewMapKind::Mask;
    case MapKind::Cubic:
      return PreviewMapKind::Cubic;
    case MapKind::Mirror:
      return PreviewMapKind::Mirror;
  }
  return PreviewMapKind::Unknown;
}

// Leaves the target alone when the host was given no value, which is how the defaults in
// PreviewMap survive. Of a timed value only the number is kept.
template <class T>
void Take(T& target, const std::optional<TimedFloat>& value) {
  if (value) target = value->value;
}

// Each field is taken on its own, so a bitmap given just a file name keeps the default scale,
// offset and blur.
void TakeBitmap(PreviewMap& out, const BitmapCalls& bitmap) {
  if (bitmap.fileName) out.fileName = *bitmap.fileName;
  if (bitmap.alphaSource) out.alphaSource = *bitmap.alphaSource;
  if (bitmap.invert) out.invert = *bitmap.invert != 0;
  const CoordinateCalls& c = bitmap.coords;
  Take(out.uOffset, c.uOffset);
  Take(out.vOffset, c.vOffset);
  Take(out.uScale, c.uScale);
  Take(out.vScale, c.vScale);
  Take(out.angle, c.angle);
  Take(out.blur, c.blur);
  Take(out.blurOffset, c.blurOffset);
}

// Copies one map and, by recursion, the maps in its slots. `path` holds the maps now being
// described, outermost first, and is the same on return as on entry. Only those enclosing maps
// count as repeats: a map shared by two sibling slots is described in full in both.
PreviewMap DescribeMap(const Texmap& map, std::vector<const Texmap*>& path) {
  PreviewMap out;
  const HostMapInfo* info = FindMapInfo(&map);
  // A map the host has no record of stays Unknown, with no values or sub-maps.
  if (info == nullptr) return out;
  out.kind = KindOf(info->Kind());
  const MapCalls& common = info->Common();
  for (const auto& [index, color] : common.colors) out.colors[index] = ToColor(color.color);
  out.values.insert(common.values.begin(), common.values.end());
  if (common.reflectionFlag) out.reflectionFlag = *common.reflectionFlag;
  if (const BitmapCalls* bitmap = info->Bitmap()) TakeBitmap(out, *bitmap);
  bool repeated = false;
  for (const Texmap* outer : path) repeated = repeated || outer == &map;
  // The map's own values are already copied here, and only its slots are dropped. In a chain A, B,
  // A the inner A keeps its colours and values but ends the recursion; so does a ninth nested map,
  // reached with 8 on the path.
  if (repeated || path.size() >= kMaxMapDepth) return out;
  // Pushed only after the check above, which would otherwise find the map itself and call it a
  // repeat. The pop below lets the next sibling start from the same path.
  path.push_back(&map);
  for (const auto& [index, sub] : common.subMaps) {
    if (sub != nullptr) out.subMaps[index] = DescribeMap(*sub, path);
  }
  path.pop_back();
  return out;
}

// Slots with a null map are left out, and an amount set for a slot without a map is ignored. A map
// without an amount counts in full, at 1.
void TakeMaps(SwatchMaterial& out, const StdMatCalls& c) {
  for (const auto& [number, map] : c.maps) {
    if (map == nullptr) continue;
    // A new path for each slot, so depth and repeats are judged within one attached map.
    std::vector<const Texmap*> path;
    AttachedMap attached{DescribeMap(*map, path), 1.0f};
    const auto amount = c.mapAmounts.find(number);
    if (amount != c.mapAmounts.end()) attached.amount = amount->second.value;
    out.maps[number] = std::move(attached);
  }
}

// The host's values as the library page lists them: nested groups become
// dotted keys, a colour is one value of three numbers, and each value reads
// as the report writes it.
class FlatValues final : public HostValueVisitor {
 public:
  // Keeps a reference to the caller's list and appends to it directly, so the list must outlive
  // the visitor.
  explicit FlatValues(std::vector<std::pair<std::string, std::string>>& out) : out_(out) {}

  // Saves the prefix length before adding the key, so End can cut it back: in group "maps", key
  // "1" saves 4 and makes "maps.1", and End shortens it to "maps" again. A start key adds no text
  // but still saves a length, so that its End has one to remove.
  void Begin(ValueKey key) override {
    prefixes_.push_back(prefix_.size());
    if (!key.IsStart()) prefix_.append(prefix_.empty() ? "" : ".").append(key.text);
  }
  // Needs a matching Begin before it, as it reads the last saved length.
  void End() override {
    prefix_.resize(prefixes_.back());
    prefixes_.pop_back();
  }
  void Null(ValueKey key) override { Put(key, "null"); }
  void Bool(ValueKey key, bool value) override { Put(key, value ? "true" : "false"); }
  void Int(ValueKey key, int64_t value) override { Put(key, std::to_string(value)); }
  void Float(ValueKey key, float value) override { Put(key, Number(value)); }
  void Color(ValueKey key, HostColor c) override {
    Put(key, Number(c.r) + ' ' + Number(c.g) + ' ' + Number(c.b));
  }
  void Text(ValueKey key, std::string_view text) override { Put(key, TextToUtf8(text)); }

 private:
  // Appends in the order of the visit and does not look for a key that is already there. At the
  // top level the key stands alone, without a leading dot.
  void Put(ValueKey key, std::string value) {
    std::string name = prefix_;
    if (!name.empty()) name += '.';
    name += key.text;
    out_.emplace_back(std::move(name), std::move(value));
  }
  static std::string Number(float value) {
    char text[kNumberTextSize];
    return std::string(text, FormatJsonFloat(text, value));
  }

  std::vector<std::pair<std::string, std::string>>& out_;
  // The dotted path of the open groups, and below it the length the path had before each of them
  // was opened.
  std::string prefix_;
  std::vector<std::size_t> prefixes_;
};

// An unset name and a null name pointer both give an empty string; building a std::string from a
// null pointer is undefined.
std::string NameOf(const HostStdMat& material) {
  if (material.NameWasSet() && material.GetName().data() != nullptr)
    return material.GetName().data();
  return {};
}

}  // namespace

std::optional<std::string> HostMaterialName(const Host& host, const Mtl& material) {
  const HostStdMat* found = host.FindMaterial(&material);
  if (found == nullptr) return std::nullopt;
  return NameOf(*found);
}

// Copies the material twice over: as typed fields that the renderer reads, and as key and value
// texts in hostValues. A value that was never set leaves the SwatchMaterial default in its field.
std::optional<SwatchMaterial> DescribeHostMaterial(const Host& host, const Mtl& material) {
  const HostStdMat* found = host.FindMaterial(&material);
  if (found == nullptr) return std::nullopt;
  SwatchMaterial out;
  out.name = NameOf(*found);
  out.index = host.MaterialIndex(&material);
  const StdMatCalls& c = found->Calls();
  if (c.shading) out.shading = *c.shading;
  if (c.ambient) out.ambient = ToColor(*c.ambient);
  if (c.diffuse) out.diffuse = ToColor(*c.diffuse);
  if (c.specular) out.specular = ToColor(*c.specular);
  // Passing the field's own current value as the fallback keeps the defaults in one place, the
  // struct.
  out.shininess = c.shininess.value_or(out.shininess);
  out.shininessStrength = c.shininessStrength.value_or(out.shininessStrength);
  out.selfIllumination = c.selfIllumination.value_or(out.selfIllumination);
  out.opacity = c.opacity.value_or(out.opacity);
  out.falloffAmount = c.falloffAmount.value_or(out.falloffAmount);
  out.wireSize = c.wireSize.value_or(out.wireSize);
  out.falloffIn = c.falloffFlag.value_or(out.falloffIn);
  out.soften = c.soften.value_or(out.soften);
  out.faceMap = c.faceMap.value_or(out.faceMap);
  out.twoSided = c.twoSided.value_or(out.twoSided);
  out.wireFrame = c.wireFrame.value_or(out.wireFrame);
  out.transparencyType = c.transparencyType.value_or(out.transparencyType);
  TakeMaps(out, c);
  // Writes straight into the result, so the visit has to finish before `out` is returned.
  FlatValues values(out.hostValues);
  VisitMaterialValues(*found, values);
  return out;
}
