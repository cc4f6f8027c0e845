// Sampling the splines once a frame keeps whatever the keys' tension,
// continuity, bias and ease make of the motion, which glTF's own
// interpolations cannot express, and makes the key frames exact. A track
// that runs straight from key to key needs only its keys.
#include "export/scene_animation.h"

#include <algorithm>
#include <cmath>

#include "writer/text_utf8.h"

namespace {

// Floats of all sampled values together, so that no range of frames,
// however long, costs more than 64 MiB; beyond it frames are skipped evenly.
constexpr uint64_t kMaxSampledFloats = 16u << 20;

// Times are floats of seconds: past this frame one frame's step would be
// lost in their rounding (and nine hours is longer than any scene plays).
constexpr int64_t kLastFrame = 1'000'000;

enum class Path { Translation, Rotation, Scale };

struct Channel {
  std::size_t node;
  Path path;
  std::vector<uint32_t> keys;  // the frames of a straight track's keys; empty: sampled
};

bool Moves(const std::optional<SplineTrack>& track) {
  return track && track->KeyCount() > 1;
}

std::vector<uint32_t> StraightKeys(const SplineTrack& track) {
  std::vector<uint32_t> frames;
  if (!track.IsStraight()) return frames;
  for (std::size_t k = 0; k < track.KeyCount(); ++k) frames.push_back(track.Key(k).frame);
  return frames;
}

std::vector<uint32_t> RotationKeys(const PlacedNode& node) {
  std::vector<uint32_t> frames;
  // An aimed node's turn follows its target, not a track of its own.
  if (IsAimed(node) || !node.rotation->IsShortestWay()) return frames;
  for (std::size_t k = 0; k < node.rotation->KeyCount(); ++k)
    frames.push_back(node.rotation->FrameOf(k));
  return frames;
}

// A straight track's keys inside the range, and the range's ends.
std::vector<double> KeyedFrames(const std::vector<uint32_t>& keys, const FrameRange& range) {
  std::vector<double> frames{static_cast<double>(range.first)};
  for (uint32_t key : keys)
    if (key > range.first && key < range.last) frames.push_back(key);
  frames.push_back(static_cast<double>(range.last));
  return frames;
}

std::vector<Channel> ChannelsOf(const std::vector<PlacedNode>& nodes) {
  std::vector<Channel> channels;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const PlacedNode& node = nodes[i];
    if (node.asStored || !node.file) continue;
    const bool targetMoves = node.target >= 0 && Moves(nodes[node.target].position);
    const bool turns = IsAimed(node) ? Moves(node.position) || targetMoves || Moves(node.roll)
                                     : node.rotation && node.rotation->KeyCount() > 1;
    if (Moves(node.position))
      channels.push_back({i, Path::Translation, StraightKeys(*node.position)});
    if (turns) channels.push_back({i, Path::Rotation, RotationKeys(node)});
    if (Moves(node.scale)) channels.push_back({i, Path::Scale, StraightKeys(*node.scale)});
  }
  return channels;
}

std::vector<double> SampledFrames(const FrameRange& range, std::size_t floatsPerFrame,
                                  std::vector<std::string>& warnings) {
  const uint64_t frames = static_cast<uint64_t>(range.last - range.first) + 1;
  const uint64_t wanted = frames * std::max<std::size_t>(floatsPerFrame, 1);
  const uint64_t step = (wanted + kMaxSampledFloats - 1) / kMaxSampledFloats;
  if (step > 1)
    warnings.push_back("the animation has too many frames to keep each; every " +
                       std::to_string(step) + "th frame is sampled");
  std::vector<double> out;
  for (int64_t f = range.first; f <= range.last; f += static_cast<int64_t>(step))
    out.push_back(static_cast<double>(f));
  if (out.back() != static_cast<double>(range.last)) out.push_back(static_cast<double>(range.last));
  return out;
}

// The channel's values at each frame; empty when they never change or are
// not all finite (with a warning then).
std::vector<float> Sampled(const std::vector<PlacedNode>& nodes, const Channel& channel,
                           const std::vector<double>& frames, std::vector<std::string>& warnings) {
  std::vector<float> out;
  Quaternion previous;
  for (double frame : frames) {
    const NodePose pose = PoseAt(nodes, channel.node, frame);
    if (channel.path == Path::Rotation) {
      Quaternion q = pose.rotation;
      // Neighbouring samples on the same side, so that each step is the short way.
      if (q.x * previous.x + q.y * previous.y + q.z * previous.z + q.w * previous.w < 0)
        q = {-q.x, -q.y, -q.z, -q.w};
      previous = q;
      out.insert(out.end(), {float(q.x), float(q.y), float(q.z), float(q.w)});
    } else {
      const Vector3d v = channel.path == Path::Translation ? pose.translation : pose.scale;
      out.insert(out.end(), {float(v.x), float(v.y), float(v.z)});
    }
  }
  if (!std::all_of(out.begin(), out.end(), [](float v) { return std::isfinite(v); })) {
    warnings.push_back(
        NodeWarning(nodes[channel.node].name, "its motion leaves the finite numbers; unanimated"));
    return {};
  }
  const std::size_t width = channel.path == Path::Rotation ? 4 : 3;
  for (std::size_t i = width; i < out.size(); ++i)
    if (out[i] != out[i % width]) return out;
  return {};
}

