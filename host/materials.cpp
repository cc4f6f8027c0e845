// The host's standard material and map classes and the imported functions
// that create them for the current host.
#include "host/materials.h"

#include <memory>
#include <string>

#include "host/host.h"

namespace {

std::string Indexed(const char* op, int32_t index) {
  return std::string(op) + "[" + std::to_string(index) + "]";
}

// The operations every map shares; Base is the map's host interface.
template <class Base>
class HostMap : public Base, public HostMapInfo {
 public:
  HostMap(Host& host, MapKind kind)
      : host_(host), kind_(kind), label_(host.NextLabel(MapKindName(kind))) {}

  void SetSubTexmap(int32_t index, Texmap* map) override {
    Note(Indexed("subMap", index));
    common_.subMaps[index] = map;
  }
  void SetFlag(int32_t value) override {
    Note("flag");
    common_.flag = value;
  }
  void SetReflectionFlag(int32_t value) override {
    Note("reflectionFlag");
    common_.reflectionFlag = value;
  }
  void SetValue(int32_t index, float value) override {
    Note(Indexed("value", index));
    common_.values[index] = value;
  }

  MapKind Kind() const override { return kind_; }
  const std::string& Label() const override { return label_; }
  const MapCalls& Common() const override { return common_; }
  const Texmap& AsTexmap() const override { return *this; }
  const std::vector<uint16_t>& CallOrder() const override { return order_; }

 protected:
  void Note(const std::string& op, std::optional<TimeValue> t = std::nullopt) {
    order_.push_back(host_.OperationId(op));
    if (host_.KeepsCallLog()) host_.Record(label_ + "." + op, t);
  }

  Host& host_;
  MapKind kind_;
  std::string label_;
  MapCalls common_;
  std::vector<uint16_t> order_;
};

class HostMultiTex final : public HostMap<MultiTex> {
 public:
  using HostMap::HostMap;
  void SetNumSubTexmaps(int32_t count) override {
    Note("subMapCount");
    common_.subMapCount = count;
  }
  void SetColor(int32_t index, HostColor color, TimeValue t) override {
    Note(Indexed("color", index), t);
    common_.colors[index] = TimedColor{color, t};
  }
};

class HostMaskMap final : public HostMap<MaskMap> {
 public:
  explicit HostMaskMap(Host& host) : HostMap(host, MapKind::Mask) {}
};

// The coordinate generator and output settings belong to their bitmap.
class HostCoordinates final : public CoordinateGenerator {
 public:
  HostCoordinates(Host& host, const std::string& owner, CoordinateCalls& calls,
                  std::vector<uint16_t>& order)
      : host_(host), owner_(owner), calls_(calls), order_(order) {}
  void SetUOffset(float value, TimeValue t) override { Set(calls_.uOffset, "uOffset", value, t); }
  void SetVOffset(float value, TimeValue t) override { Set(calls_.vOffset, "vOffset", value, t); }
  void SetUScale(float value, TimeValue t) override { Set(calls_.uScale, "uScale", value, t); }
  void SetVScale(float value, TimeValue t) override { Set(calls_.vScale, "vScale", value, t); }
  void SetAngle(float value, TimeValue t) override { Set(calls_.angle, "angle", value, t); }
  void SetBlur(float value, TimeValue t) override { Set(calls_.blur, "blur", value, t); }
  void SetBlurOffset(float value, TimeValue t) override {
    Set(calls_.blurOffset, "blurOffset", value, t);
  }

 private:
  void Set(std::optional<TimedFloat>& slot, const char* op, float value, TimeValue t) {
    const std::string operation = std::string("coords.") + op;
    order_.push_back(host_.OperationId(operation));
    if (host_.KeepsCallLog()) host_.Record(owner_ + "." + operation, t);
    slot = TimedFloat{value, t};
  }

  Host& host_;
  const std::string& owner_;
  CoordinateCalls& calls_;
  std::vector<uint16_t>& order_;
};

class HostOutput final : public OutputSettings {
 public:
  HostOutput(Host& host, const std::string& owner, std::optional<int32_t>& invert,
             std::vector<uint16_t>& order)
      : host_(host), owner_(owner), invert_(invert), order_(order) {}
  void SetInvert(int32_t on) override {
    order_.push_back(host_.OperationId("output.invert"));
    if (host_.KeepsCallLog()) host_.Record(owner_ + ".output.invert");
    invert_ = on;
  }

