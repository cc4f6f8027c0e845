// A camera's lens becomes a field of view on a 36 x 24 mm frame; a light's
// colour and multiplier its colour and intensity; a spot's hotspot and
// falloff (whole cones) its inner and outer cone half-angles; each from its
// track where it has one.
#include "export/scene_cameras_lights.h"

#include <algorithm>
#include <numbers>

#include "toolkit/tags.h"
#include "writer/text_utf8.h"

namespace {

// Writes a placed node's camera or light into the glTF document. PutCameraOrLight is the way in:
// it picks AddCamera or AddLight, stores the returned index in the node and refers to it from the
// node's JSON. Both take their first-frame values from YFovAt, LightColourAt and SpotConeAt, which
// read a track where there is one and the object's own value otherwise, and which accept other
// frames as well. Aim stands apart: it computes an orientation from a direction and a roll and
// touches no output.
constexpr double kFrameWidth = 36, kFrameHeight = 24;  // millimetres of the film frame
constexpr double kNear = 0.1;                          // in the file's units
constexpr const char* kLights = "KHR_lights_punctual";

double Radians(double degrees) {
  return degrees * std::numbers::pi / 180;
}

// The quaternion of a rotation matrix given by its columns.
Quaternion FromColumns(Vector3d x, Vector3d y, Vector3d z) {
  // Each branch divides by four times the component it finds from the diagonal, chosen so that the
  // divisor stays well away from zero. The identity has trace 3, so s is 4 and w is 1; a half turn
  // about x has trace -1 and takes the second branch, where s is 4 and x is 1.
  const double trace = x.x + y.y + z.z;
  Quaternion q;
  if (trace > 0) {
    const double s = 2 * std::sqrt(trace + 1);
    q = {(y.z - z.y) / s, (z.x - x.z) / s, (x.y - y.x) / s, s / 4};
  } else if (x.x > y.y && x.x > z.z) {
    const double s = 2 * std::sqrt(1 + x.x - y.y - z.z);
    q = {s / 4, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s};
  } else if (y.y > z.z) {
    const double s = 2 * std::sqrt(1 + y.y - x.x - z.z);
    q = {(y.x + x.y) / s, s / 4, (z.y + y.z) / s, (z.x - x.z) / s};
  } else {
    const double s = 2 * std::sqrt(1 + z.z - x.x - y.y);
    q = {(z.x + x.z) / s, (z.y + y.z) / s, s / 4, (x.y - y.x) / s};
  }
  return Normalized(q);
}

// The finite test comes first because std::clamp would pass NaN through. An infinity gives 0 too,
// not 1.
double Clamp01(double v) {
  return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}

void Warn(const SceneOutput& output, const PlacedNode& node, const std::string& what) {
  output.warnings.push_back(NodeWarning(node.name, what));
}

// Reads only the first component, so it suits tracks of a single number. A non-finite track value
// is returned as it is; the callers check the range.
double TrackOr(const std::optional<SplineTrack>& track, double frame, double otherwise) {
  return track ? track->At(frame)[0] : otherwise;
}

int AddCamera(PlacedNode& node, double firstFrame, const SceneOutput& output) {
  // YFovAt sets this flag but never clears it, so it must start as false.
  bool replaced = false;
  const double yfov = YFovAt(node, firstFrame, replaced);
  if (replaced) Warn(output, node, "a lens or field of view out of range; 45 degrees used");
  const SceneCamera& camera = *node.object->camera;
  GltfJson extras = {{"lens", std::isfinite(camera.lens) ? camera.lens : 0.0f},
                     {"roll", std::isfinite(camera.roll) ? camera.roll : 0.0f}};
  return output.builder.Add(
      "cameras",
      GltfJson{{"name", TextToUtf8(node.object->name)},
               {"type", "perspective"},
               {"perspective",
                {{"aspectRatio", kFrameWidth / kFrameHeight}, {"yfov", yfov}, {"znear", kNear}}},
               {"extras", extras}});
}

int AddLight(const PlacedNode& node, double firstFrame, const SceneOutput& output) {
  const SceneLight& light = *node.object->light;
  // A light without a multiplier counts as 1.
  const double multiplier = light.multiplier.value_or(1.0f);
  const Vector3d colour = LightColourAt(node, firstFrame);
  GltfJson out = {{"name", TextToUtf8(node.object->name)},
                  {"color", {colour.x, colour.y, colour.z}},
                  {"intensity", std::isfinite(multiplier) ? std::max(multiplier, 0.0) : 0.0}};
  GltfJson extras = GltfJson::object();
  // Written as a negation so that NaN enters as well. A multiplier of -0.5 gives intensity 0, with
  // -0.5 kept in extras.
  if (!(multiplier >= 0)) extras["multiplier"] = std::isfinite(multiplier) ? multiplier : 0.0;
  if (light.spot) {
    const SpotCone cone = SpotConeAt(node, firstFrame);
    out["type"] = "spot";
    out["spot"] = {{"innerConeAngle", cone.inner}, {"outerConeAngle", cone.outer}};
    // These keep the object's own whole cones, not the track's values or the limited half-angles
    // above.
    extras["hotspot"] = std::isfinite(light.spot->hotspot) ? light.spot->hotspot : 0.0f;
    extras["falloff"] = std::isfinite(light.spot->falloff) ? light.spot->falloff : 0.0f;
  } else {
    out["type"] = "point";
  }
  if (!extras.empty()) out["extras"] = std::move(extras);
  output.builder.UseExtension(kLights);  // first: it moves the document's members
  GltfJson& lights = output.builder.Json()["extensions"][kLights]["lights"];
  // Indexing creates missing members as null, so the first light finds no array here and makes
  // one.
  if (!lights.is_array()) lights = GltfJson::array();
  lights.push_back(std::move(out));
  return static_cast<int>(lights.size() - 1);
}

}  // namespace

