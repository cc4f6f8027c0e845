// The values a host material and its maps were given, visited one by one
// under the names and in the order of the host report
// (docs/host-report.md): the report, the glTF export and the preview read
// the host's materials through this one walk. An operation never called
// is not visited.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "convert/host_materials.h"

class HostStdMat;

// Every name a value is visited under, so that a writer can make each
// key's text once: "" for the material or map a walk starts from, then the
// names, then the indexes 0 to 9 that nearly every group uses.
// clang-format off
inline constexpr std::string_view kValueNames[] = {
    "", "alphaFlag", "alphaSource", "ambient", "angle", "blur", "blurOffset", "colors", "coords",
    "cycle", "diffuse", "faceMap", "falloffAmount", "falloffFlag", "fileName", "filtering", "flag",
    "fourthColor", "frameFlag", "frameStep", "invert", "kind", "mapAmounts", "maps", "name",
    "opacity", "output", "reflectionFlag", "selfIllumination", "shading", "shininess",
    "shininessStrength", "size", "soften", "specular", "subMapCount", "subMaps",
    "transparencyType", "twoSided", "uOffset", "uScale", "vOffset", "values", "vScale",
    "wireFrame", "wireSize",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
// clang-format on
inline constexpr std::size_t kValueNameCount = std::size(kValueNames);
inline constexpr std::size_t kFirstIndexName = kValueNameCount - 10;
static_assert(kValueNames[kFirstIndexName] == "0");

// A value's name: its place in kValueNames, or kValueNameCount for an
// index of a group beyond 0 to 9, and its text.
struct ValueKey {
  // A name of the list, found when the walk is compiled.
  consteval ValueKey(const char* known) : name(PlaceOf(known)), text(kValueNames[name]) {}
  static constexpr ValueKey Index(std::size_t digit) {
    return ValueKey(kFirstIndexName + digit, kValueNames[kFirstIndexName + digit]);
  }
  static constexpr ValueKey OtherIndex(std::string_view index) {
    return ValueKey(kValueNameCount, index);
  }
  bool IsStart() const { return name == 0; }

  std::size_t name;
  std::string_view text;

 private:
  constexpr ValueKey(std::size_t place, std::string_view named) : name(place), text(named) {}
  static consteval std::size_t PlaceOf(std::string_view known) {
    for (std::size_t i = 0; i < kValueNameCount; ++i) {
      if (kValueNames[i] == known) return i;
    }
    throw "not a value name";  // stops the build: every name is in the list
  }
};

class HostValueVisitor {
 public:
  // A group of values: a material, a map, a map's coordinates or output,
  // or values keyed by index ("maps", "colors", ...).
  virtual void Begin(ValueKey key) = 0;
  virtual void End() = 0;
  virtual void Null(ValueKey key) = 0;  // a slot set to no map
  virtual void Bool(ValueKey key, bool value) = 0;
  virtual void Int(ValueKey key, int64_t value) = 0;
  virtual void Float(ValueKey key, float value) = 0;
  virtual void Color(ValueKey key, HostColor value) = 0;
  // A text as it was given (names from files carry no encoding).
  virtual void Text(ValueKey key, std::string_view text) = 0;

 protected:
  ~HostValueVisitor() = default;
};

// Sub-maps are visited inside their owner; a map met again inside itself,
// or far deeper than any conversion nests, is visited as a group holding
// "cycle", its kind and its name, so a walk always ends. A map no host
// made is a group holding "kind": "unknown".
HOST_API void VisitMaterialValues(const HostStdMat& material, HostValueVisitor& visitor);
HOST_API void VisitMapValues(const Texmap& map, HostValueVisitor& visitor);

// A float as the double its shortest decimal text reads back as (0.1f
// becomes 0.1, not 0.100000001490116), so that a document holding doubles
// shows the value the report shows; nothing for NaN and the infinities,
// which the report writes as null.
HOST_API std::optional<double> ReportedDouble(float value);
