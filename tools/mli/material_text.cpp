// Text blocks for `mli materials`.
#include "tools/mli/material_text.h"

#include <cstdio>
#include <string>

#include "tools/mli/json_values.h"
#include "tools/mli/material_fields.h"

namespace {

constexpr int kLabelWidth = 20;

void Line(std::ostream& out, const char* label, const std::string& value) {
  std::string padded = label;
  if (padded.size() < kLabelWidth) padded.resize(kLabelWidth, ' ');
  out << "  " << padded << ' ' << value << '\n';
}

std::string Colour(const float (&rgb)[3]) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%.3f %.3f %.3f", double(rgb[0]), double(rgb[1]),
                double(rgb[2]));
  return buffer;
}

// Four significant digits: integer percentages stored as fractions do not
// come back exactly (60 is 0.59999996), and a reader wants "60 %".
std::string Percent(float fraction) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.4g %%", double(fraction) * 100.0);
  return buffer;
}

std::string Quoted(const char* field, std::size_t size) {
  return QuotedText(TextToUtf8(FieldText(field, size)));
}

void AddWord(std::string& words, bool set, const char* word) {
  if (!set) return;
  if (!words.empty()) words += ' ';
  words += word;
}

std::string MaterialFlags(const MaterialRecord& m) {
  std::string flags;
  AddWord(flags, m.useReflectionBlur, "useReflectionBlur");
  AddWord(flags, m.useFalloff, "useFalloff");
  AddWord(flags, m.twoSided, "twoSided");
  AddWord(flags, m.selfIlluminated, "selfIlluminated");
  AddWord(flags, m.additive, "additive");
  AddWord(flags, m.wireFrame, "wireFrame");
  AddWord(flags, m.wireInUnits, "wireInUnits");
  AddWord(flags, m.faceMap, "faceMap");
  AddWord(flags, m.soften, "soften");
  return flags.empty() ? "(none)" : flags;
}

std::string MapSettings(const MapRecord& map) {
  std::string text = "tiling " + std::to_string(map.tiling) + ", blur " + FormatFloat(map.blur) +
                     ", scale " + FormatFloat(map.uScale) + " " + FormatFloat(map.vScale) +
                     ", offset " + FormatFloat(map.uOffset) + " " + FormatFloat(map.vOffset) +
                     ", rotation " + FormatFloat(map.rotation);
  std::string flags;
  AddWord(flags, map.ignoreAlpha, "ignoreAlpha");
  AddWord(flags, map.summedArea != 0, "summedArea");
  AddWord(flags, map.mirror, "mirror");
  AddWord(flags, map.negative, "negative");
  if (!flags.empty()) text += ", " + flags;
  return text;
}

void PrintMap(std::ostream& out, const char* name, const MapRecord& map) {
  const bool named = map.fileName[0] != '\0';
  if (!named && map.extraData == nullptr) return;  // not in use
  Line(out, name, Quoted(map.fileName, sizeof map.fileName) + " amount " + Percent(map.amount));
  Line(out, "", MapSettings(map));
  if (map.tintMode != 0) {
    Line(out, "",
         "tint mode " + std::to_string(map.tintMode) + ": " + Colour(map.tintColor1) + " / " +
             Colour(map.tintColor2) + ", red " + Colour(map.redTint) + ", green " +
             Colour(map.greenTint) + ", blue " + Colour(map.blueTint));
  }
  if (map.extraData != nullptr) {
    Line(out, "", "extra data " + std::to_string(map.extraDataSize) + " bytes");
  }
}

void PrintAutoReflection(std::ostream& out, const MaterialRecord& m) {
  if (!m.autoReflection) return;
  std::string text = "size " + std::to_string(m.autoReflectionSize) + ", frame step " +
                     std::to_string(m.autoReflectionFrameStep);
  if (m.autoReflectionMirror) text += ", mirror";
  if (m.autoReflectionFrameFlag) text += ", frame flag";
  Line(out, "autoReflection", text);
}

}  // namespace

void PrintMaterialText(std::ostream& out, uint32_t index, const MaterialRecord& m) {
  out << "material " << index << ": " << Quoted(m.name, sizeof m.name) << '\n';
  Line(out, "ambient", Colour(m.ambient));
  Line(out, "diffuse", Colour(m.diffuse));
  Line(out, "specular", Colour(m.specular));
  Line(out, "shininess", Percent(m.shininess));
  Line(out, "shininessStrength", Percent(m.shininessStrength));
  Line(out, "reflectionBlur", Percent(m.reflectionBlur));
  Line(out, "transparency", Percent(m.transparency));
  Line(out, "falloff", Percent(m.falloff));
  Line(out, "selfIllumination", Percent(m.selfIllumination));
  Line(out, "wireSize", FormatFloat(m.wireSize));
  Line(out, "shading", std::to_string(m.shading));
  Line(out, "flags", MaterialFlags(m));
  for (const NamedMap& entry : kMaterialMaps) PrintMap(out, entry.name, m.*entry.map);
  PrintAutoReflection(out, m);
}
