// The values a host material and its maps were given, visited one by one
// under the names and in the order of the host report
// (docs/host-report.md): the report, the glTF export and the preview read
// the host's materials through this one walk. An operation never called
// is not visited.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "convert/host_materials.h"

class HostStdMat;

class HostValueVisitor {
 public:
  // A group of values named `key`: a material, a map, a map's coordinates
  // or output, or values keyed by index as text ("maps", "colors", ...).
  // The key is empty for the material or map the walk starts from.
  virtual void Begin(std::string_view key) = 0;
  virtual void End() = 0;
  virtual void Null(std::string_view key) = 0;  // a slot set to no map
  virtual void Bool(std::string_view key, bool value) = 0;
  virtual void Int(std::string_view key, int64_t value) = 0;
  virtual void Float(std::string_view key, float value) = 0;
  virtual void Color(std::string_view key, HostColor value) = 0;
  // A text as it was given (names from files carry no encoding).
  virtual void Text(std::string_view key, std::string_view text) = 0;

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