 private:
  Host& host_;
  const std::string& owner_;
  std::optional<int32_t>& invert_;
  std::vector<uint16_t>& order_;
};

class HostBitmapTex final : public HostMap<BitmapTex> {
 public:
  explicit HostBitmapTex(Host& host)
      : HostMap(host, MapKind::Bitmap),
        coordinates_(host, label_, bitmap_.coords, order_),
        output_(host, label_, bitmap_.invert, order_) {}

  void SetFiltering(int32_t type) override {
    Note("filtering");
    bitmap_.filtering = type;
  }
  void SetAlphaSource(int32_t source) override {
    Note("alphaSource");
    bitmap_.alphaSource = source;
  }
  void SetAlphaFlag(int32_t value) override {
    Note("alphaFlag");
    bitmap_.alphaFlag = value;
  }
  void SetMapName(const char* fileName) override {
    Note("fileName");
    bitmap_.fileName = fileName ? fileName : "";
  }
  CoordinateGenerator* GetCoordinates() override {
    Note("coords");
    bitmap_.coordinatesAsked = true;
    return &coordinates_;
  }
  OutputSettings* GetOutputSettings() override {
    Note("output");
    bitmap_.outputAsked = true;
    return &output_;
  }
  const BitmapCalls* Bitmap() const override { return &bitmap_; }

 private:
  BitmapCalls bitmap_;
  HostCoordinates coordinates_;
  HostOutput output_;
};

// The frame settings that both reflection maps share.
template <class Base>
class HostReflectionMap : public HostMap<Base> {
 public:
  HostReflectionMap(Host& host, MapKind kind) : HostMap<Base>(host, kind) {}
  void SetFrameFlag(int32_t value) override {
    this->Note("frameFlag");
    reflection_.frameFlag = value;
  }
  void SetFrameStep(int32_t step) override {
    this->Note("frameStep");
    reflection_.frameStep = step;
  }
  const ReflectionCalls* Reflection() const override { return &reflection_; }

 protected:
  ReflectionCalls reflection_;
};

class HostCubic final : public HostReflectionMap<StdCubic> {
 public:
  explicit HostCubic(Host& host) : HostReflectionMap(host, MapKind::Cubic) {}
  void SetSize(int32_t size, TimeValue t) override {
    Note("size", t);
    reflection_.size = TimedInt{size, t};
  }
};

class HostMirror final : public HostReflectionMap<StdMirror> {
 public:
  explicit HostMirror(Host& host) : HostReflectionMap(host, MapKind::Mirror) {}
};

template <class T, class... Args>
T* MakeMap(Args&&... args) {
  Host& host = Host::Current();
  T* map = host.Adopt(std::make_unique<T>(host, std::forward<Args>(args)...));
  host.RegisterLabel(static_cast<const MtlBase*>(map), map->Label());
  if (host.KeepsCallLog()) host.Record(map->Label() + ".create");
  return map;
}

}  // namespace

const char* MapKindName(MapKind kind) {
  switch (kind) {
    case MapKind::Bitmap:
      return "bitmap";
    case MapKind::Composite:
      return "composite";
    case MapKind::Mix:
      return "mix";
    case MapKind::Tint:
      return "tint";
    case MapKind::Mask:
      return "mask";
    case MapKind::Cubic:
      return "cubic";
    case MapKind::Mirror:
      return "mirror";
  }
  return "map";
}

const HostMapInfo* FindMapInfo(const Texmap* map) {
  return dynamic_cast<const HostMapInfo*>(map);
}

// ---- Standard material ------------------------------------------------------

HostStdMat::HostStdMat(Host& host, std::string label) : host_(host), label_(std::move(label)) {}

void HostStdMat::Note(const std::string& op, std::optional<TimeValue> t) {
  order_.push_back(host_.OperationId(op));
  if (host_.KeepsCallLog()) host_.Record(label_ + "." + op, t);
}

