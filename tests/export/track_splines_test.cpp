// The motion between keys: splines with tension, continuity, bias and ease,
// rotation keys that add up, and tracks too damaged to play.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "export/track_forms.h"
#include "export/track_splines.h"

namespace {

KeyTrack Keys(std::initializer_list<TrackKey> keys) {
  return KeyTrack{0, keys};
}

TrackKey At(uint32_t frame, std::array<float, 4> value) {
  TrackKey key;
  key.frame = frame;
  key.value = value;
  return key;
}

struct SplineCase {
  const char* what;
  KeyTrack track;
  double frame;
  double expected;
  bool straight = false;  // plays as glTF's LINEAR between its keys
};

TEST(TrackSplines, NumberTracksFollowTheDocumentedSpline) {
  TrackKey eased = At(10, {1});
  eased.easeTo = 0.5f;
  TrackKey leaving = At(0, {0});
  leaving.easeFrom = 0.5f;
  TrackKey tense = At(10, {1});
  tense.tension = 1;
  TrackKey corner = At(10, {1});
  corner.continuity = -1;
  const SplineCase cases[] = {
      {"two keys are a straight line", Keys({At(0, {0}), At(10, {4})}), 2.5, 1, true},
      {"keys in a line", Keys({At(0, {0}), At(10, {1}), At(20, {2})}), 15, 1.5, true},
      {"before the first key", Keys({At(5, {3}), At(10, {4})}), 0, 3, true},
      {"after the last key", Keys({At(5, {3}), At(10, {4})}), 99, 4, true},
      // Middle tangent 0 (its chords cancel), end tangents the chord: 0.5 + 0.125.
      {"three keys, a peak", Keys({At(0, {0}), At(10, {1}), At(20, {0})}), 5, 0.625},
      // Ease over half of each end: speed 2, a quarter of the way is 2 * 0.0625 / 1.
      {"ease at both ends", Keys({leaving, eased}), 2.5, 0.125},
      // Tension 1 flattens the middle key's tangents; the end's chord stays 1.
      {"tension", Keys({At(0, {0}), tense, At(20, {2})}), 5, 0.625},
      // Continuity -1 makes each tangent its own segment's chord: a corner
      // between straight segments.
      {"continuity", Keys({At(0, {0}), corner, At(20, {0})}), 5, 0.5, true},
      // Uneven spacing: the middle tangent (1) scaled by 2 * 10 / 40 for the short side.
      {"uneven spacing", Keys({At(0, {0}), At(10, {1}), At(40, {2})}), 5,
       0.5 + 0.125 * 1 - 0.125 * 0.5},
  };
  for (const SplineCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string problem;
    const std::optional<SplineTrack> spline = SplineTrack::From(c.track, 1, problem);
    ASSERT_TRUE(spline);
    EXPECT_TRUE(problem.empty()) << problem;
    EXPECT_NEAR(spline->At(c.frame)[0], c.expected, 1e-9);
    EXPECT_EQ(spline->IsStraight(), c.straight);
  }
}

// Where the file's x axis goes under a rotation.
Vector3d TurnedX(const RotationTrack& track, double frame) {
  return Rotated(track.At(frame), {1, 0, 0});
}

TEST(TrackSplines, RotationKeysTurnClockwiseAndAddUpPastHalfATurn) {
  const float pi = std::numbers::pi_v<float>;
  std::string problem;
  // From a quarter turn, a further full turn over 40 frames (two keys: even pace).
  const auto track =
      RotationTrack::From(Keys({At(0, {pi / 2, 0, 0, 1}), At(40, {2 * pi, 0, 0, 1})}), problem);
  ASSERT_TRUE(track);
  struct Expected {
    double frame, x, y;
  } expected[] = {{0, 0, -1}, {10, -1, 0}, {20, 0, 1}, {30, 1, 0}, {40, 0, -1}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.frame);
    const Vector3d x = TurnedX(*track, e.frame);
    EXPECT_NEAR(x.x, e.x, 1e-6);
    EXPECT_NEAR(x.y, e.y, 1e-6);
    EXPECT_NEAR(x.z, 0, 1e-6);
  }
  // A second key about another axis turns from where the first left off.
  const auto chained =
      RotationTrack::From(Keys({At(0, {pi / 2, 0, 0, 1}), At(10, {pi / 2, 0, 1, 0})}), problem);
  ASSERT_TRUE(chained);
  const Vector3d y =
      Rotated(chained->At(10), {0, 1, 0});  // y -> x by the first, x -> z by the second
  EXPECT_NEAR(y.z, 1, 1e-6);
}

