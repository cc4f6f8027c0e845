// Tension-continuity-bias splines with ease, evaluated at any frame.
#include "export/track_splines.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Looks at all of a key's values, including those beyond the track's width.
bool FiniteKey(const TrackKey& key) {
  const float params[] = {key.tension, key.continuity, key.bias, key.easeTo, key.easeFrom};
  return std::all_of(std::begin(params), std::end(params),
                     [](float p) { return std::isfinite(p); }) &&
         std::all_of(key.value.begin(), key.value.end(), [](float v) { return std::isfinite(v); });
}

// Time along a segment slowed near its ends: `from` of the segment's first
// key and `to` of its last, each a fraction of the segment (their sum at
// most 1), spent in constant acceleration and deceleration.
struct Ease {
  // `speed` is the level speed between the two ramps, chosen so that the whole segment is still
  // covered: 0.25 at each end gives 2 / 1.5, or 4/3.
  double from, to, speed;

  Ease(double easeFrom, double easeTo)
      : from(std::clamp(easeFrom, 0.0, 1.0)), to(std::clamp(easeTo, 0.0, 1.0)), speed(1) {
    // Ramps that overlap are shrunk in proportion, 0.8 and 0.4 to 2/3 and 1/3, so the level part
    // never has a negative length.
    if (from + to > 1) {
      const double sum = from + to;
      from /= sum;
      to /= sum;
    }
    if (from > 0 || to > 0) speed = 2 / (2 - from - to);
  }
  bool Slows() const { return from > 0 || to > 0; }

  // Integral of SlopeAt, in three pieces that meet. With both ends 0.5, u of 0.25, 0.5 and 0.75
  // gives 0.125, 0.5 and 0.875. For u from 0 to 1, a ramp of zero length is never entered, so
  // nothing divides by zero.
  double At(double u) const {
    if (!Slows()) return u;
    if (u < from) return speed * u * u / (2 * from);
    if (u <= 1 - to) return speed * (u - from / 2);
    return 1 - speed * (1 - u) * (1 - u) / (2 * to);
  }
  // dAt/du: rising from 0, level, falling back to 0.
  double SlopeAt(double u) const {
    if (!Slows()) return 1;
    if (u < from) return speed * u / from;
    if (u <= 1 - to) return speed;
    return speed * (1 - u) / to;
  }
};

SplineValue Combine(double a, const SplineValue& p, double b, const SplineValue& q) {
  SplineValue out{};
  for (std::size_t c = 0; c < out.size(); ++c) out[c] = a * p[c] + b * q[c];
  return out;
}

}  // namespace

SplineTrack::SplineTrack(std::vector<TrackKey> keys, int width)
    : keys_(std::move(keys)), width_(width) {}

// `problem` may be set even when a track is returned, so callers must tell failure by the empty
// result.
std::optional<SplineTrack> SplineTrack::From(const KeyTrack& track, int width,
                                             std::string& problem) {
  if (track.keys.empty()) {
    problem = "a track with no keys";
    return std::nullopt;
  }
  if (!std::all_of(track.keys.begin(), track.keys.end(), FiniteKey)) {
    problem = "a key that is not a finite number";
    return std::nullopt;
  }
  std::vector<TrackKey> keys = track.keys;
  const auto earlier = [](const TrackKey& a, const TrackKey& b) { return a.frame < b.frame; };
  // is_sorted accepts two keys on one frame, hence the second test. Distinct frames keep every
  // segment's span above zero, which the divisions by it rely on.
  if (!std::is_sorted(keys.begin(), keys.end(), earlier) ||
      std::adjacent_find(keys.begin(), keys.end(), [](const TrackKey& a, const TrackKey& b) {
        return a.frame == b.frame;
      }) != keys.end()) {
    // The stable sort keeps keys of one frame in their given order, so unique retains the first of
    // them.
    std::stable_sort(keys.begin(), keys.end(), earlier);
    keys.erase(std::unique(keys.begin(), keys.end(),
                           [](const TrackKey& a, const TrackKey& b) { return a.frame == b.frame; }),
               keys.end());
    problem = "keys out of frame order, sorted (the first key of a frame kept)";
  }
  return SplineTrack(std::move(keys), width);
}

