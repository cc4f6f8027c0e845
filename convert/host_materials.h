// The host's material and map classes that the conversion creates and sets
// up, with the imported functions that create them. Virtual operations stand
// in the host's slot order; the host owns every object it hands out.
#pragma once

#include "convert/host_types.h"

class Texmap;

// Common base of materials and maps: the name is a host text that the
// delivery reads directly.
class HOST_API MtlBase {
 public:
  void SetName(CStr name);
  const CStr& GetName() const { return name; }
  bool NameWasSet() const { return nameSet_; }

  CStr name;

 protected:
  MtlBase() = default;
  ~MtlBase() = default;

 private:
  bool nameSet_ = false;
};

class HOST_API Mtl : public MtlBase {
 protected:
  Mtl() = default;
  ~Mtl() = default;
};

// The standard material's map numbers (SetSubTexmap, SetTexmapAmount): the
// conversion attaches under them, and export, preview and the warnings'
// field names read them back.
enum StdMapNumber : int32_t {
  kTextureMap = 1,
  kSpecularMap = 2,
  kShininessMap = 3,
  kSelfIllumMap = 5,
  kOpacityMap = 6,
  kBumpMap = 8,
  kReflectionMap = 9,
};

class HOST_API StdMat : public Mtl {
 public:
  virtual void SetSubTexmap(int32_t mapNumber, Texmap* map) = 0;
  virtual void SetAmbient(HostColor color) = 0;
  virtual void SetDiffuse(HostColor color) = 0;
  virtual void SetSpecular(HostColor color) = 0;
  virtual void SetShininess(float value) = 0;
  virtual void SetShading(int32_t mode) = 0;
  virtual void SetSoften(bool on) = 0;
  virtual void SetFaceMap(bool on) = 0;
  virtual void SetTwoSided(bool on) = 0;
  virtual void SetWireFrame(bool on) = 0;
  virtual void SetFalloffFlag(bool on) = 0;
  virtual void SetTransparencyType(int32_t type) = 0;
  virtual void SetFourthColor(HostColor color) = 0;
  virtual void SetShininessStrength(float value) = 0;
  virtual void SetSelfIllumination(float value) = 0;
  virtual void SetOpacity(float value) = 0;
  virtual void SetFalloffAmount(float value) = 0;
  virtual void SetWireSize(float value) = 0;
  virtual void SetTexmapAmount(int32_t mapNumber, float amount, TimeValue t) = 0;

 protected:
  StdMat() = default;
  ~StdMat() = default;
};

// Every map carries the reflection-flag slot between the flag and the
// indexed value; only a bitmap map gives it a meaning.
class HOST_API Texmap : public MtlBase {
 public:
  virtual void SetSubTexmap(int32_t index, Texmap* map) = 0;
  virtual void SetFlag(int32_t value) = 0;
  virtual void SetReflectionFlag(int32_t value) = 0;
  virtual void SetValue(int32_t index, float value) = 0;

 protected:
  Texmap() = default;
  ~Texmap() = default;
};

// Composite, mix and tint maps.
class HOST_API MultiTex : public Texmap {
 public:
  virtual void SetNumSubTexmaps(int32_t count) = 0;
  virtual void SetColor(int32_t index, HostColor color, TimeValue t) = 0;

 protected:
  MultiTex() = default;
  ~MultiTex() = default;
};

class HOST_API CoordinateGenerator {
 public:
  virtual void SetUOffset(float value, TimeValue t) = 0;
  virtual void SetVOffset(float value, TimeValue t) = 0;
  virtual void SetUScale(float value, TimeValue t) = 0;
  virtual void SetVScale(float value, TimeValue t) = 0;
  virtual void SetAngle(float value, TimeValue t) = 0;
  virtual void SetBlur(float value, TimeValue t) = 0;
  virtual void SetBlurOffset(float value, TimeValue t) = 0;

 protected:
  CoordinateGenerator() = default;
  ~CoordinateGenerator() = default;
};

class HOST_API OutputSettings {
 public:
  virtual void SetInvert(int32_t on) = 0;

 protected:
  OutputSettings() = default;
  ~OutputSettings() = default;
};

class HOST_API BitmapTex : public Texmap {
 public:
  virtual void SetFiltering(int32_t type) = 0;
  virtual void SetAlphaSource(int32_t source) = 0;
  virtual void SetAlphaFlag(int32_t value) = 0;
  virtual void SetMapName(const char* fileName) = 0;  // the map keeps its own copy
  virtual CoordinateGenerator* GetCoordinates() = 0;  // never null
  virtual OutputSettings* GetOutputSettings() = 0;    // never null

 protected:
  BitmapTex() = default;
  ~BitmapTex() = default;
};

// Automatic cubic reflection.
class HOST_API StdCubic : public Texmap {
 public:
  virtual void SetSize(int32_t size, TimeValue t) = 0;
  virtual void SetFrameFlag(int32_t value) = 0;
  virtual void SetFrameStep(int32_t step) = 0;

 protected:
  StdCubic() = default;
  ~StdCubic() = default;
};

// Automatic flat-mirror reflection.
class HOST_API StdMirror : public Texmap {
 public:
  virtual void SetFrameFlag(int32_t value) = 0;
  virtual void SetFrameStep(int32_t step) = 0;

 protected:
  StdMirror() = default;
  ~StdMirror() = default;
};

// Made through CreateInstance(kTextureMapSuperClass, kMaskMapClassId):
// sub-map 0 is the masked map, sub-map 1 the mask.
class HOST_API MaskMap : public Texmap {
 protected:
  MaskMap() = default;
  ~MaskMap() = default;
};

// The creating imports. Each object belongs to the current host and lives
// until that host is destroyed; none of them ever returns null.
HOST_API StdMat* NewDefaultStdMat();
HOST_API BitmapTex* NewDefaultBitmapTex();
HOST_API MultiTex* NewDefaultCompositeTex();
HOST_API MultiTex* NewDefaultMixTex();
HOST_API MultiTex* NewDefaultTintTex();
HOST_API StdCubic* NewDefaultStdCubic();
HOST_API StdMirror* NewDefaultStdMirror();

// Creates an instance of a host class by super-class and class id; the mask
// map (a MaskMap) for kTextureMapSuperClass with kMaskMapClassId, null for
// any class this host does not know.
HOST_API void* CreateInstance(SClass_ID superClass, Class_ID classId);
