// Each moving track in the most exact form glTF has for it
// (export/track_forms.h): translations, scales and a light's colour as
// cubic splines through their keys, rotations as turns between their keys,
// and what neither form follows sampled at each frame and played linearly:
// eased segments, turns of half a turn or more, the aim of cameras and
// spots, a camera's field of view and a spot's cones. What glTF's nodes
// cannot hold goes through KHR_animation_pointer.
#include "export/scene_animation.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "export/scene_cameras_lights.h"
#include "writer/text_utf8.h"

namespace {

// Floats of all sampled values together, so that no range of frames,
// however long, costs more than 64 MiB; beyond it frames are skipped evenly.
constexpr uint64_t kMaxSampledFloats = 16u << 20;

// Times are floats of seconds: past this frame one frame's step would be
// lost in their rounding (and nine hours is longer than any scene plays).
constexpr int64_t kLastFrame = 1'000'000;

constexpr const char* kPointer = "KHR_animation_pointer";
constexpr const char* kLights = "/extensions/KHR_lights_punctual/lights/";

// One animated property: where it goes, the frames it needs and its values there.
struct Channel {
  std::string node;  // for warnings
  GltfJson target;
  TrackSegments segments;
  int width = 3;
  const SplineTrack* cubic = nullptr;         // CUBICSPLINE from this spline, else
  std::function<SplineValue(double)> sample;  // LINEAR between these values
  bool quaternion = false;  // neighbours kept on one side, so that each step is the short way
  const PlacedNode* morph = nullptr;  // LINEAR weights of its morph targets, one float each
};

bool Moves(const std::optional<SplineTrack>& track) {
  return track && track->KeyCount() > 1;
}

GltfJson NodeTarget(const PlacedNode& node, const char* path) {
  return {{"node", node.gltf}, {"path", path}};
}

GltfJson PointerTarget(const std::string& pointer) {
  return {{"path", "pointer"}, {"extensions", {{kPointer, {{"pointer", pointer}}}}}};
}

Channel Cubic(const PlacedNode& node, GltfJson target, const SplineTrack& track) {
  std::vector<uint32_t> keys;
  for (std::size_t k = 0; k < track.KeyCount(); ++k) keys.push_back(track.Key(k).frame);
  return {node.name,
          std::move(target),
          TrackSegments{std::move(keys), [&track](std::size_t i) { return !track.IsEased(i); }},
          track.Width(),
          &track,
          {}};
}

Channel Sampled(const PlacedNode& node, GltfJson target, int width, TrackSegments segments,
                std::function<SplineValue(double)> sample) {
  return {node.name, std::move(target), std::move(segments), width, nullptr, std::move(sample),
          false};
}

SplineValue Of(Quaternion q) {
  return {q.x, q.y, q.z, q.w};
}

Channel Turns(const std::vector<PlacedNode>& nodes, std::size_t i, const FrameRange& range) {
  const PlacedNode& node = nodes[i];
  Channel channel;
  if (IsAimed(node)) {  // it turns with its target, not by a track of its own
    channel = Sampled(node, NodeTarget(node, "rotation"), 4, EveryFrame(range),
                      [&nodes, i](double f) { return Of(RotationAt(nodes, i, f)); });
  } else {
    const RotationTrack& turns = *node.rotation;
    std::vector<uint32_t> keys;
    for (std::size_t k = 0; k < turns.KeyCount(); ++k) keys.push_back(turns.FrameOf(k));
    channel = Sampled(node, NodeTarget(node, "rotation"), 4,
                      {std::move(keys), [&turns](std::size_t s) { return turns.IsShortestWay(s); }},
                      [&turns](double f) { return Of(turns.At(f)); });
  }
  channel.quaternion = true;
  return channel;
}

void NodeChannels(const std::vector<PlacedNode>& nodes, std::size_t i, const FrameRange& range,
                  std::vector<Channel>& out) {
  const PlacedNode& node = nodes[i];
  if (node.asStored || !node.file) return;
  const bool targetMoves = node.target >= 0 && Moves(nodes[node.target].position);
  const bool turns = IsAimed(node) ? Moves(node.position) || targetMoves || Moves(node.roll)
                                   : node.rotation && node.rotation->KeyCount() > 1;
  if (Moves(node.position))
    out.push_back(Cubic(node, NodeTarget(node, "translation"), *node.position));
  if (turns) out.push_back(Turns(nodes, i, range));
  if (Moves(node.scale)) out.push_back(Cubic(node, NodeTarget(node, "scale"), *node.scale));
}

void MorphChannel(const PlacedNode& node, std::vector<Channel>& out) {
  if (node.morphKeys.size() < 2) return;
  // Blending linearly from key to key is what glTF's weights do between frames.
  std::vector<uint32_t> keys;
  for (const MorphKey& key : node.morphKeys) keys.push_back(key.frame);
  Channel weights = Sampled(node, NodeTarget(node, "weights"), 1,
                            {std::move(keys), [](std::size_t) { return true; }}, {});
  weights.morph = &node;
  out.push_back(std::move(weights));
}

void CameraChannels(const PlacedNode& node, const FrameRange& range,
                    std::vector<WarningText>& warnings, std::vector<Channel>& out) {
  if (node.camera < 0 || !Moves(node.fov)) return;
  const std::string pointer = "/cameras/" + std::to_string(node.camera) + "/perspective/yfov";
  out.push_back(Sampled(node, PointerTarget(pointer), 1, EveryFrame(range),
                        [&node, &warnings, warned = false](double f) mutable {
                          bool replaced = false;
                          const double yfov = YFovAt(node, f, replaced);
                          if (replaced && !warned)
                            warnings.push_back(NodeWarning(
                                node.name, "a field of view out of range; 45 degrees used there"));
                          warned = warned || replaced;
                          return SplineValue{yfov};
                        }));
}

void LightChannels(const PlacedNode& node, const FrameRange& range, std::vector<Channel>& out) {
  if (node.light < 0) return;
  const std::string light = kLights + std::to_string(node.light);
  if (Moves(node.colour)) {
    // Colours outside 0 to 1 are limited, which no cubic follows.
    if (node.colour->StaysWithin(0, 1)) {
      out.push_back(Cubic(node, PointerTarget(light + "/color"), *node.colour));
    } else {
      out.push_back(
          Sampled(node, PointerTarget(light + "/color"), 3, EveryFrame(range), [&node](double f) {
            const Vector3d c = LightColourAt(node, f);
            return SplineValue{c.x, c.y, c.z};
          }));
    }
  }
  if (!node.object->light->spot || !(Moves(node.hotspot) || Moves(node.falloff))) return;
  // Sampled together, so that the inner cone stays inside the outer between frames too.
  out.push_back(Sampled(node, PointerTarget(light + "/spot/innerConeAngle"), 1, EveryFrame(range),
                        [&node](double f) { return SplineValue{SpotConeAt(node, f).inner}; }));
  out.push_back(Sampled(node, PointerTarget(light + "/spot/outerConeAngle"), 1, EveryFrame(range),
                        [&node](double f) { return SplineValue{SpotConeAt(node, f).outer}; }));
}

std::vector<Channel> ChannelsOf(const std::vector<PlacedNode>& nodes, const FrameRange& range,
                                std::vector<WarningText>& warnings) {
  std::vector<Channel> channels;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    NodeChannels(nodes, i, range, channels);
    MorphChannel(nodes[i], channels);
    CameraChannels(nodes[i], range, warnings, channels);
    LightChannels(nodes[i], range, channels);
  }
  return channels;
}

