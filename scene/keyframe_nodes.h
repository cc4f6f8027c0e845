// The keyframe data of a scene or project file as the export applies it:
// one entry per node container (0xB002 to 0xB007) with its header, pivot
// and key tracks, and the file's frame settings. The toolkit's own records
// are copied as read; nothing here interprets them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/readers.h"

// One key: its frame, the spline parameters its bits announce (absent ones
// 0) and up to four value floats (a hide key has none).
struct TrackKey {
  uint32_t frame = 0;
  float tension = 0, continuity = 0, bias = 0, easeTo = 0, easeFrom = 0;
  std::array<float, 4> value{};
};

struct KeyTrack {
  int16_t bits = 0;  // TrackBits as read
  std::vector<TrackKey> keys;
};

// A morph key (0xB026): from its frame the node takes the shape of the
// object it names.
struct MorphKey {
  uint32_t frame = 0;
  std::string object;
};

struct KeyframeNode {
  uint32_t tag = 0;  // 0xB002 object, 0xB003 camera, 0xB004 camera target,
                     // 0xB005 omni light, 0xB006 spot target, 0xB007 spot light
  bool hasHeader = false;
  std::string name;      // NODE_HEADER
  std::string instance;  // NODE_INSTANCE, empty for none
  int16_t flags1 = 0, flags2 = 0;
  uint16_t parentNumber = 0xFFFF;
  std::optional<uint16_t> number;         // NODE_NUMBER
  std::optional<std::string> parentName;  // the toolkit's resolved PARENT_REFERENCE
  std::optional<Point3> pivot;            // 0xB013
  std::optional<KeyTrack> position, rotation, scale, fov, roll, colour, hotspot, falloff, hide;
  std::optional<std::vector<MorphKey>> morph;
};

struct KeyframeSettings {
  std::optional<std::array<int32_t, 2>> range;  // 0xB008: first and last frame
  std::optional<int32_t> length;                // 0xB00A: the animation's length in frames
  std::string name;                             // 0xB00A
};
