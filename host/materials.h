// The host's material and map objects. Each keeps every value it was given,
// per operation, so that a report can tell an operation never called from
// one called with a default value, and the order of its operations as
// operation numbers (Host::OperationName); each call also goes to the
// host's log when that is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "convert/host_materials.h"
#include "host/host.h"
#include "host/index_map.h"
#include "host/operation_order.h"

enum class MapKind { Bitmap, Composite, Mix, Tint, Mask, Cubic, Mirror };

const char* MapKindName(MapKind kind);

struct TimedFloat {
  float value;
  TimeValue time;
};

struct TimedColor {
  HostColor color;
  TimeValue time;
};

struct TimedInt {
  int32_t value;
  TimeValue time;
};

// What the operations common to every map were given.
struct MapCalls {
  IndexMap<Texmap*> subMaps;
  std::optional<int32_t> flag;
  std::optional<int32_t> reflectionFlag;
  IndexMap<float> values;
  std::optional<int32_t> subMapCount;
  IndexMap<TimedColor> colors;
};

struct CoordinateCalls {
  std::optional<TimedFloat> uOffset, vOffset, uScale, vScale, angle, blur, blurOffset;
};

struct BitmapCalls {
  std::optional<std::string> fileName;
  std::optional<int32_t> filtering;
  std::optional<int32_t> alphaSource;
  std::optional<int32_t> alphaFlag;
  bool coordinatesAsked = false;
  bool outputAsked = false;
  CoordinateCalls coords;
  std::optional<int32_t> invert;
};

struct ReflectionCalls {
  std::optional<TimedInt> size;
  std::optional<int32_t> frameFlag;
  std::optional<int32_t> frameStep;
};

// Reached from any host map by a cross-cast from Texmap.
class HOST_API HostMapInfo {
 public:
  virtual MapKind Kind() const = 0;
  virtual std::string Label() const = 0;
  virtual const MapCalls& Common() const = 0;
  virtual const BitmapCalls* Bitmap() const { return nullptr; }
  virtual const ReflectionCalls* Reflection() const { return nullptr; }
  const MtlBase& Base() const { return AsTexmap(); }
  virtual const Texmap& AsTexmap() const = 0;
  // The map's operations in the order they were called; those of its
  // coordinate generator and output settings are "coords.uOffset" and the like.
  virtual std::span<const uint16_t> CallOrder() const = 0;

 protected:
  ~HostMapInfo() = default;
};

// The info of a map made by a host, or null for any other map.
HOST_API const HostMapInfo* FindMapInfo(const Texmap* map);

// The maps a standard material is mostly given (texture, bump, reflection,
// ...) fit in the material itself (the import rows, lib10000: 7M of 259M
// instructions).
constexpr std::size_t kInlineMaps = 4;

struct StdMatCalls {
  std::optional<int32_t> shading;
  std::optional<HostColor> ambient, diffuse, specular, fourthColor;
  std::optional<float> shininess, shininessStrength, selfIllumination, opacity, falloffAmount,
      wireSize;
  std::optional<bool> soften, faceMap, twoSided, wireFrame, falloffFlag;
  std::optional<int32_t> transparencyType;
  IndexMap<Texmap*, kInlineMaps> maps;
  IndexMap<TimedFloat, kInlineMaps> mapAmounts;
};

class HOST_API HostStdMat final : public StdMat {
 public:
  HostStdMat(Host& host, ObjectLabel label);
  ~HostStdMat() = default;

  void SetSubTexmap(int32_t mapNumber, Texmap* map) override;
  void SetAmbient(HostColor color) override;
  void SetDiffuse(HostColor color) override;
  void SetSpecular(HostColor color) override;
  void SetShininess(float value) override;
  void SetShading(int32_t mode) override;
  void SetSoften(bool on) override;
  void SetFaceMap(bool on) override;
  void SetTwoSided(bool on) override;
  void SetWireFrame(bool on) override;
  void SetFalloffFlag(bool on) override;
  void SetTransparencyType(int32_t type) override;
  void SetFourthColor(HostColor color) override;
  void SetShininessStrength(float value) override;
  void SetSelfIllumination(float value) override;
  void SetOpacity(float value) override;
  void SetFalloffAmount(float value) override;
  void SetWireSize(float value) override;
  void SetTexmapAmount(int32_t mapNumber, float amount, TimeValue t) override;

  std::string Label() const { return host_.LabelText(label_); }
  const StdMatCalls& Calls() const { return calls_; }
  std::span<const uint16_t> CallOrder() const { return order_.View(); }

 private:
  void Note(uint16_t id, std::optional<TimeValue> t = std::nullopt);

  Host& host_;
  ObjectLabel label_;
  StdMatCalls calls_;
  // Room for the operations the conversion calls on a material.
  OperationOrder<24> order_;
};
