// The host's standard material and map classes and the imported functions
// that create them for the current host.
#include "host/materials.h"

#include <array>
#include <memory>
#include <string>

#include "host/host.h"

namespace {

// An operation name with its number, looked up once: the host's numbers
// never change, and most operations run for every material.
class Operation {
 public:
  // Keeps just the pointer, so the name must outlive the object; the ones below are string
  // literals. Being constexpr, the constructor allows the constinit globals.
  explicit constexpr Operation(const char* name) : name_(name) {}
  uint16_t Id() const {
    // Storing the number plus one leaves 0 free to mean not looked up: number 0 is kept as 1. The
    // 32-bit field holds 65535 + 1 without wrapping back to 0.
    if (id_ == 0) id_ = Host::OperationId(name_) + 1u;
    return static_cast<uint16_t>(id_ - 1);
  }

 private:
  const char* name_;
  mutable uint32_t id_ = 0;  // the number + 1, 0 until looked up
};

// "subMap[3]" and the like; the small indexes the conversion uses keep
// their numbers, others are looked up at each call.
class IndexedOperation {
 public:
  explicit constexpr IndexedOperation(const char* base) : base_(base) {}
  uint16_t Id(int32_t index) const {
    // Indexes outside 0 to 31, negative ones included, have no place in ids_: 40 builds its text
    // and asks the host each time, while 3 does so once.
    if (index < 0 || index >= kKept) return Host::OperationId(Name(index));
    uint32_t& id = ids_[static_cast<size_t>(index)];
    if (id == 0) id = Host::OperationId(Name(index)) + 1u;
    return static_cast<uint16_t>(id - 1);
  }

 private:
  static constexpr int32_t kKept = 32;
  std::string Name(int32_t index) const {
    std::string name(base_);
    name += '[';
    name += std::to_string(index);
    name += ']';
    return name;
  }

  const char* base_;
  // Same coding as Operation: the number plus one, with 0 for an index not yet asked for. Mutable,
  // so that Id can fill it in while const.
  mutable std::array<uint32_t, kKept> ids_{};
};

// Constant-initialised, so they are ready before any dynamic initialisation runs; the numbers are
// fetched from the host at first use.
constinit IndexedOperation kSubMap("subMap");
constinit IndexedOperation kValue("value");
constinit IndexedOperation kColor("color");
constinit IndexedOperation kMapAmount("mapAmount");
constinit Operation kFlag("flag");
constinit Operation kReflectionFlag("reflectionFlag");
constinit Operation kSubMapCount("subMapCount");
// The prefix is part of the name because coordinate and output calls are noted on their bitmap,
// under its label.
constinit Operation kUOffset("coords.uOffset");
constinit Operation kVOffset("coords.vOffset");
constinit Operation kUScale("coords.uScale");
constinit Operation kVScale("coords.vScale");
constinit Operation kAngle("coords.angle");
constinit Operation kBlur("coords.blur");
constinit Operation kBlurOffset("coords.blurOffset");
constinit Operation kInvert("output.invert");
constinit Operation kFiltering("filtering");
constinit Operation kAlphaSource("alphaSource");
constinit Operation kAlphaFlag("alphaFlag");
constinit Operation kFileName("fileName");
constinit Operation kCoords("coords");
constinit Operation kOutput("output");
constinit Operation kFrameFlag("frameFlag");
constinit Operation kFrameStep("frameStep");
constinit Operation kSize("size");
constinit Operation kAmbient("ambient");
constinit Operation kDiffuse("diffuse");
constinit Operation kSpecular("specular");
constinit Operation kShininess("shininess");
constinit Operation kShading("shading");
constinit Operation kSoften("soften");
constinit Operation kFaceMap("faceMap");
constinit Operation kTwoSided("twoSided");
constinit Operation kWireFrame("wireFrame");
constinit Operation kFalloffFlag("falloffFlag");
constinit Operation kTransparencyType("transparencyType");
constinit Operation kFourthColor("fourthColor");
constinit Operation kShininessStrength("shininessStrength");
constinit Operation kSelfIllumination("selfIllumination");
constinit Operation kOpacity("opacity");
constinit Operation kFalloffAmount("falloffAmount");
constinit Operation kWireSize("wireSize");

// Keeps the operation in the object's order, and in the host's log when
// that is kept.
template <class Order>
void NoteCall(Host& host, Order& order, ObjectLabel label, uint16_t id,
              std::optional<TimeValue> t = std::nullopt) {
  // The order is kept for every call, whatever the log setting; the text for the log is built only
  // past the check below, so without a log no string is made.
  order.Add(id);
  if (!host.KeepsCallLog()) return;
  std::string call = host.LabelText(label);
  call += '.';
  call += Host::OperationName(id);
  host.Record(std::move(call), t);
}

// The operations every map shares; Base is the map's host interface.
template <class Base>
class HostMap : public Base, public HostMapInfo {
 public:
  // A fresh label is drawn from the host for each map, based on the kind's name.
  HostMap(Host& host, MapKind kind)
      : host_(host), kind_(kind), labelId_(host.NewLabel(MapKindName(kind))) {}