const char* PathName(Path path) {
  return path == Path::Translation ? "translation" : path == Path::Rotation ? "rotation" : "scale";
}

int64_t LatestKey(const std::vector<PlacedNode>& nodes) {
  int64_t latest = -1;
  for (const PlacedNode& node : nodes) {
    for (const auto* track : {&node.position, &node.scale, &node.roll})
      if (*track) latest = std::max<int64_t>(latest, (*track)->Key((*track)->KeyCount() - 1).frame);
    if (node.file && node.file->rotation)
      for (const TrackKey& key : node.file->rotation->keys)
        latest = std::max<int64_t>(latest, key.frame);
  }
  return latest;
}

}  // namespace

FrameRange FramesOf(const SceneFile& scene, const std::vector<PlacedNode>& nodes,
                    std::vector<std::string>& warnings) {
  FrameRange range;
  const auto& frames = scene.frames;
  if (frames.range && (*frames.range)[0] <= (*frames.range)[1]) {
    range = {(*frames.range)[0], (*frames.range)[1]};
  } else {
    if (frames.range) warnings.push_back("the frame range ends before it starts; the keys' used");
    range = {0, frames.length && *frames.length >= 0 ? *frames.length
                                                     : std::max<int64_t>(LatestKey(nodes), 0)};
  }
  if (range.first < 0) {
    warnings.push_back("the frame range starts before frame 0; it starts at 0");
    range.first = 0;
    range.last = std::max<int64_t>(range.last, 0);
  }
  if (range.last > kLastFrame) {
    warnings.push_back("frames after " + std::to_string(kLastFrame) + " are left out");
    range.last = kLastFrame;
    range.first = std::min(range.first, range.last);
  }
  return range;
}

void ExportAnimation(const std::vector<PlacedNode>& nodes, const FrameRange& range,
                     const std::string& name, const SceneOutput& output) {
  const std::vector<Channel> channels = ChannelsOf(nodes);
  if (channels.empty() || range.last <= range.first) return;
  std::size_t floatsPerFrame = 0;
  for (const Channel& c : channels)
    if (c.keys.empty()) floatsPerFrame += c.path == Path::Rotation ? 4 : 3;
  const std::vector<double> everyFrame = SampledFrames(range, floatsPerFrame, output.warnings);
  GltfBuilder& builder = output.builder;
  GltfJson samplers = GltfJson::array(), targets = GltfJson::array();
  int sampledTimes = -1;
  const auto timesOf = [&builder](const std::vector<double>& frames) {
    std::vector<float> seconds;
    for (double f : frames) seconds.push_back(static_cast<float>(f / kFramesPerSecond));
    return builder.AddDataAccessor(seconds, 1, true);
  };
  for (const Channel& channel : channels) {
    const std::vector<double> keyed = KeyedFrames(channel.keys, range);
    const std::vector<double>& frames = channel.keys.empty() ? everyFrame : keyed;
    const std::vector<float> values = Sampled(nodes, channel, frames, output.warnings);
    if (values.empty()) continue;
    int times = channel.keys.empty() ? sampledTimes : timesOf(frames);
    if (times < 0) times = sampledTimes = timesOf(frames);
    const int width = channel.path == Path::Rotation ? 4 : 3;
    samplers.push_back({{"input", times},
                        {"output", builder.AddDataAccessor(values, width, false)},
                        {"interpolation", "LINEAR"}});
    targets.push_back(
        {{"sampler", samplers.size() - 1},
         {"target", {{"node", nodes[channel.node].gltf}, {"path", PathName(channel.path)}}}});
  }
  if (samplers.empty()) return;
  builder.Add("animations", GltfJson{{"name", TextToUtf8(name)},
                                     {"channels", targets},
                                     {"samplers", samplers},
                                     {"extras",
                                      {{"framesPerSecond", kFramesPerSecond},
                                       {"firstFrame", range.first},
                                       {"lastFrame", range.last},
                                       {"sampledFrames", everyFrame.size()}}}});
}
