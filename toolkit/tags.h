// Names of the structural chunk tags.
#pragma once

#include <cstdint>

constexpr uint32_t SCENE_FILE_ROOT = 0x4D4D;
constexpr uint32_t PROJECT_FILE_ROOT = 0xC23D;
constexpr uint32_t MATERIAL_LIBRARY_ROOT = 0x3DAA;
constexpr uint32_t SCENE_DATA = 0x3D3D;
constexpr uint32_t MATERIAL_ENTRY = 0xAFFF;
constexpr uint32_t MATERIAL_NAME = 0xA000;
constexpr uint32_t MAP_FILE_NAME = 0xA300;
constexpr uint32_t KEYFRAME_DATA = 0xB000;
// The keyframe nodes, one tag a kind, from the first to the last.
constexpr uint32_t OBJECT_NODE = 0xB002;
constexpr uint32_t CAMERA_NODE = 0xB003;
constexpr uint32_t CAMERA_TARGET_NODE = 0xB004;
constexpr uint32_t OMNI_LIGHT_NODE = 0xB005;
constexpr uint32_t SPOT_TARGET_NODE = 0xB006;
constexpr uint32_t SPOT_LIGHT_NODE = 0xB007;
constexpr uint32_t NODE_HEADER = 0xB010;
constexpr uint32_t NODE_INSTANCE = 0xB011;
constexpr uint32_t NODE_NUMBER = 0xB030;
constexpr uint32_t EXTENDED_DATA = 0x8000;
constexpr uint32_t EXTENDED_ENTRY = 0x8001;
constexpr uint32_t PARENT_REFERENCE = 0x80F0;