// Components past the width stay 0, so the sums over all four are harmless.
SplineValue SplineTrack::ValueOf(std::size_t i) const {
  SplineValue v{};
  for (int c = 0; c < width_; ++c) v[c] = keys_[i].value[c];
  return v;
}

// Tangents of key i from the chords to its neighbours; at an end key the
// missing chord is the one present, with no timing factor.
SplineValue SplineTrack::Incoming(std::size_t i) const {
  // Needs a key before i. With tension, continuity and bias all 0 the tangent is the mean of the
  // two chords.
  const std::size_t last = keys_.size() - 1;
  const TrackKey& k = keys_[i];
  const SplineValue before = Combine(1, ValueOf(i), -1, ValueOf(i - 1));
  const SplineValue after = i < last ? Combine(1, ValueOf(i + 1), -1, ValueOf(i)) : before;
  const double t = 1 - k.tension;
  SplineValue d = Combine(t * (1 + k.bias) * (1 - k.continuity) / 2, before,
                          t * (1 - k.bias) * (1 + k.continuity) / 2, after);
  if (i < last) {
    const double dPrev = double(k.frame) - keys_[i - 1].frame,
                 dNext = double(keys_[i + 1].frame) - k.frame;
    // Tangents are per segment, so uneven spacing must be scaled out. With 10 frames before and 30
    // after, this factor is 0.5 and Outgoing's is 1.5: 0.5/10 equals 1.5/30, the same rate per
    // frame on both sides.
    d = Combine(2 * dPrev / (dPrev + dNext), d, 0, d);
  }
  return d;
}

// Needs a key after i. Continuity enters with the opposite signs to Incoming, so a value other
// than 0 can make a corner at the key.
SplineValue SplineTrack::Outgoing(std::size_t i) const {
  const TrackKey& k = keys_[i];
  const SplineValue after = Combine(1, ValueOf(i + 1), -1, ValueOf(i));
  const SplineValue before = i > 0 ? Combine(1, ValueOf(i), -1, ValueOf(i - 1)) : after;
  const double t = 1 - k.tension;
  SplineValue s = Combine(t * (1 + k.bias) * (1 + k.continuity) / 2, before,
                          t * (1 - k.bias) * (1 - k.continuity) / 2, after);
  if (i > 0) {
    const double dPrev = double(k.frame) - keys_[i - 1].frame,
                 dNext = double(keys_[i + 1].frame) - k.frame;
    s = Combine(2 * dNext / (dPrev + dNext), s, 0, s);
  }
  return s;
}

// For keys at 0, 10 and 20, frame 9.5 gives 0 and frame 10 gives 1. Frame 20 gives 2, which starts
// no segment; At returns before that case and SlopeAt steps back from it.
std::size_t SplineTrack::SegmentOf(double frame) const {
  const auto after = std::upper_bound(keys_.begin(), keys_.end(), frame,
                                      [](double f, const TrackKey& k) { return f < k.frame; });
  return after == keys_.begin() ? 0 : static_cast<std::size_t>(after - keys_.begin()) - 1;
}

// At u = 0.5 the two values weigh a half each and the tangents 1/8 and -1/8.
SplineValue SplineTrack::Hermite(std::size_t i, double u) const {
  const double u2 = u * u, u3 = u2 * u;
  const SplineValue ends =
      Combine(2 * u3 - 3 * u2 + 1, ValueOf(i), -2 * u3 + 3 * u2, ValueOf(i + 1));
  const SplineValue slopes = Combine(u3 - 2 * u2 + u, Outgoing(i), u3 - u2, Incoming(i + 1));
  return Combine(1, ends, 1, slopes);
}

