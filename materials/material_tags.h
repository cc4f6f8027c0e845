// The material vocabulary: which chunk tag carries which field of a
// material record. The entry reader dispatches on these tables and the
// entry writer writes from them, so a tag and its field are named once.
#pragma once

#include <cstdint>

#include "materials/material_record.h"

// Presence alone sets the flag; the chunk carries no data.
struct FlagTag {
  uint32_t tag;
  bool MaterialRecord::*field;
};
inline constexpr FlagTag kFlagTags[] = {
    {0xA080, &MaterialRecord::selfIlluminated}, {0xA081, &MaterialRecord::twoSided},
    {0xA083, &MaterialRecord::additive},        {0xA088, &MaterialRecord::faceMap},
    {0xA08C, &MaterialRecord::soften},          {0xA08E, &MaterialRecord::wireInUnits},
    {0xA240, &MaterialRecord::useFalloff},      {0xA250, &MaterialRecord::useReflectionBlur},
};

// A block around an integer (0x0030) or float (0x0031) percentage.
struct PercentTag {
  uint32_t tag;
  float MaterialRecord::*field;
};
inline constexpr PercentTag kPercentTags[] = {
    {0xA040, &MaterialRecord::shininess},      {0xA041, &MaterialRecord::shininessStrength},
    {0xA050, &MaterialRecord::transparency},   {0xA052, &MaterialRecord::falloff},
    {0xA053, &MaterialRecord::reflectionBlur}, {0xA084, &MaterialRecord::selfIllumination},
};

// A block around a byte colour (0x0011, or its alternative 0x0012).
struct ColourTag {
  uint32_t tag;
  float (MaterialRecord::*field)[3];
};
inline constexpr ColourTag kColourTags[] = {
    {0xA010, &MaterialRecord::ambient},
    {0xA020, &MaterialRecord::diffuse},
    {0xA030, &MaterialRecord::specular},
};

inline constexpr uint32_t kNoTag = 0xFFFFFFFF;  // above every 16-bit tag

// Each map record's block and the entry-level chunk of its procedural
// data; the reflection map has none.
struct MapTags {
  MapRecord MaterialRecord::*map;
  uint32_t blockTag;
  uint32_t proceduralTag;
};
inline constexpr MapTags kMapTags[] = {
    {&MaterialRecord::texture1, 0xA200, 0xA320},
    {&MaterialRecord::texture1Mask, 0xA33E, 0xA32A},
    {&MaterialRecord::texture2, 0xA33A, 0xA321},
    {&MaterialRecord::texture2Mask, 0xA340, 0xA32C},
    {&MaterialRecord::opacityMap, 0xA210, 0xA322},
    {&MaterialRecord::opacityMask, 0xA342, 0xA32E},
    {&MaterialRecord::bumpMap, 0xA230, 0xA324},
    {&MaterialRecord::bumpMask, 0xA344, 0xA330},
    {&MaterialRecord::specularMap, 0xA204, 0xA325},
    {&MaterialRecord::specularMask, 0xA348, 0xA332},
    {&MaterialRecord::shininessMap, 0xA33C, 0xA326},
    {&MaterialRecord::shininessMask, 0xA346, 0xA334},
    {&MaterialRecord::selfIllumMap, 0xA33D, 0xA328},
    {&MaterialRecord::selfIllumMask, 0xA34A, 0xA336},
    {&MaterialRecord::reflectionMap, 0xA220, kNoTag},
    {&MaterialRecord::reflectionMask, 0xA34C, 0xA338},
};

// Inside a map block: the float settings and the byte colours.
inline float MapRecord::*const kMapReals[] = {&MapRecord::blur,    &MapRecord::uScale,
                                              &MapRecord::vScale,  &MapRecord::uOffset,
                                              &MapRecord::vOffset, &MapRecord::rotation};
inline constexpr uint32_t kMapRealTags[] = {0xA353, 0xA354, 0xA356, 0xA358, 0xA35A, 0xA35C};
inline float (MapRecord::*const kMapTints[])[3] = {&MapRecord::tintColor1, &MapRecord::tintColor2,
                                                   &MapRecord::redTint, &MapRecord::greenTint,
                                                   &MapRecord::blueTint};
inline constexpr uint32_t kMapTintTags[] = {0xA360, 0xA362, 0xA364, 0xA366, 0xA368};

// Settings of the entry itself and of a map block.
inline constexpr uint32_t kShadingTag = 0xA100;
inline constexpr uint32_t kWireSizeTag = 0xA087;
inline constexpr uint32_t kWireFrameTag = 0xA085;  // travels as shading mode 0
inline constexpr uint32_t kNegateTransparencyTag = 0xA08A;
inline constexpr uint32_t kIgnoredSettingTag = 0xA042;
inline constexpr uint32_t kAutoReflectionTag = 0xA310;
inline constexpr uint32_t kMapFileNameTag = 0xA300;
inline constexpr uint32_t kMapOptionsTag = 0xA351;
inline constexpr uint32_t kByteColourTag = 0x0011;
inline constexpr uint32_t kAlternativeColourTag = 0x0012;  // replaces the byte colour
inline constexpr uint32_t kIntegerPercentTag = 0x0030;
inline constexpr uint32_t kFloatPercentTag = 0x0031;
// The bump map's block holds its amount as a percentage of its own.
inline constexpr uint32_t kBumpBlockTag = 0xA230;
inline constexpr uint32_t kBumpPercentTag = 0xA252;

// The map option word's bits.
inline constexpr uint16_t kTiledBit = 0x0001;
inline constexpr uint16_t kMirrorBit = 0x0002;
inline constexpr uint16_t kNegativeBit = 0x0008;
inline constexpr uint16_t kDecalBit = 0x0010;  // with kTiledBit: tiling 2
inline constexpr uint16_t kSummedAreaBit = 0x0020;
inline constexpr uint16_t kAlphaBit = 0x0040;
inline constexpr uint16_t kTintBit = 0x0080;
inline constexpr uint16_t kIgnoreAlphaBit = 0x0100;
inline constexpr uint16_t kRgbTintBit = 0x0200;

// The automatic reflection's bits: frame and mirror are each two bits, bit 0
// with bit 3 or bit 4.
inline constexpr uint16_t kReflectionFrameBits = 0x0009;
inline constexpr uint16_t kReflectionMirrorBits = 0x0011;