// The channel at every frame of the range, played linearly.
void SampleThroughout(Channel& channel, const FrameRange& range) {
  channel.segments = EveryFrame(range);
  if (const SplineTrack* track = channel.cubic)
    channel.sample = [track](double f) { return track->At(f); };
  channel.cubic = nullptr;
}

std::size_t FloatsPerFrame(const Channel& channel) {
  if (channel.morph) return channel.morph->morphTargets.size();
  return static_cast<std::size_t>(channel.width) * (channel.cubic ? 3 : 1);
}

// Every frame while the samples of all channels fit, else every n-th.
int64_t SampleStep(const std::vector<Channel>& channels, const FrameRange& range,
                   std::vector<WarningText>& warnings) {
  uint64_t floats = 0;
  for (const Channel& c : channels) {
    uint64_t frames = 0;
    VisitFrames(c.segments, range, 1, [&frames](double) { ++frames; });
    floats += frames * FloatsPerFrame(c);
  }
  const auto step = static_cast<int64_t>((floats + kMaxSampledFloats - 1) / kMaxSampledFloats);
  if (step > 1)
    warnings.push_back(
        {WarningKind::kOther, "the animation has too many frames to keep each; every " +
                                  std::to_string(step) + "th frame is sampled"});
  return std::max<int64_t>(step, 1);
}