// Derivative of Hermite by u: exactly Outgoing(i) at 0 and Incoming(i + 1) at 1.
SplineValue SplineTrack::HermiteSlope(std::size_t i, double u) const {
  const double u2 = u * u;
  const SplineValue ends = Combine(6 * u2 - 6 * u, ValueOf(i), -6 * u2 + 6 * u, ValueOf(i + 1));
  const SplineValue slopes =
      Combine(3 * u2 - 4 * u + 1, Outgoing(i), 3 * u2 - 2 * u, Incoming(i + 1));
  return Combine(1, ends, 1, slopes);
}

SplineValue SplineTrack::At(double frame) const {
  // The two early returns leave only frames strictly between the end keys, so key i + 1 exists
  // below.
  if (keys_.size() == 1 || frame <= keys_.front().frame) return ValueOf(0);
  if (frame >= keys_.back().frame) return ValueOf(keys_.size() - 1);
  const std::size_t i = SegmentOf(frame);
  const TrackKey &a = keys_[i], &b = keys_[i + 1];
  const Ease ease(a.easeFrom, b.easeTo);
  return Hermite(i, ease.At((frame - a.frame) / (double(b.frame) - a.frame)));
}

SplineValue SplineTrack::SlopeAt(double frame, bool after) const {
  const double first = keys_.front().frame, last = keys_.back().frame;
  // The comparisons differ by side: at the first key only the slope after it can be nonzero, at
  // the last only the slope before. A single key always gives 0.
  if (after ? frame < first || frame >= last : frame <= first || frame > last) return {};
  std::size_t i = SegmentOf(frame);
  // SegmentOf picks the segment starting at a key. The check above ensures the frame is past the
  // first key, so i is at least 1 here.
  if (!after && keys_[i].frame == frame) --i;  // the segment that ends at this key
  const TrackKey &a = keys_[i], &b = keys_[i + 1];
  const double span = double(b.frame) - a.frame;
  const Ease ease(a.easeFrom, b.easeTo);
  const double u = (frame - a.frame) / span;
  // Chain rule: the curve's rate at the eased position, times the ease's rate, divided by the span
  // to make it per frame. Without ease, 4 per segment over 20 frames is 0.2.
  return Combine(ease.SlopeAt(u) / span, HermiteSlope(i, ease.At(u)), 0, {});
}

bool SplineTrack::IsEased(std::size_t segment) const {
  return Ease(keys_[segment].easeFrom, keys_[segment + 1].easeTo).Slows();
}

bool SplineTrack::IsStraight(std::size_t i) const {
  if (IsEased(i)) return false;
  const SplineValue chord = Combine(1, ValueOf(i + 1), -1, ValueOf(i));
  const SplineValue out = Outgoing(i), in = Incoming(i + 1);
  for (int c = 0; c < width_; ++c) {
    // The added 1 keeps the tolerance above zero when the chord is 0.
    const double tolerance = 1e-9 * (1 + std::abs(chord[c]));
    if (std::abs(out[c] - chord[c]) > tolerance || std::abs(in[c] - chord[c]) > tolerance)
      return false;
  }
  return true;
}

bool SplineTrack::IsStraight() const {
  for (std::size_t i = 0; i + 1 < keys_.size(); ++i)
    if (!IsStraight(i)) return false;
  return true;
}

