// The motion between keys: each key track read as a spline through its
// keys with the keys' tension, continuity, bias and ease, and rotation keys
// as turns that add up. The formulas are those of docs/gltf-export.md
// ("Animation"); this file is their one implementation.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "export/scene_math.h"
#include "scene/keyframe_nodes.h"

using SplineValue = std::array<double, 4>;

// A track ready to evaluate: keys in increasing frame order, each frame
// once, every number finite.
class SplineTrack {
 public:
  // Nothing, with the reason in `problem`, when the track has no keys or a
  // key that is not finite; keys out of order are sorted (the first of a
  // frame kept) with a note in `problem`.
  static std::optional<SplineTrack> From(const KeyTrack& track, int width, std::string& problem);

  // The values at a frame (the first `width` of the result); before the
  // first key the first key's, after the last the last's.
  SplineValue At(double frame) const;

  std::size_t KeyCount() const { return keys_.size(); }
  const TrackKey& Key(std::size_t i) const { return keys_[i]; }
  // The segment a frame falls in: the last key at or before it (0 before the first).
  std::size_t SegmentOf(double frame) const;
  // Whether the spline runs straight and evenly from each key to the next
  // (no ease, each tangent its segment's chord), as glTF's LINEAR does.
  bool IsStraight() const;

 private:
  SplineTrack(std::vector<TrackKey> keys, int width);
  SplineValue ValueOf(std::size_t i) const;
  SplineValue Incoming(std::size_t i) const;
  SplineValue Outgoing(std::size_t i) const;

  std::vector<TrackKey> keys_;
  int width_;
};

// A rotation track: key i turns by its angle (radians) about its axis, in
// the file's sense, from the orientation of key i-1; the first key's turn
// starts from none.
class RotationTrack {
 public:
  static std::optional<RotationTrack> From(const KeyTrack& track, std::string& problem);
  Quaternion At(double frame) const;
  std::size_t KeyCount() const { return orientations_.size(); }
  uint32_t FrameOf(std::size_t key) const { return angles_.Key(key).frame; }
  // Whether each key turns evenly by less than half a turn, as glTF's
  // LINEAR (the shortest way between orientations) does.
  bool IsShortestWay() const;

 private:
  RotationTrack(SplineTrack angles, std::vector<Vector3d> axes,
                std::vector<Quaternion> orientations, std::vector<double> sums);

  SplineTrack angles_;                    // the running sum of turned angles, as a spline
  std::vector<Vector3d> axes_;            // of each key
  std::vector<Quaternion> orientations_;  // at each key
  std::vector<double> sums_;              // the running sum at each key
};

// The file's turn: `angle` radians clockwise about `axis` seen from its tip.
Quaternion FileTurn(Vector3d axis, double angle);
