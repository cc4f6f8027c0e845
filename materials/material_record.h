// The decoded form of one material entry: name, colours, fractions, flags,
// sixteen map records and the automatic-reflection settings. Values are
// already converted from their file form (colours and percentages as 0..1).
#pragma once

#include <cstdint>

constexpr int kMaterialNameSize = 17;  // 16 characters and the NUL
constexpr int kMapFileNameSize = 16;   // 15 characters and the NUL

// A colour component of a byte colour (0..255) as a fraction.
constexpr float ByteColourFraction(uint8_t value) {
  constexpr float kByteScale = 1.0f / 255.0f;
  return static_cast<float>(value) * kByteScale;
}
// A 16-bit file percentage, taken as signed, as a fraction.
constexpr float IntegerPercentage(uint16_t value) {
  constexpr float kPercent = 0.01f;
  return static_cast<float>(static_cast<int16_t>(value)) * kPercent;
}

struct MapRecord {
  char fileName[kMapFileNameSize];
  float amount;
  int32_t tiling;
  bool ignoreAlpha;
  int32_t summedArea;
  float blur;
  bool mirror;
  bool negative;
  float uScale;
  float vScale;
  float uOffset;
  float vOffset;
  float rotation;
  int32_t tintMode;
  float tintColor1[3];
  float tintColor2[3];
  float redTint[3];
  float greenTint[3];
  float blueTint[3];
  uint32_t extraDataSize;
  uint8_t* extraData;  // owned (toolkit allocator)
};

struct MaterialRecord {
  char name[kMaterialNameSize];
  float ambient[3];
  float diffuse[3];
  float specular[3];
  float shininess;
  float shininessStrength;
  float reflectionBlur;
  float transparency;
  float falloff;
  float selfIllumination;
  float wireSize;
  int32_t shading;
  bool useReflectionBlur;
  bool useFalloff;
  bool twoSided;
  bool selfIlluminated;
  bool additive;
  bool wireFrame;
  bool wireInUnits;
  bool faceMap;
  bool soften;
  MapRecord texture1;
  MapRecord texture1Mask;
  MapRecord texture2;
  MapRecord texture2Mask;
  MapRecord opacityMap;
  MapRecord opacityMask;
  MapRecord bumpMap;
  MapRecord bumpMask;
  MapRecord specularMap;
  MapRecord specularMask;
  MapRecord shininessMap;
  MapRecord shininessMask;
  MapRecord selfIllumMap;
  MapRecord selfIllumMask;
  MapRecord reflectionMap;
  bool autoReflection;
  bool autoReflectionFrameFlag;
  bool autoReflectionMirror;
  int32_t autoReflectionSize;
  int32_t autoReflectionFrameStep;
  MapRecord reflectionMask;
};

int16_t InitMaterialRecord(MaterialRecord** record);
void InitMapRecord(MapRecord* map);
void FreeMaterialRecord(MaterialRecord** record);
// Defaults again every byte of a defaulted record outside its map records,
// and those of the map records named: for a reader that knows which maps it
// wrote since the record was last defaulted. The named maps' buffers must
// have been released.
void DefaultRecordAgain(MaterialRecord* record, const MapRecord* const* maps, int mapCount);
// Frees the procedural-map buffers of a record kept for the next read and
// empties those maps; null is fine.
void ReleaseMapBuffers(MaterialRecord* record);
