// Text blocks for `mli materials`.
#include "tools/mli/material_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "tools/mli/json_values.h"
#include "tools/mli/material_checks.h"
#include "tools/mli/material_fields.h"

namespace {

constexpr std::size_t kLabelWidth = 20;

// "  " and the label, padded to the value column: every line starts with
// one. LabelRoom is the room it takes.
constexpr std::size_t kColumn = 2 + kLabelWidth + 1;
constexpr std::size_t LabelRoom(std::string_view label) {
  return label.size() >= kLabelWidth ? label.size() + 3 : kColumn;
}
[[gnu::always_inline]] inline char* PutLabel(char* at, std::string_view label) {
  if (label.size() >= kLabelWidth) {
    std::memcpy(at, "  ", 2);
    std::memcpy(at + 2, label.data(), label.size());
    at[2 + label.size()] = ' ';
    return at + label.size() + 3;
  }
  std::memset(at, ' ', kColumn);
  std::memcpy(at + 2, label.data(), label.size());
  return at + kColumn;
}
[[gnu::always_inline]] inline void Label(OutputBuffer& out, std::string_view label) {
  out.Commit(PutLabel(out.Reserve(LabelRoom(label)), label));
}

// Left out of line, so that the steps' path stays short.
[[gnu::noinline]] char* PutOtherNumber(OutputBuffer& out, char* at, double value) {
  return out.PutReadable(at, value);
}

// Numbers and their separators are made in one piece of the buffer: a
// listing is mostly these lines.
[[gnu::always_inline]] inline char* PutPercent(OutputBuffer& out, const ListingValueTexts& texts,
                                               char* at, float fraction) {
  if (char* end = texts.percents.Put(at, fraction)) return end;
  return PutOtherNumber(out, at, PercentShown(fraction));
}

[[gnu::always_inline]] inline char* PutComponent(OutputBuffer& out, const ListingValueTexts& texts,
                                                 char* at, float component) {
  if (char* end = texts.components.Put(at, component)) return end;
  return PutOtherNumber(out, at, component);
}

// A colour's three components, one space between them.
constexpr std::size_t kColourRoom = 3 * (kNumberTextSize + 1);
[[gnu::always_inline]] inline char* PutColour(OutputBuffer& out, const ListingValueTexts& texts,
                                              char* at, const float (&rgb)[3]) {
  at = PutComponent(out, texts, at, rgb[0]);
  *at++ = ' ';
  at = PutComponent(out, texts, at, rgb[1]);
  *at++ = ' ';
  return PutComponent(out, texts, at, rgb[2]);
}
void Colour(OutputBuffer& out, const ListingValueTexts& texts, const float (&rgb)[3]) {
  out.Commit(PutColour(out, texts, out.Reserve(kColourRoom), rgb));
}

// A percentage and its sign.
constexpr std::size_t kPercentRoom = kNumberTextSize + 2;
[[gnu::always_inline]] inline char* PutPercentText(OutputBuffer& out,
                                                   const ListingValueTexts& texts, char* at,
                                                   float fraction) {
  at = PutPercent(out, texts, at, fraction);
  std::memcpy(at, " %", 2);
  return at + 2;
}
void Percent(OutputBuffer& out, const ListingValueTexts& texts, float fraction) {
  out.Commit(PutPercentText(out, texts, out.Reserve(kPercentRoom), fraction));
}

// The lines of one value are made in one piece of the buffer, inline so
// that the label's copy has its size known.
[[gnu::always_inline]] inline void PercentLine(OutputBuffer& out, const ListingValueTexts& texts,
                                               std::string_view label, float fraction) {
  char* at = PutLabel(out.Reserve(LabelRoom(label) + kPercentRoom + 1), label);
  at = PutPercentText(out, texts, at, fraction);
  *at++ = '\n';
  out.Commit(at);
}

[[gnu::always_inline]] inline void ColourLine(OutputBuffer& out, const ListingValueTexts& texts,
                                              std::string_view label, const float (&rgb)[3]) {
  char* at = PutLabel(out.Reserve(LabelRoom(label) + kColourRoom + 1), label);
  at = PutColour(out, texts, at, rgb);
  *at++ = '\n';
  out.Commit(at);
}

void Words(OutputBuffer& out, std::initializer_list<std::pair<bool, std::string_view>> words) {
  bool any = false;
  for (const auto& [set, word] : words) {
    if (!set) continue;
    if (any) out.Put(' ');
    out.Write(word);
    any = true;
  }
  if (!any) out.Write("(none)");
}

// The material's switches, in the order the flags line names them.
struct Flag {
  std::string_view name;
  bool MaterialRecord::*value;
};
constexpr Flag kMaterialFlags[] = {
    {"useReflectionBlur", &MaterialRecord::useReflectionBlur},
    {"useFalloff", &MaterialRecord::useFalloff},
    {"twoSided", &MaterialRecord::twoSided},
    {"selfIlluminated", &MaterialRecord::selfIlluminated},
    {"additive", &MaterialRecord::additive},
    {"wireFrame", &MaterialRecord::wireFrame},
    {"wireInUnits", &MaterialRecord::wireInUnits},
    {"faceMap", &MaterialRecord::faceMap},
    {"soften", &MaterialRecord::soften},
};
constexpr std::string_view kNoFlags = "(none)";
constexpr std::size_t kFlagsRoom = [] {
  std::size_t room = kNoFlags.size();
  for (const Flag& flag : kMaterialFlags) room += flag.name.size() + 1;
  return room;
}();

// The set switches, one space between them, in one piece of the buffer.
void FlagsLine(OutputBuffer& out, const MaterialRecord& m) {
  constexpr std::string_view kLabel = "flags";
  char* const start = PutLabel(out.Reserve(LabelRoom(kLabel) + kFlagsRoom + 1), kLabel);
  char* at = start;
  for (const Flag& flag : kMaterialFlags) {
    if (!(m.*flag.value)) continue;
    if (at != start) *at++ = ' ';
    std::memcpy(at, flag.name.data(), flag.name.size());
    at += flag.name.size();
  }
  if (at == start) at = std::copy(kNoFlags.begin(), kNoFlags.end(), at);
  *at++ = '\n';
  out.Commit(at);
}

// What the import makes of each mode: the host's flat, Phong or metal shading.
std::string_view ShadingMeaning(int32_t shading) {
  switch (shading) {
    case 0:
      return " (wire frame; imported as Phong shading)";
    case 1:
      return " (imported as flat shading)";
    case 2:
      return " (imported as Phong shading)";
    case 3:
      return " (the default; imported as Phong shading)";
    case 4:
      return " (imported as metal shading)";
    default:
      return " (not a known mode: the import keeps the default shading)";
  }
}

// Modes 2 and 4 are imported alike; they differ in the option bit that set them.
std::string_view TintMeaning(int32_t mode) {
  switch (mode) {
    case 1:
      return "alpha from the image";
    case 2:
      return "tinted by the red, green and blue tints; option bit 0x0080";
    case 3:
      return "alpha from the image, mixed between the two tint colours";
    case 4:
      return "tinted by the red, green and blue tints; option bit 0x0200, imported as mode 2";
    default:
      return "not a known mode";
  }
}

// `text` then the numbers, one space between them.
void Numbers(OutputBuffer& out, const char* text, std::initializer_list<float> values) {
  out.Write(text);
  bool first = true;
  for (const float value : values) {
    if (!first) out.Put(' ');
    out.WriteReadable(value);
    first = false;
  }
}

void MapSettings(OutputBuffer& out, const MapRecord& map) {
  Label(out, "");
  out.Write("tiling ");
  out.WriteInt(map.tiling);
  Numbers(out, ", blur ", {map.blur});
  Numbers(out, ", scale ", {map.uScale, map.vScale});
  Numbers(out, ", offset ", {map.uOffset, map.vOffset});
  Numbers(out, ", rotation ", {map.rotation});
  out.Write(" rad");
  if (map.ignoreAlpha || map.summedArea != 0 || map.mirror || map.negative) {
    out.Write(", ");
    Words(out, {{map.ignoreAlpha, "ignoreAlpha"},
                {map.summedArea != 0, "summedArea"},
                {map.mirror, "mirror"},
                {map.negative, "negative"}});
  }
  out.Put('\n');
}

void Tint(OutputBuffer& out, const ListingValueTexts& texts, const MapRecord& map) {
  Label(out, "");
  out.Write("tint mode ");
  out.WriteInt(map.tintMode);
  out.Write(" (");
  out.Write(TintMeaning(map.tintMode));
  out.Write("): ");
  Colour(out, texts, map.tintColor1);
  out.Write(" / ");
  Colour(out, texts, map.tintColor2);
  out.Write(", red ");
  Colour(out, texts, map.redTint);
  out.Write(", green ");
  Colour(out, texts, map.greenTint);
  out.Write(", blue ");
  Colour(out, texts, map.blueTint);
  out.Put('\n');
}

void PrintMapSettings(OutputBuffer& out, const ListingValueTexts& texts, const MapRecord& map) {
  MapSettings(out, map);
  if (map.tintMode != 0) Tint(out, texts, map);
  if (map.extraData != nullptr) {
    Label(out, "");
    out.Write("extra data ");
    out.WriteUInt(map.extraDataSize);
    out.Write(" bytes\n");
  }
}

void PrintAutoReflection(OutputBuffer& out, const MaterialRecord& m) {
  if (!m.autoReflection) return;
  Label(out, "autoReflection");
  out.Write("size ");
  out.WriteInt(m.autoReflectionSize);
  out.Write(", frame step ");
  out.WriteInt(m.autoReflectionFrameStep);
  if (m.autoReflectionMirror) out.Write(", mirror");
  if (m.autoReflectionFrameFlag) out.Write(", frame flag");
  out.Put('\n');
}

void PrintProblems(OutputBuffer& out, const MaterialRecord& m) {
  for (const MaterialProblem& problem : FindMaterialProblems(m)) {
    Label(out, "check");
    out.Write(problem.field);
    out.Write(": ");
    out.Write(problem.message);
    out.Put('\n');
  }
}

}  // namespace