void HostStdMat::SetSubTexmap(int32_t mapNumber, Texmap* map) {
  Note(Indexed("subMap", mapNumber));
  calls_.maps[mapNumber] = map;
}
void HostStdMat::SetAmbient(HostColor color) {
  Note("ambient");
  calls_.ambient = color;
}
void HostStdMat::SetDiffuse(HostColor color) {
  Note("diffuse");
  calls_.diffuse = color;
}
void HostStdMat::SetSpecular(HostColor color) {
  Note("specular");
  calls_.specular = color;
}
void HostStdMat::SetShininess(float value) {
  Note("shininess");
  calls_.shininess = value;
}
void HostStdMat::SetShading(int32_t mode) {
  Note("shading");
  calls_.shading = mode;
}
void HostStdMat::SetSoften(bool on) {
  Note("soften");
  calls_.soften = on;
}
void HostStdMat::SetFaceMap(bool on) {
  Note("faceMap");
  calls_.faceMap = on;
}
void HostStdMat::SetTwoSided(bool on) {
  Note("twoSided");
  calls_.twoSided = on;
}
void HostStdMat::SetWireFrame(bool on) {
  Note("wireFrame");
  calls_.wireFrame = on;
}
void HostStdMat::SetFalloffFlag(bool on) {
  Note("falloffFlag");
  calls_.falloffFlag = on;
}
void HostStdMat::SetTransparencyType(int32_t type) {
  Note("transparencyType");
  calls_.transparencyType = type;
}
void HostStdMat::SetFourthColor(HostColor color) {
  Note("fourthColor");
  calls_.fourthColor = color;
}
void HostStdMat::SetShininessStrength(float value) {
  Note("shininessStrength");
  calls_.shininessStrength = value;
}
void HostStdMat::SetSelfIllumination(float value) {
  Note("selfIllumination");
  calls_.selfIllumination = value;
}
void HostStdMat::SetOpacity(float value) {
  Note("opacity");
  calls_.opacity = value;
}
void HostStdMat::SetFalloffAmount(float value) {
  Note("falloffAmount");
  calls_.falloffAmount = value;
}
void HostStdMat::SetWireSize(float value) {
  Note("wireSize");
  calls_.wireSize = value;
}
void HostStdMat::SetTexmapAmount(int32_t mapNumber, float amount, TimeValue t) {
  Note(Indexed("mapAmount", mapNumber), t);
  calls_.mapAmounts[mapNumber] = TimedFloat{amount, t};
}

// ---- Creating imports -------------------------------------------------------

StdMat* NewDefaultStdMat() {
  Host& host = Host::Current();
  HostStdMat* material = host.Adopt(std::make_unique<HostStdMat>(host, host.NextLabel("standard")));
  host.RegisterMaterial(material);
  host.RegisterLabel(static_cast<const MtlBase*>(material), material->Label());
  if (host.KeepsCallLog()) host.Record(material->Label() + ".create");
  return material;
}

BitmapTex* NewDefaultBitmapTex() {
  return MakeMap<HostBitmapTex>();
}
MultiTex* NewDefaultCompositeTex() {
  return MakeMap<HostMultiTex>(MapKind::Composite);
}
MultiTex* NewDefaultMixTex() {
  return MakeMap<HostMultiTex>(MapKind::Mix);
}
MultiTex* NewDefaultTintTex() {
  return MakeMap<HostMultiTex>(MapKind::Tint);
}
StdCubic* NewDefaultStdCubic() {
  return MakeMap<HostCubic>();
}
StdMirror* NewDefaultStdMirror() {
  return MakeMap<HostMirror>();
}

void* CreateInstance(SClass_ID superClass, Class_ID classId) {
  Host& host = Host::Current();
  if (superClass != kTextureMapSuperClass || !(classId == kMaskMapClassId) ||
      host.IsClassDisabled(superClass, classId)) {
    if (host.KeepsCallLog()) host.Record("host.createInstance(unknown)");
    return nullptr;
  }
  // Returned as the interface the caller casts back to.
  return static_cast<MaskMap*>(MakeMap<HostMaskMap>());
}