Quaternion Aim(Vector3d direction, double rollDegrees) {
  const double length = Length(direction);
  // The negated comparison also catches a NaN length, before the division below.
  if (!(length > 0) || !std::isfinite(length) || !std::isfinite(rollDegrees)) return {};
  const Vector3d forward = (1 / length) * direction;
  // Looking along +y gives right = +x and up = +z. Along the z axis this product vanishes and
  // could not be normalised, hence the second reference axis.
  Vector3d right = Cross(forward, {0, 0, 1});
  if (Length(right) < 1e-9) right = Cross(forward, {0, 1, 0});  // looking straight up or down
  right = (1 / Length(right)) * right;
  const Vector3d up = Cross(right, forward);
  // The third column is minus forward because the camera looks along its own -z. The roll is the
  // right-hand factor, so it turns about the camera's axis rather than the file's z, and its sign
  // is negative because a positive turn about +z looks counterclockwise from behind the camera.
  return Normalized(FromColumns(right, up, -1 * forward) *
                    TurnAbout({0, 0, 1}, -Radians(rollDegrees)));
}

double YFovAt(const PlacedNode& node, double frame, bool& replaced) {
  const SceneCamera& camera = *node.object->camera;
  // A 36 mm lens gives 2 * atan(0.5), about 53.1 degrees. A lens of 0 gives 180 degrees, which the
  // range test below rejects.
  const double lens = 2 * std::atan(kFrameWidth / 2 / camera.lens) * 180 / std::numbers::pi;
  double degrees = TrackOr(node.fov, frame, lens);
  if (!(degrees > 0.1 && degrees < 179)) {
    replaced = true;
    degrees = 45;
  }
  // The width and height of the frame scale the tangent of the half-angle, not the angle itself:
  // 45 degrees across becomes about 30.9 degrees, or 0.539 radians, upright.
  return 2 * std::atan(std::tan(Radians(degrees) / 2) * kFrameHeight / kFrameWidth);
}

Vector3d LightColourAt(const PlacedNode& node, double frame) {
  const Point3 own = node.object->light->colour.value_or(Point3{1, 1, 1});
  Vector3d colour{own.X, own.Y, own.Z};
  if (node.colour) {
    const SplineValue v = node.colour->At(frame);
    colour = {v[0], v[1], v[2]};
  }
  return {Clamp01(colour.x), Clamp01(colour.y), Clamp01(colour.z)};
}

SpotCone SpotConeAt(const PlacedNode& node, double frame) {
  constexpr double kQuarter = std::numbers::pi / 2;
  const SceneSpot& spot = *node.object->light->spot;
  const double falloff = TrackOr(node.falloff, frame, spot.falloff),
               hotspot = TrackOr(node.hotspot, frame, spot.hotspot);
  // The lower limit keeps the outer angle above zero, which leaves room for a smaller inner one. A
  // falloff of 60 degrees gives 0.5236 radians; one of 200 is held at a quarter turn.
  const double outer =
      std::isfinite(falloff) ? std::clamp(Radians(falloff) / 2, 1e-4, kQuarter) : kQuarter;
  // Needs the outer angle first, as its upper limit. A hotspot of 80 with a falloff of 60 is cut
  // to 0.5236, then reduced to about 0.5231 by the next step.
  double inner = std::isfinite(hotspot) ? std::clamp(Radians(hotspot) / 2, 0.0, outer) : 0;
  if (inner >= outer) inner = outer * 0.999;  // glTF wants the inner cone strictly inside
  return {inner, outer};
}

void PutCameraOrLight(PlacedNode& node, double firstFrame, const SceneOutput& output,
                      GltfJson& out) {
  if (node.file && (node.file->tag == CAMERA_TARGET_NODE || node.file->tag == SPOT_TARGET_NODE))
    return;  // targets
  // The object must be set by this point. One with both a camera and a light gets only the camera.
  if (node.object->camera) {
    node.camera = AddCamera(node, firstFrame, output);
    out["camera"] = node.camera;
  } else if (node.object->light) {
    node.light = AddLight(node, firstFrame, output);
    out["extensions"][kLights]["light"] = node.light;
  }
}