// For a map in use: with a file name, extra data or an amount.
void MaterialTextPrinter::PrintMap(std::size_t slot, std::string_view name, const MapRecord& map) {
  OutputBuffer& out = out_;
  Label(out, name);
  const FieldScan file = ScanFieldText(map.fileName);
  if (file.plain) {
    // Nearly every name is: the rest of the line goes in one piece.
    constexpr std::string_view kAmount = "\" amount ";
    char* at = out.Reserve(1 + sizeof map.fileName + kAmount.size() + kPercentRoom + 1);
    *at = '"';
    std::memcpy(at + 1, map.fileName, sizeof map.fileName);  // as the material's name
    at += 1 + file.text.size();
    std::memcpy(at, kAmount.data(), kAmount.size());
    at = PutPercentText(out, texts_, at + kAmount.size(), map.amount);
    *at++ = '\n';
    out.Commit(at);
  } else {
    WriteQuotedFileText(out, file);
    out.Write(" amount ");
    Percent(out, texts_, map.amount);
    out.Put('\n');
  }
  if (map.extraData != nullptr) return PrintMapSettings(out, texts_, map);
  MapTextMemo& kept = maps_[slot];
  if (kept.Holds(map)) return out.Write(kept.Text());
  // Reserved whole (the lines are a few hundred bytes), they are kept from
  // where they were written.
  const char* start = out.Reserve(OutputBuffer::kMaxReserve);
  PrintMapSettings(out, texts_, map);
  const char* end = out.Reserve(0);
  kept.Keep(map, std::string_view(start, static_cast<std::size_t>(end - start)));
}