  void SetSubTexmap(int32_t index, Texmap* map) override {
    // Setters note the call first and then store the value. A later call with the same index
    // replaces the entry. A null map is stored too, so the slot counts as given and the walk
    // reports it as null.
    Note(kSubMap.Id(index));
    common_.subMaps[index] = map;
  }
  void SetFlag(int32_t value) override {
    Note(kFlag.Id());
    common_.flag = value;
  }
  void SetReflectionFlag(int32_t value) override {
    Note(kReflectionFlag.Id());
    common_.reflectionFlag = value;
  }
  void SetValue(int32_t index, float value) override {
    Note(kValue.Id(index));
    common_.values[index] = value;
  }

  MapKind Kind() const override { return kind_; }
  std::string Label() const override { return host_.LabelText(labelId_); }
  ObjectLabel LabelId() const { return labelId_; }
  const MapCalls& Common() const override { return common_; }
  // HostMapInfo is a separate base beside the map interface, so holders of the info reach the map
  // through this conversion.
  const Texmap& AsTexmap() const override { return *this; }
  std::span<const uint16_t> CallOrder() const override { return order_.View(); }

 protected:
  void Note(uint16_t id, std::optional<TimeValue> t = std::nullopt) {
    NoteCall(host_, order_, labelId_, id, t);
  }

  Host& host_;
  MapKind kind_;
  ObjectLabel labelId_;
  MapCalls common_;
  // Room for the operations the conversion calls on a map.
  OperationOrder<16> order_;
};

// One class for composite, mix and tint maps: they differ only in the kind passed to the inherited
// constructor.
class HostMultiTex final : public HostMap<MultiTex> {
 public:
  using HostMap::HostMap;
  void SetNumSubTexmaps(int32_t count) override {
    Note(kSubMapCount.Id());
    // Kept as told; it neither adds nor removes entries of subMaps, which SetSubTexmap fills on
    // its own.
    common_.subMapCount = count;
  }
  void SetColor(int32_t index, HostColor color, TimeValue t) override {
    Note(kColor.Id(index), t);
    common_.colors[index] = TimedColor{color, t};
  }
};

// Needs no operations beyond the common ones, so it just fixes the kind.
class HostMaskMap final : public HostMap<MaskMap> {
 public:
  explicit HostMaskMap(Host& host) : HostMap(host, MapKind::Mask) {}
};

class HostBitmapTex;

// The coordinate generator and output settings belong to their bitmap: what
// they are given, and the order of it, is kept there.
class HostCoordinates final : public CoordinateGenerator {
 public:
  explicit HostCoordinates(HostBitmapTex& owner) : owner_(owner) {}
  void SetUOffset(float value, TimeValue t) override {
    // The member pointer picks the field and the operation names the call: SetUOffset(0.25f, 0)
    // notes "coords.uOffset" and stores {0.25, 0} in the bitmap's coords.uOffset.
    Set(&CoordinateCalls::uOffset, kUOffset, value, t);
  }
  void SetVOffset(float value, TimeValue t) override {
    Set(&CoordinateCalls::vOffset, kVOffset, value, t);
  }
  void SetUScale(float value, TimeValue t) override {
    Set(&CoordinateCalls::uScale, kUScale, value, t);
  }
  void SetVScale(float value, TimeValue t) override {
    Set(&CoordinateCalls::vScale, kVScale, value, t);
  }
  void SetAngle(float value, TimeValue t) override {
    Set(&CoordinateCalls::angle, kAngle, value, t);
  }
  void SetBlur(float value, TimeValue t) override { Set(&CoordinateCalls::blur, kBlur, value, t); }
  void SetBlurOffset(float value, TimeValue t) override {
    Set(&CoordinateCalls::blurOffset, kBlurOffset, value, t);
  }