std::vector<float> Values(const Channel& channel, const std::vector<double>& frames) {
  if (channel.cubic) return CubicOutput(*channel.cubic, frames);
  std::vector<float> out;
  if (channel.morph) {
    for (double frame : frames) {
      const std::vector<float> weights = MorphWeightsAt(*channel.morph, frame);
      out.insert(out.end(), weights.begin(), weights.end());
    }
    return out;
  }
  out.reserve(frames.size() * static_cast<std::size_t>(channel.width));
  SplineValue previous{0, 0, 0, 1};
  for (double frame : frames) {
    SplineValue v = channel.sample(frame);
    if (channel.quaternion &&
        v[0] * previous[0] + v[1] * previous[1] + v[2] * previous[2] + v[3] * previous[3] < 0)
      v = {-v[0], -v[1], -v[2], -v[3]};
    previous = v;
    for (int c = 0; c < channel.width; ++c) out.push_back(static_cast<float>(v[c]));
  }
  return out;
}

// Whether the values never change: every value the first's, and a cubic's slopes all 0.
bool Still(const Channel& channel, const std::vector<float>& values) {
  const std::size_t width =
      channel.cubic ? static_cast<std::size_t>(channel.width) : FloatsPerFrame(channel);
  const std::size_t stride = FloatsPerFrame(channel), at = channel.cubic ? width : 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::size_t place = i % stride;
    const bool isValue = place >= at && place < at + width;
    if (isValue ? values[i] != values[at + place % width] : values[i] != 0) return false;
  }
  return true;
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
                    std::vector<WarningText>& warnings) {
  FrameRange range;
  const auto& frames = scene.frames;
  if (frames.range && (*frames.range)[0] <= (*frames.range)[1]) {
    range = {(*frames.range)[0], (*frames.range)[1]};
  } else {
    if (frames.range)
      warnings.push_back(
          {WarningKind::kOther, "the frame range ends before it starts; the keys' used"});
    range = {0, frames.length && *frames.length >= 0 ? *frames.length
                                                     : std::max<int64_t>(LatestKey(nodes), 0)};
  }
  if (range.first < 0) {
    warnings.push_back(
        {WarningKind::kOther, "the frame range starts before frame 0; it starts at 0"});
    range.first = 0;
    range.last = std::max<int64_t>(range.last, 0);
  }
  if (range.last > kLastFrame) {
    warnings.push_back(
        {WarningKind::kOther, "frames after " + std::to_string(kLastFrame) + " are left out"});
    range.last = kLastFrame;
    range.first = std::min(range.first, range.last);
  }
  return range;
}

void ExportAnimation(const std::vector<PlacedNode>& nodes, const FrameRange& range,
                     const std::string& name, const SceneOutput& output, bool sampleEveryFrame) {
  if (range.last <= range.first) return;
  std::vector<Channel> channels = ChannelsOf(nodes, range, output.warnings);
  if (sampleEveryFrame)
    for (Channel& channel : channels) SampleThroughout(channel, range);
  const int64_t step = SampleStep(channels, range, output.warnings);
  GltfBuilder& builder = output.builder;
  GltfJson samplers = GltfJson::array(), targets = GltfJson::array();
  std::map<std::vector<double>, int> times;  // one accessor for each list of frames
  for (const Channel& channel : channels) {
    std::vector<double> frames;
    VisitFrames(channel.segments, range, step, [&frames](double f) { frames.push_back(f); });
    const std::vector<float> values = Values(channel, frames);
    if (!std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); })) {
      output.warnings.push_back(
          NodeWarning(channel.node, "its motion leaves the finite numbers; unanimated"));
      continue;
    }
    if (Still(channel, values)) continue;
    auto input = times.find(frames);
    if (input == times.end()) {
      std::vector<float> seconds;
      for (double f : frames) seconds.push_back(static_cast<float>(f / kFramesPerSecond));
      input = times.emplace(frames, builder.AddDataAccessor(seconds, 1, true)).first;
    }
    samplers.push_back({{"input", input->second},
                        {"output", builder.AddDataAccessor(values, channel.width, false)},
                        {"interpolation", channel.cubic ? "CUBICSPLINE" : "LINEAR"}});
    if (channel.target["path"] == "pointer") builder.UseExtension(kPointer);
    targets.push_back({{"sampler", samplers.size() - 1}, {"target", channel.target}});
  }
  if (samplers.empty()) return;
  builder.Add("animations", GltfJson{{"name", TextToUtf8(name)},
                                     {"channels", std::move(targets)},
                                     {"samplers", std::move(samplers)},
                                     {"extras",
                                      {{"framesPerSecond", kFramesPerSecond},
                                       {"firstFrame", range.first},
                                       {"lastFrame", range.last},
                                       {"sampleStep", step}}}});
}