// The lines from the specular colour to the flags.
void MaterialTextPrinter::PrintScalars(const MaterialRecord& m) {
  OutputBuffer& out = out_;
  ColourLine(out, texts_, "specular", m.specular);
  // Unrolled, so that each label's size is known.
  [&]<std::size_t... i>(std::index_sequence<i...>) {
    (PercentLine(out, texts_, kMaterialPercents[i].name, m.*kMaterialPercents[i].value), ...);
  }
  (std::make_index_sequence<kMaterialPercents.size()>{});
  Label(out, "wireSize");
  out.WriteReadable(m.wireSize);
  out.Write(m.wireInUnits ? " units\n" : " pixels\n");
  Label(out, "shading");
  out.WriteInt(m.shading);
  out.Write(ShadingMeaning(m.shading));
  out.Put('\n');
  FlagsLine(out, m);
}

void MaterialTextPrinter::Print(uint32_t index, const MaterialRecord& m) {
  OutputBuffer& out = out_;
  const FieldScan name = ScanFieldText(m.name);
  constexpr std::string_view kMaterial = "\nmaterial ";
  if (name.plain) {
    // The blank line before the block and its first line in one piece.
    char* at = out.Reserve(kMaterial.size() + kIntegerTextRoom + 3 + sizeof m.name + 2);
    std::memcpy(at, kMaterial.data(), kMaterial.size());
    at = PutUnsignedText(at + kMaterial.size(), index);
    std::memcpy(at, ": \"", 3);
    // The whole field, a copy of fixed size; what follows the name is
    // written over.
    std::memcpy(at + 3, m.name, sizeof m.name);
    at += 3 + name.text.size();
    std::memcpy(at, "\"\n", 2);
    out.Commit(at + 2);
  } else {
    out.Write(kMaterial);
    out.WriteUInt(index);
    out.Write(": ");
    WriteQuotedFileText(out, name);
    out.Put('\n');
  }
  ColourLine(out, texts_, "ambient", m.ambient);
  ColourLine(out, texts_, "diffuse", m.diffuse);
  PrintScalars(m);
  const MaterialScan scan = ScanMaterial(m);
  for (unsigned inUse = scan.inUse; inUse != 0; inUse &= inUse - 1) {
    const auto slot = static_cast<std::size_t>(std::countr_zero(inUse));
    PrintMap(slot, kMapNames[slot], m.*kMaterialMaps[slot].map);
  }
  PrintAutoReflection(out, m);
  if (!scan.passes) PrintProblems(out, m);
}