 private:
  // Defined after HostBitmapTex, whose members it touches and which is only declared at this
  // point.
  void Set(std::optional<TimedFloat> CoordinateCalls::*slot, const Operation& op, float value,
           TimeValue t);

  HostBitmapTex& owner_;
};

class HostOutput final : public OutputSettings {
 public:
  explicit HostOutput(HostBitmapTex& owner) : owner_(owner) {}
  void SetInvert(int32_t on) override;

 private:
  HostBitmapTex& owner_;
};

class HostBitmapTex final : public HostMap<BitmapTex> {
 public:
  // Both helpers get *this before the bitmap is fully built; that works because their constructors
  // only bind the reference and call nothing on it.
  explicit HostBitmapTex(Host& host)
      : HostMap(host, MapKind::Bitmap), coordinates_(*this), output_(*this) {}

  void SetFiltering(int32_t type) override {
    Note(kFiltering.Id());
    bitmap_.filtering = type;
  }
  void SetAlphaSource(int32_t source) override {
    Note(kAlphaSource.Id());
    bitmap_.alphaSource = source;
  }
  void SetAlphaFlag(int32_t value) override {
    Note(kAlphaFlag.Id());
    bitmap_.alphaFlag = value;
  }
  void SetMapName(const char* fileName) override {
    Note(kFileName.Id());
    // A null name still counts as given: the optional then holds an empty text, which is visited,
    // unlike a name never set.
    bitmap_.fileName = fileName ? fileName : "";
  }
  CoordinateGenerator* GetCoordinates() override {
    Note(kCoords.Id());
    // Never cleared, so the walk shows the group even when no coordinate is set afterwards. The
    // pointer returned is to a member: it belongs to the bitmap and callers must not delete it.
    bitmap_.coordinatesAsked = true;
    return &coordinates_;
  }
  OutputSettings* GetOutputSettings() override {
    Note(kOutput.Id());
    bitmap_.outputAsked = true;
    return &output_;
  }
  const BitmapCalls* Bitmap() const override { return &bitmap_; }

 private:
  // Lets the helpers call the protected Note and write to bitmap_ directly.
  friend class HostCoordinates;
  friend class HostOutput;

