// The one wording of a map whose file cannot be used, shared by check,
// export and preview: the material's number and name, the map's field name
// and the file name, then what is wrong.
//   material 3 "OAK FLOOR": texture1: map file "OAK_FLR.GIF" not found
//   material 3 "OAK FLOOR": bumpMap: map file "B.PNG" refused: REASON
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

inline constexpr std::string_view kMapFileWords = "map file ";
inline constexpr std::string_view kMapNotFoundWords = " not found";
inline constexpr std::string_view kMapRefusedWords = " refused: ";

// `map file "NAME" not found`, or `... refused: REASON` when a reason is
// given. Texts are UTF-8 as they stand; the caller makes them printable.
std::string MapFileMessage(std::string_view fileName, std::string_view refusal = {});

struct MapPlace {
  int64_t material = 0;           // as the user counts materials (--select N)
  std::string_view materialName;  // UTF-8
  std::string_view field;         // the record's field: "texture1", "bumpMask", ...
};

// What came of one map's file in a document that embeds or draws it, for
// the commands' reports.
struct MapOutcome {
  enum State { kEmbedded, kConverted, kDrawn, kMissing, kRefused } state = kMissing;
  int64_t material = 0;
  std::string materialName;  // UTF-8
  std::string field;
  std::string fileName;  // as the map names it, UTF-8
  std::string found;     // the file found; empty when missing
  std::string refusal;   // why it cannot be used
};

std::string_view MapOutcomeWord(MapOutcome::State state);

// A warning of export or preview with its kind, said where it is made so
// that the tool codes and counts it without reading its words.
enum class WarningKind {
  kOther,        // what the command left out or replaced: the command's own code
  kMapNotFound,  // no file for a map's name
  kMapUnusable,  // a map's file found but refused
};

struct WarningText {
  WarningKind kind = WarningKind::kOther;
  std::string text;  // UTF-8 as it stands
};

// `material N "NAME": FIELD: map file "FILE" not found` (no refusal) or
// `... refused: REASON`, of the kind that says which.
WarningText MapWarning(const MapPlace& place, std::string_view fileName,
                       std::string_view refusal = {});

// One step from a host map down to one of its sub-maps.
struct MapStep {
  enum Kind { kComposite, kMask, kOther } kind = kOther;
  int32_t subMap = 0;
};

// The record field that the bitmap at the end of `steps`, under the host
// material's map number `mapNumber`, was made from: the conversion puts the
// second texture under sub-map 1 of map 1's composite, and a map's mask
// under sub-map 1 of its mask map. Empty for a number no record map fills.
std::string_view MapFieldName(int32_t mapNumber, std::span<const MapStep> steps);
