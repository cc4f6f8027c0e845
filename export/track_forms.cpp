// The frames of each channel and the cubic form of a number spline.
#include "export/track_forms.h"

#include <algorithm>

// One segment that is never exact, so VisitFrames fills it with the whole grid.
TrackSegments EveryFrame(const FrameRange& range) {
  return {{static_cast<uint32_t>(range.first), static_cast<uint32_t>(range.last)},
          [](std::size_t) { return false; }};
}

void VisitFrames(const TrackSegments& segments, const FrameRange& range, int64_t step,
                 const std::function<void(double)>& visit) {
  const std::vector<uint32_t>& keys = segments.keys;
  // The grid frames strictly between two frames of the range.
  const auto grid = [&](int64_t low, int64_t high) {
    // The grid is anchored at range.first, not at the key: with first 0, step 5 and low 12, k is 3
    // and the first frame is 15. The step must be positive.
    const int64_t k = (low - range.first) / step + 1;
    for (int64_t f = range.first + k * step; f < high; f += step) visit(static_cast<double>(f));
  };
  visit(static_cast<double>(range.first));
  int64_t at = range.first;  // the last frame visited
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const int64_t key = std::min<int64_t>(keys[i], range.last);
    // Passes over keys at or before the range's start, and further keys once one has reached its
    // end.
    if (key <= at) continue;
    // The segment ending at key i is number i - 1; ahead of the first key there is none to fill.
    if (i > 0 && !segments.exact(i - 1)) grid(at, key);
    if (key < range.last) visit(static_cast<double>(key));
    at = key;
  }
  visit(static_cast<double>(range.last));
}

std::vector<float> CubicOutput(const SplineTrack& track, const std::vector<double>& frames) {
  std::vector<float> out;
  out.reserve(frames.size() * 3 * static_cast<std::size_t>(track.Width()));
  const auto put = [&](const SplineValue& v, double scale) {
    for (int c = 0; c < track.Width(); ++c) out.push_back(static_cast<float>(scale * v[c]));
  };
  for (double frame : frames) {
    // Slopes come per frame: 0.5 becomes 15 per second.
    put(track.SlopeAt(frame, false), kFramesPerSecond);
    put(track.At(frame), 1);
    put(track.SlopeAt(frame, true), kFramesPerSecond);
  }
  return out;
}
