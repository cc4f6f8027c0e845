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
// What scene/ reads of a scene or project file: objects and their meshes,
// lights, cameras, colours, and the keyframe data's records.
constexpr uint32_t COLOR_FLOAT = 0x0010;
constexpr uint32_t COLOR_BYTE = 0x0011;
constexpr uint32_t NAMED_OBJECT = 0x4000;
constexpr uint32_t TRIANGLE_MESH = 0x4100;
constexpr uint32_t POINT_LIST = 0x4110;
constexpr uint32_t FACE_LIST = 0x4120;
constexpr uint32_t FACE_MATERIAL = 0x4130;
constexpr uint32_t TEXTURE_VERTICES = 0x4140;
constexpr uint32_t SMOOTHING_GROUPS = 0x4150;
constexpr uint32_t LOCAL_AXES = 0x4160;
constexpr uint32_t LIGHT_OBJECT = 0x4600;
constexpr uint32_t SPOT_LIGHT = 0x4610;
constexpr uint32_t LIGHT_MULTIPLIER = 0x465B;
constexpr uint32_t CAMERA_OBJECT = 0x4700;
constexpr uint32_t FRAME_RANGE = 0xB008;
constexpr uint32_t KEYFRAME_HEADER = 0xB00A;
constexpr uint32_t NODE_PIVOT = 0xB013;
// The key tracks of a keyframe node (0xB026 is none of them).
constexpr uint32_t POSITION_TRACK = 0xB020;
constexpr uint32_t ROTATION_TRACK = 0xB021;
constexpr uint32_t SCALE_TRACK = 0xB022;
constexpr uint32_t FOV_TRACK = 0xB023;
constexpr uint32_t ROLL_TRACK = 0xB024;
constexpr uint32_t COLOR_TRACK = 0xB025;
constexpr uint32_t HOTSPOT_TRACK = 0xB027;
constexpr uint32_t FALLOFF_TRACK = 0xB028;
constexpr uint32_t HIDE_TRACK = 0xB029;