// glTF's cubic spline at a time from its keyframes (times in seconds; in,
// value, out per keyframe), as a viewer evaluates it.
double GltfCubic(const std::vector<float>& times, const std::vector<float>& out, double t) {
  if (t <= times.front()) return out[1];
  if (t >= times.back()) return out[3 * (times.size() - 1) + 1];
  std::size_t k = 0;
  while (t > times[k + 1]) ++k;
  const double span = double(times[k + 1]) - times[k], s = (t - times[k]) / span;
  const double s2 = s * s, s3 = s2 * s;
  return (2 * s3 - 3 * s2 + 1) * out[3 * k + 1] + span * (s3 - 2 * s2 + s) * out[3 * k + 2] +
         (-2 * s3 + 3 * s2) * out[3 * k + 4] + span * (s3 - s2) * out[3 * k + 3];
}

struct CubicCase {
  const char* what;
  KeyTrack track;
  FrameRange range;
};

TEST(TrackForms, CubicKeyframesFollowTheSplineWhereItIsExactAndMeetItAtEveryFrame) {
  TrackKey tcb = At(12, {3});
  tcb.tension = 0.4f;
  tcb.continuity = -0.3f;
  tcb.bias = 0.7f;
  TrackKey bent = At(30, {-2});
  bent.tension = -0.5f;
  bent.bias = -0.6f;
  TrackKey easedTo = At(20, {4});
  easedTo.easeTo = 0.6f;
  const CubicCase cases[] = {
      {"uneven keys with tension, continuity and bias",
       Keys({At(0, {0}), tcb, bent, At(70, {1})}),
       {0, 80}},
      {"a range that starts and ends between keys",
       Keys({At(0, {0}), tcb, bent, At(70, {1})}),
       {5, 41}},
      {"keys before and after the range",
       Keys({At(0, {2}), At(3, {-1}), bent, At(90, {5})}),
       {10, 60}},
      // The eased segment is written at each frame; the others by their keys.
      {"one eased segment", Keys({At(0, {0}), easedTo, bent, At(44, {1})}), {0, 50}},
  };
  for (const CubicCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string problem;
    const std::optional<SplineTrack> spline = SplineTrack::From(c.track, 1, problem);
    ASSERT_TRUE(spline);
    std::vector<uint32_t> keys;
    for (std::size_t k = 0; k < spline->KeyCount(); ++k) keys.push_back(spline->Key(k).frame);
    std::vector<double> frames;
    VisitFrames({keys, [&](std::size_t i) { return !spline->IsEased(i); }}, c.range, 1,
                [&frames](double f) { frames.push_back(f); });
    std::vector<float> times;
    for (double f : frames) times.push_back(static_cast<float>(f / kFramesPerSecond));
    const std::vector<float> out = CubicOutput(*spline, frames);
    ASSERT_EQ(out.size(), 3 * frames.size());
    const auto first = static_cast<double>(c.range.first), last = static_cast<double>(c.range.last);
    EXPECT_EQ(frames.front(), first);
    EXPECT_EQ(frames.back(), last);
    for (double f = first; f <= last; f += 0.25) {
      SCOPED_TRACE(f);
      const std::size_t segment = spline->SegmentOf(f);
      const bool exact = segment + 1 >= spline->KeyCount() || f < spline->Key(0).frame ||
                         !spline->IsEased(segment);
      // Between the frames of an eased segment the cubic only comes near.
      const double tolerance = exact || f == std::floor(f) ? 2e-5 : 2e-3;
      EXPECT_NEAR(GltfCubic(times, out, f / kFramesPerSecond), spline->At(f)[0], tolerance);
    }
  }
}

TEST(TrackSplines, DamagedTracksAreRefusedOrMended) {
  std::string problem;
  EXPECT_FALSE(SplineTrack::From(Keys({}), 3, problem));
  EXPECT_EQ(problem, "a track with no keys");
  problem.clear();
  EXPECT_FALSE(SplineTrack::From(Keys({At(0, {1, std::nanf(""), 0})}), 3, problem));
  EXPECT_EQ(problem, "a key that is not a finite number");
  TrackKey infinite = At(5, {0, 0, 0, 1});
  infinite.tension = INFINITY;
  problem.clear();
  EXPECT_FALSE(RotationTrack::From(Keys({At(0, {0, 0, 0, 1}), infinite}), problem));

  // Out of order and a frame twice: sorted, the first key of a frame kept.
  problem.clear();
  const auto sorted = SplineTrack::From(Keys({At(10, {1}), At(0, {0}), At(10, {7})}), 1, problem);
  ASSERT_TRUE(sorted);
  EXPECT_NE(problem.find("sorted"), std::string::npos);
  ASSERT_EQ(sorted->KeyCount(), 2u);
  EXPECT_EQ(sorted->At(10)[0], 1);
}

}  // namespace
