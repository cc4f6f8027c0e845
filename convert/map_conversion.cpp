// Builds the host maps of one map record: the bitmap with its coordinates
// and output, its tint or mix wrapper, its mask, and the reflection maps.
#include "convert/map_conversion.h"

#include <cmath>
#include <cstring>

#include "convert/host_values.h"
#include "convert/record_text.h"
#include "materials/procedural_map.h"

namespace {

// Tint modes that decide the wrapper and the alpha flag.
constexpr int32_t kTintAlpha = 1;
constexpr int32_t kTintRgb = 2;
constexpr int32_t kTintMix = 3;
constexpr int32_t kTintRgbAlt = 4;

bool HasFileName(const MapRecord& map) {
  return map.fileName[0] != '\0';
}

// Brings the rotation into -pi..pi and negates it, as the host measures
// angles the other way round.
float HostAngle(float rotation) {
  const double r = rotation;
  return static_cast<float>(-std::atan2(std::sin(r), std::cos(r)));
}

void SetCoordinates(CoordinateGenerator& coords, const MapRecord& map) {
  coords.SetUOffset(map.uOffset, kTimeZero);
  coords.SetVOffset(map.vOffset, kTimeZero);
  coords.SetUScale(map.uScale, kTimeZero);
  coords.SetVScale(map.vScale, kTimeZero);
  coords.SetAngle(HostAngle(map.rotation), kTimeZero);
  coords.SetBlur(map.blur + 1.0f, kTimeZero);
}

// The bare bitmap, before any wrapper; never null for a non-procedural name.
BitmapTex* BuildBitmap(const MapRecord& map) {
  BitmapTex* bitmap = NewDefaultBitmapTex();
  const MapFileText name(map);
  bitmap->SetMapName(name.text);
  if (map.tintMode == kTintAlpha || map.tintMode == kTintMix) bitmap->SetAlphaFlag(1);
  bitmap->SetAlphaSource(map.ignoreAlpha ? 3 : 0);
  bitmap->SetFiltering(map.summedArea == 1 ? 1 : 0);
  SetCoordinates(*bitmap->GetCoordinates(), map);
  bitmap->GetOutputSettings()->SetInvert(map.negative ? 1 : 0);
  return bitmap;
}

Texmap* WrapInTint(const MapRecord& map, BitmapTex* bitmap) {
  MultiTex* tint = NewDefaultTintTex();
  tint->SetColor(0, Color(map.redTint), kTimeZero);
  tint->SetColor(1, Color(map.greenTint), kTimeZero);
  tint->SetColor(2, Color(map.blueTint), kTimeZero);
  tint->SetSubTexmap(0, bitmap);
  return tint;
}

Texmap* WrapInMix(const MapRecord& map, BitmapTex* bitmap) {
  MultiTex* mix = NewDefaultMixTex();
  mix->SetColor(0, Color(map.tintColor1), kTimeZero);
  mix->SetColor(1, Color(map.tintColor2), kTimeZero);
  mix->SetSubTexmap(2, bitmap);
  return mix;
}

// The map built for a record, and the bitmap inside it (the same object
// when there is no wrapper).
struct BuiltMap {
  Texmap* map;
  BitmapTex* bitmap;
};

BuiltMap BuildWrappedBitmap(const MapRecord& map) {
  if (IsProceduralMapName(MapFileText(map).text)) return BuiltMap{nullptr, nullptr};
  BitmapTex* bitmap = BuildBitmap(map);
  switch (map.tintMode) {
    case kTintRgb:
    case kTintRgbAlt:
      return BuiltMap{WrapInTint(map, bitmap), bitmap};
    case kTintMix:
      return BuiltMap{WrapInMix(map, bitmap), bitmap};
    default:
      return BuiltMap{bitmap, bitmap};
  }
}

Texmap* BuildAutoReflection(const MaterialRecord& record) {
  if (record.autoReflectionMirror) {
    StdMirror* mirror = NewDefaultStdMirror();
    mirror->SetFrameFlag(record.autoReflectionFrameFlag ? 1 : 0);
    mirror->SetFrameStep(record.autoReflectionFrameStep);
    return mirror;
  }
  StdCubic* cubic = NewDefaultStdCubic();
  cubic->SetSize(record.autoReflectionSize, kTimeZero);
  cubic->SetFrameFlag(record.autoReflectionFrameFlag ? 1 : 0);
  cubic->SetFrameStep(record.autoReflectionFrameStep);
  return cubic;
}

}  // namespace

Texmap* BuildBitmapMap(const MapRecord& map) {
  return BuildWrappedBitmap(map).map;
}

Texmap* BuildMaskedMap(const MapRecord& map, const MapRecord& mask) {
  if (!HasFileName(map)) return nullptr;
  Texmap* main = BuildBitmapMap(map);
  Texmap* maskBitmap = nullptr;
  Texmap* maskMap = nullptr;
  if (HasFileName(mask)) {
    maskBitmap = BuildBitmapMap(mask);
    maskMap = static_cast<MaskMap*>(CreateInstance(kTextureMapSuperClass, kMaskMapClassId));
  }
  // Pieces built here and not returned stay with the host that made them.
  if (main == nullptr) return nullptr;
  if (maskBitmap == nullptr || maskMap == nullptr) return main;
  maskMap->SetSubTexmap(1, maskBitmap);
  maskMap->SetSubTexmap(0, main);
  return maskMap;
}

Texmap* BuildReflectionMap(const MaterialRecord& record) {
  if (record.autoReflection) return BuildAutoReflection(record);
  if (!HasFileName(record.reflectionMap)) return nullptr;
  // A tint or mix wrapper takes no reflection settings: they go to the
  // bitmap inside it.
  BuiltMap built = BuildWrappedBitmap(record.reflectionMap);
  if (built.map == nullptr) return nullptr;
  const double blurOffset = static_cast<double>(record.reflectionMap.blur) * 0.0025 + 0.001;
  built.bitmap->GetCoordinates()->SetBlurOffset(static_cast<float>(blurOffset), kTimeZero);
  built.bitmap->SetReflectionFlag(1);
  return built.map;
}