  BitmapCalls bitmap_;
  HostCoordinates coordinates_;
  HostOutput output_;
};

void HostCoordinates::Set(std::optional<TimedFloat> CoordinateCalls::*slot, const Operation& op,
                          float value, TimeValue t) {
  owner_.Note(op.Id(), t);
  owner_.bitmap_.coords.*slot = TimedFloat{value, t};
}

void HostOutput::SetInvert(int32_t on) {
  owner_.Note(kInvert.Id());
  owner_.bitmap_.invert = on;
}

// The frame settings that both reflection maps share.
template <class Base>
class HostReflectionMap : public HostMap<Base> {
 public:
  HostReflectionMap(Host& host, MapKind kind) : HostMap<Base>(host, kind) {}
  void SetFrameFlag(int32_t value) override {
    // Base is a template parameter, so the inherited Note is found only through this->.
    this->Note(kFrameFlag.Id());
    reflection_.frameFlag = value;
  }
  void SetFrameStep(int32_t step) override {
    this->Note(kFrameStep.Id());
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
    Note(kSize.Id(), t);
    reflection_.size = TimedInt{size, t};
  }
};

// The frame settings are all a mirror has beyond the common operations, so only the kind is fixed
// here.
class HostMirror final : public HostReflectionMap<StdMirror> {
 public:
  explicit HostMirror(Host& host) : HostReflectionMap(host, MapKind::Mirror) {}
};

// Creates a map for the current host and registers it there before returning it; T's constructor
// gets the host first, then args.
template <class T, class... Args>
T* MakeMap(Args&&... args) {
  Host& host = Host::Current();
  T* map = host.Make<T>(host, std::forward<Args>(args)...);
  // The label is filed under the MtlBase address, which can differ from the map's own, since the
  // class has more than one base. Lookups must use the same base pointer.
  host.RegisterLabel(static_cast<const MtlBase*>(map), map->LabelId());
  host.RegisterMap(map, map);
  // Written straight to the log, not through NoteCall, so creation does not show in the map's own
  // call order.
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
  // Reached only for a value outside the enumerators listed above. With no default case, compilers
  // can warn when a new kind is left out.
  return "map";
}

// Tries the current host's own record first, then a cross-cast from Texmap to HostMapInfo when
// that finds nothing. Null means the map is null or of a class without HostMapInfo, which the walk
// shows as unknown.
const HostMapInfo* FindMapInfo(const Texmap* map) {
  if (map == nullptr) return nullptr;
  if (const HostMapInfo* info = Host::Current().MadeMapInfo(map)) return info;
  return dynamic_cast<const HostMapInfo*>(map);
}

// ---- Standard material ------------------------------------------------------

HostStdMat::HostStdMat(Host& host, ObjectLabel label) : host_(host), label_(label) {}

// Same path as the maps, so materials and maps share one form of order and log.
void HostStdMat::Note(uint16_t id, std::optional<TimeValue> t) {
  NoteCall(host_, order_, label_, id, t);
}

void HostStdMat::SetSubTexmap(int32_t mapNumber, Texmap* map) {
  Note(kSubMap.Id(mapNumber));
  // Keyed by map number: a second map for the same number replaces the first, and null is kept as
  // a slot set to no map.
  calls_.maps[mapNumber] = map;
}
void HostStdMat::SetAmbient(HostColor color) {
  Note(kAmbient.Id());
  // The optional stays empty until its setter runs, so a value equal to a default is still told
  // apart from one never given.
  calls_.ambient = color;
}
void HostStdMat::SetDiffuse(HostColor color) {
  Note(kDiffuse.Id());
  calls_.diffuse = color;
}
void HostStdMat::SetSpecular(HostColor color) {
  Note(kSpecular.Id());
  calls_.specular = color;
}
void HostStdMat::SetShininess(float value) {
  Note(kShininess.Id());
  calls_.shininess = value;
}
void HostStdMat::SetShading(int32_t mode) {
  Note(kShading.Id());
  calls_.shading = mode;
}
void HostStdMat::SetSoften(bool on) {
  Note(kSoften.Id());
  // Stored even when false, so turning an option off is reported as false instead of being left
  // out.
  calls_.soften = on;
}
void HostStdMat::SetFaceMap(bool on) {
  Note(kFaceMap.Id());
  calls_.faceMap = on;
}
void HostStdMat::SetTwoSided(bool on) {
  Note(kTwoSided.Id());
  calls_.twoSided = on;
}
void HostStdMat::SetWireFrame(bool on) {
  Note(kWireFrame.Id());
  calls_.wireFrame = on;
}
void HostStdMat::SetFalloffFlag(bool on) {
  Note(kFalloffFlag.Id());
  calls_.falloffFlag = on;
}
void HostStdMat::SetTransparencyType(int32_t type) {
  Note(kTransparencyType.Id());
  calls_.transparencyType = type;
}
void HostStdMat::SetFourthColor(HostColor color) {
  Note(kFourthColor.Id());
  calls_.fourthColor = color;
}
void HostStdMat::SetShininessStrength(float value) {
  Note(kShininessStrength.Id());
  calls_.shininessStrength = value;
}
void HostStdMat::SetSelfIllumination(float value) {
  Note(kSelfIllumination.Id());
  calls_.selfIllumination = value;
}
void HostStdMat::SetOpacity(float value) {
  Note(kOpacity.Id());
  calls_.opacity = value;
}
void HostStdMat::SetFalloffAmount(float value) {
  Note(kFalloffAmount.Id());
  calls_.falloffAmount = value;
}
void HostStdMat::SetWireSize(float value) {
  Note(kWireSize.Id());
  calls_.wireSize = value;
}
void HostStdMat::SetTexmapAmount(int32_t mapNumber, float amount, TimeValue t) {
  Note(kMapAmount.Id(mapNumber), t);
  // Amounts have their own table, so one can be set before, after or without a map for that
  // number.
  calls_.mapAmounts[mapNumber] = TimedFloat{amount, t};
}

// ---- Creating imports -------------------------------------------------------

StdMat* NewDefaultStdMat() {
  Host& host = Host::Current();
  // The label is drawn first because the material takes it in its constructor; maps draw theirs
  // inside HostMap.
  const ObjectLabel label = host.NewLabel("standard");
  HostStdMat* material = host.Make<HostStdMat>(host, label);
  host.RegisterMaterial(material);
  host.RegisterLabel(static_cast<const MtlBase*>(material), label);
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

// The mask map is the single class made by ID here. Any other pair of IDs, and a class the host
// has disabled, gets null and the same log entry, so callers must check the result.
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
