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
  int Width() const { return width_; }
  const TrackKey& Key(std::size_t i) const { return keys_[i]; }
  // The segment a frame falls in: the last key at or before it (0 before the first).
  std::size_t SegmentOf(double frame) const;
  // The rate of change per frame just before (`after` false) or just after
  // a frame; 0 outside the keys, where the track stands still.
  SplineValue SlopeAt(double frame, bool after) const;
  // Whether the segment from key i to key i+1 is slowed by ease, which
  // makes its motion no cubic of the frame.
  bool IsEased(std::size_t segment) const;
  // Whether the segment runs straight and evenly (no ease, each tangent the
  // segment's chord), as glTF's LINEAR does; IsStraight() for every segment.
  bool IsStraight(std::size_t segment) const;
  bool IsStraight() const;
  // Whether no segment is eased and every value between the keys stays in
  // [low, high]: each segment's curve lies within the hull of its Bezier
  // points (the keys' values and a third of each tangent inwards), which
  // is what is checked.
  bool StaysWithin(double low, double high) const;

 private:
  SplineTrack(std::vector<TrackKey> keys, int width);
  SplineValue ValueOf(std::size_t i) const;
  // Tangents at key i: entering it from the segment before, leaving it
  // into the segment after (per segment, not per frame).
  SplineValue Incoming(std::size_t i) const;
  SplineValue Outgoing(std::size_t i) const;
  // The value, or its rate per segment, at u (0 to 1, not eased) along segment i.
  SplineValue Hermite(std::size_t i, double u) const;
  SplineValue HermiteSlope(std::size_t i, double u) const;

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
  // Whether the segment from key i to key i+1 turns evenly by less than
  // half a turn, as glTF's LINEAR (the shortest way between orientations)
  // does.
  bool IsShortestWay(std::size_t segment) const;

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