// A false result does not prove that the curve leaves the range: the hull can reach further than
// the curve, and any eased segment is refused outright.
bool SplineTrack::StaysWithin(double low, double high) const {
  const auto inside = [&](const SplineValue& v) {
    for (int c = 0; c < width_; ++c)
      if (!(v[c] >= low && v[c] <= high)) return false;
    return true;
  };
  if (!inside(ValueOf(0))) return false;
  for (std::size_t i = 0; i + 1 < keys_.size(); ++i) {
    if (IsEased(i)) return false;
    // A first value of 0 with an outgoing tangent of -0.3 puts this point at -0.1, outside a range
    // of 0 to 1.
    const SplineValue leaving = Combine(1, ValueOf(i), 1.0 / 3, Outgoing(i));
    const SplineValue entering = Combine(1, ValueOf(i + 1), -1.0 / 3, Incoming(i + 1));
    if (!inside(leaving) || !inside(entering) || !inside(ValueOf(i + 1))) return false;
  }
  return true;
}

Quaternion FileTurn(Vector3d axis, double angle) {
  return TurnAbout(axis, -angle);
}

RotationTrack::RotationTrack(SplineTrack angles, std::vector<Vector3d> axes,
                             std::vector<Quaternion> orientations, std::vector<double> sums)
    : angles_(std::move(angles)),
      axes_(std::move(axes)),
      orientations_(std::move(orientations)),
      sums_(std::move(sums)) {}

std::optional<RotationTrack> RotationTrack::From(const KeyTrack& track, std::string& problem) {
  // Sorting comes first, because each turn builds on the one before it in frame order.
  std::optional<SplineTrack> keys = SplineTrack::From(track, 4, problem);
  if (!keys) return std::nullopt;
  // The angle spline runs through the running sums of the turns after the first key.
  KeyTrack sums;
  std::vector<Vector3d> axes;
  std::vector<Quaternion> orientations;
  std::vector<double> running;
  double sum = 0;
  Quaternion q;
  for (std::size_t i = 0; i < keys->KeyCount(); ++i) {
    TrackKey key = keys->Key(i);
    const Vector3d axis{key.value[1], key.value[2], key.value[3]};
    // The new turn goes on the left of the orientation so far. At multiplies in the same order,
    // and must, for the two to agree at the keys.
    q = Normalized(FileTurn(axis, key.value[0]) * q);
    axes.push_back(axis);
    // The first key's angle goes into its orientation only: angles 1, 0.5 and 0.5 give sums 0, 0.5
    // and 1.
    if (i > 0) sum += key.value[0];
    orientations.push_back(q);
    running.push_back(sum);
    // Only the value is replaced; frame, tension, continuity, bias and ease carry over and shape
    // the angle spline.
    key.value = {static_cast<float>(sum), 0, 0, 0};
    sums.keys.push_back(key);
  }
  // Kept apart so that a note about sorted keys in `problem` survives. The keys are already in
  // order here, so only a sum that is not finite can fail.
  std::string ignored;
  std::optional<SplineTrack> angles = SplineTrack::From(sums, 1, ignored);
  if (!angles) {
    problem = "turns that add up beyond a finite number";
    return std::nullopt;
  }
  return RotationTrack(std::move(*angles), std::move(axes), std::move(orientations),
                       std::move(running));
}

bool RotationTrack::IsShortestWay(std::size_t segment) const {
  // At exactly half a turn both ways round are equally short, so the limit stays slightly below
  // it.
  return std::abs(sums_[segment + 1] - sums_[segment]) < std::numbers::pi * 0.999 &&
         angles_.IsStraight(segment);
}

Quaternion RotationTrack::At(double frame) const {
  const std::size_t last = orientations_.size() - 1;
  if (last == 0 || frame <= angles_.Key(0).frame) return orientations_.front();
  if (frame >= angles_.Key(last).frame) return orientations_.back();
  const std::size_t i = angles_.SegmentOf(frame);
  // The angle turned since key i, applied about the axis of key i + 1. With sums 0, 0.5 and 1, a
  // spline value of 0.75 in segment 1 turns 0.25 on from orientation 1. The spline may overshoot,
  // so this can be negative or exceed the key's own angle.
  const double turned = angles_.At(frame)[0] - sums_[i];
  return Normalized(FileTurn(axes_[i + 1], turned) * orientations_[i]);
}
