// Which frames of a track the animation writes, and in which of glTF's
// interpolations. Between keys without ease a number spline is a cubic of
// the frame, which glTF's CUBICSPLINE holds exactly from the values and
// slopes at the keys; a turn about one axis at an even pace of less than
// half a turn is exactly glTF's LINEAR rotation. Segments that neither
// form follows are written at every frame (docs/gltf-export.md).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "export/track_splines.h"

// The file's frames as the animation plays them.
struct FrameRange {
  int64_t first = 0, last = 0;
};

constexpr double kFramesPerSecond = 30;  // the files hold frames, not seconds

// A track's segments as the frames that bound them; `exact(i)` says
// whether the segment from keys[i] to keys[i+1] needs no frames between.
struct TrackSegments {
  std::vector<uint32_t> keys;
  std::function<bool(std::size_t)> exact;
};

// The segments of a track sampled throughout the range.
TrackSegments EveryFrame(const FrameRange& range);

// Visits, in increasing order, the frames a channel is written at: the
// range's ends, each key strictly inside it, and the frames range.first +
// k * step strictly inside each segment that is not exact.
void VisitFrames(const TrackSegments& segments, const FrameRange& range, int64_t step,
                 const std::function<void(double)>& visit);

// glTF's CUBICSPLINE output of a number spline at the frames: for each,
// the incoming slope, the value and the outgoing slope, slopes per second
// (glTF scales them by each segment's length itself).
std::vector<float> CubicOutput(const SplineTrack& track, const std::vector<double>& frames);
