// Scene files exported with their keyframe nodes: hierarchy, instances,
// dummies, placement at the first frame, the animation, cameras and lights,
// the chunks kept as read, and damaged keyframe data that costs only the
// node concerned.
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>

#include "export/scene_math.h"
#include "tests/export/export_fixture.h"
#include "tests/support/chunk_writer.h"

namespace {

using namespace chunkwriter;

Bytes Floats(std::initializer_list<float> values) {
  Bytes out;
  for (float v : values) out = Cat({out, F32(v)});
  return out;
}

// A key track of keys without spline parameters: frame and values.
Bytes Track(uint16_t tag, std::initializer_list<std::pair<uint32_t, Bytes>> keys) {
  Bytes out = Cat({I16(0), U32(0), U32(0), U32(static_cast<uint32_t>(keys.size()))});
  for (const auto& [frame, values] : keys) out = Cat({out, U32(frame), I16(0), values});
  return ChunkBytes(tag, {out});
}

Bytes Header(const char* name, uint16_t parent, int16_t flags = 0) {
  return ChunkBytes(0xB010, {Str(name), I16(flags), I16(0), U16(parent)});
}

Bytes Node(uint16_t number, std::initializer_list<Bytes> parts, uint16_t tag = 0xB002) {
  Bytes out = ChunkBytes(0xB030, {U16(number)});
  for (const Bytes& part : parts) out = Cat({out, part});
  return ChunkBytes(tag, {out});
}

Bytes Instance(const char* name) {
  return ChunkBytes(0xB011, {Str(name)});
}
Bytes Pivot(float x, float y, float z) {
  return ChunkBytes(0xB013, {Floats({x, y, z})});
}
Bytes Still(uint16_t tag, std::initializer_list<float> values) {
  return Track(tag, {{0, Floats(values)}});
}

// A triangle whose own space lies at (5, 0, 0) with unit axes.
Bytes Triangle() {
  return ChunkBytes(
      0x4000,
      {Str("TRI"),
       ChunkBytes(0x4100, {ChunkBytes(0x4110, {U16(3), Floats({5, 0, 0, 6, 0, 0, 5, 1, 0})}),
                           ChunkBytes(0x4160, {Floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 0, 0})}),
                           ChunkBytes(0x4120, {U16(1), I16(0), I16(1), I16(2), I16(7)})})});
}

Bytes SceneFile(const Bytes& objects, const Bytes& nodes, int32_t last = 10) {
  return ChunkBytes(0x4D4D, {ChunkBytes(0x3D3D, {objects}),
                             ChunkBytes(0xB000, {ChunkBytes(0xB008, {I32(0), I32(last)}), nodes})});
}

std::string AllWarnings(const ExportResult& result) {
  std::string text;
  for (const WarningText& w : result.warnings) text += w.text + "\n";
  return text;
}

// The node's place in the file's space (under the root's turn), by glTF's rules.
Affine PlaceOf(const GltfJson& json, int node) {
  const auto value = [&](const char* field, std::vector<double> fallback) {
    const GltfJson& n = json["nodes"][node];
    return n.contains(field) ? n[field].get<std::vector<double>>() : fallback;
  };
  const std::vector<double> t = value("translation", {0, 0, 0}),
                            r = value("rotation", {0, 0, 0, 1}), s = value("scale", {1, 1, 1});
  const Affine local = FromTrs({t[0], t[1], t[2]}, {r[0], r[1], r[2], r[3]}, {s[0], s[1], s[2]});
  for (std::size_t parent = 0; parent < json["nodes"].size(); ++parent) {
    const GltfJson& p = json["nodes"][parent];
    if (p.contains("extras") && p["extras"].contains("rootTag")) continue;
    for (const GltfJson& child : p.value("children", GltfJson::array()))
      if (child == node) return PlaceOf(json, static_cast<int>(parent)) * local;
  }
  return local;
}

int IndexOf(const ReadGltf& gltf, const std::string& name) {
  for (std::size_t i = 0; i < gltf.json["nodes"].size(); ++i)
    if (gltf.json["nodes"][i].value("name", "") == name) return static_cast<int>(i);
  ADD_FAILURE() << "no node " << name;
  return 0;
}

bool HasChild(const GltfJson& node, int child) {
  for (const GltfJson& c : node.value("children", GltfJson::array()))
    if (c == child) return true;
  return false;
}

TEST_F(ExportTest, KeyframeNodesGiveHierarchyInstancesDummiesAndTheFirstFramesPlacement) {
  const Bytes nodes = Cat({
      // The pivot (1, 0, 0) of the object's own space stands at (6, 0, 0) at frame 0.
      Node(0, {Header("TRI", 0xFFFF), Pivot(1, 0, 0),
               Track(0xB020, {{0, Floats({6, 0, 0})}, {10, Floats({6, 0, 10})}}),
               Still(0xB021, {0, 0, 0, 1}), Still(0xB022, {1, 1, 1})}),
      Node(1, {Header("$$$DUMMY", 0), Instance("HOLDER"), Still(0xB020, {0, 0, 3})}),
      Node(2, {Header("TRI", 1), Instance("COPY"), Pivot(1, 0, 0), Still(0xB020, {0, 2, 0})}),
      Node(3, {Header("TRI", 0x42, 0x0800), Instance("ODD"), Still(0xB020, {0, 0, 0})}),
  });
  const ReadGltf gltf = Export(Put("tree.scn", SceneFile(Triangle(), nodes)), "tree.gltf");
  const GltfJson& json = gltf.json;
  const int tri = IndexOf(gltf, "TRI"), holder = IndexOf(gltf, "HOLDER"),
            copy = IndexOf(gltf, "TRI.COPY"), odd = IndexOf(gltf, "TRI.ODD");
  EXPECT_TRUE(HasChild(json["nodes"][tri], holder));
  EXPECT_TRUE(HasChild(json["nodes"][holder], copy));
  EXPECT_FALSE(json["nodes"][holder].contains("mesh"));  // a dummy is an empty node
  const GltfJson& root = json["nodes"][json["scenes"][0]["nodes"][0].get<int>()];
  EXPECT_TRUE(HasChild(root, odd));  // its parent number names no node
  EXPECT_EQ(json["nodes"][odd]["extras"]["hidden"], true);
  EXPECT_EQ(AllWarnings(result_),
            "keyframe node TRI.ODD: parent number 66 names no node of the "
            "file; kept at the root\n");

  // One mesh for the three instances; the one without a pivot holds it one step over.
  const int mesh = json["nodes"][tri]["mesh"];
  EXPECT_EQ(json["meshes"].size(), 1u);
  EXPECT_EQ(json["nodes"][copy]["mesh"], mesh);
  const int pivotHolder = json["nodes"][odd]["children"][0];
  EXPECT_EQ(json["nodes"][pivotHolder]["mesh"], mesh);

  // At frame 0 the mesh lies where the file has it.
  const GltfJson& primitive = json["meshes"][mesh]["primitives"][0];
  const std::vector<float> points = gltf.Floats(primitive["attributes"]["POSITION"]);
  const Affine place = PlaceOf(json, tri);
  const float expected[] = {5, 0, 0, 6, 0, 0, 5, 1, 0};
  for (std::size_t v = 0; v < 3; ++v) {
    const Vector3d at = place.Apply({points[3 * v], points[3 * v + 1], points[3 * v + 2]});
    EXPECT_NEAR(at.x, expected[3 * v], 1e-6);
    EXPECT_NEAR(at.y, expected[3 * v + 1], 1e-6);
    EXPECT_NEAR(at.z, expected[3 * v + 2], 1e-6);
  }
  // The copy: its pivot at the dummy's (0, 0, 3) plus (0, 2, 0), under TRI's (6, 0, 0).
  const Vector3d copyPivot = PlaceOf(json, copy).Apply({0, 0, 0});
  EXPECT_NEAR(copyPivot.y, 2, 1e-6);
  EXPECT_NEAR(copyPivot.z, 3, 1e-6);
}

// The world positions of a node's mesh vertices, in the file's space.
std::vector<Vector3d> WorldVertices(const ReadGltf& gltf, int node) {
  std::vector<Vector3d> out;
  const Affine place = PlaceOf(gltf.json, node);
  for (const GltfJson& primitive :
       gltf.json["meshes"][gltf.json["nodes"][node]["mesh"].get<int>()]["primitives"]) {
    const std::vector<float> p = gltf.Floats(primitive["attributes"]["POSITION"]);
    for (std::size_t v = 0; v + 2 < p.size(); v += 3)
      out.push_back(place.Apply({p[v], p[v + 1], p[v + 2]}));
  }
  return out;
}

TEST_F(ExportTest, SampleSceneAtItsFirstFrameIsTheStaticExport) {
  const ReadGltf still =
      Export(Example("sample_scene.scn"), "still.glb", ExportInto::Scene, {}, false);
  const ReadGltf moving = Export(Example("sample_scene.scn"), "moving.glb");
  EXPECT_TRUE(result_.warnings.empty());
  for (const auto& [stillName, movingName] :
       {std::pair{"FLOOR", "FLOOR"}, {"BOX", "BOX.BOX01"}, {"LID", "LID"}}) {
    SCOPED_TRACE(stillName);
    const std::vector<Vector3d> a = WorldVertices(still, IndexOf(still, stillName));
    const std::vector<Vector3d> b = WorldVertices(moving, IndexOf(moving, movingName));
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t v = 0; v < a.size(); ++v) EXPECT_LT(Length(a[v] - b[v]), 1e-4);
  }
  // The LID hangs under the BOX under the FLOOR, as the headers say.
  EXPECT_TRUE(
      HasChild(moving.json["nodes"][IndexOf(moving, "FLOOR")], IndexOf(moving, "BOX.BOX01")));
  EXPECT_TRUE(HasChild(moving.json["nodes"][IndexOf(moving, "BOX.BOX01")], IndexOf(moving, "LID")));
}

TEST_F(ExportTest, TracksBecomeOneAnimationOverTheFilesFrames) {
  const Bytes nodes = Node(0, {Header("TRI", 0xFFFF), Pivot(0, 0, 0),
                               Track(0xB020, {{0, Floats({5, 0, 0})}, {10, Floats({5, 0, 10})}}),
                               Track(0xB021, {{0, Floats({0, 0, 0, 1})},
                                              {10, Floats({std::numbers::pi_v<float>, 0, 0, 1})}}),
                               Still(0xB022, {1, 1, 1})});
  const ReadGltf gltf = Export(Put("moving.scn", SceneFile(Triangle(), nodes, 20)), "moving.glb");
  ASSERT_EQ(gltf.json["animations"].size(), 1u);
  const GltfJson& animation = gltf.json["animations"][0];
  EXPECT_EQ(animation["extras"]["firstFrame"], 0);
  EXPECT_EQ(animation["extras"]["lastFrame"], 20);
  ASSERT_EQ(animation["channels"].size(), 2u);  // the still scale gives no channel
  const GltfJson& samplers = animation["samplers"];
  for (const GltfJson& channel : animation["channels"]) {
    const GltfJson& sampler = samplers[channel["sampler"].get<int>()];
    const std::vector<float> times = gltf.Floats(sampler["input"]);
    const std::vector<float> values = gltf.Floats(sampler["output"]);
    EXPECT_FLOAT_EQ(times.back(), 20.0f / 30);
    if (channel["target"]["path"] == "translation") {
      // A cubic through its keys, and the range's last frame: incoming
      // slope, value and outgoing slope (per second) at each.
      EXPECT_EQ(sampler["interpolation"], "CUBICSPLINE");
      EXPECT_EQ(times, (std::vector<float>{0, 10.0f / 30, 20.0f / 30}));
      EXPECT_EQ(values, (std::vector<float>{0, 0, 0,  5, 0, 0,  0, 0, 30,  // frame 0
                                            0, 0, 30, 5, 0, 10, 0, 0, 0,   // frame 10
                                            0, 0, 0,  5, 0, 10, 0, 0, 0}));
    } else {
      EXPECT_EQ(channel["target"]["path"], "rotation");
      // Half a turn is no shortest way: sampled at every frame of its
      // segment, then still to the range's end; at frame 10 half a turn
      // clockwise about z, (0, 0, -1, 0) or its negative.
      EXPECT_EQ(sampler["interpolation"], "LINEAR");
      ASSERT_EQ(times.size(), 12u);
      EXPECT_NEAR(std::abs(values[4 * 10 + 2]), 1, 1e-6);
    }
  }
}

TEST_F(ExportTest, CamerasAndLightsAreAimedAtTheirTargets) {
  const Bytes objects = Cat({
      ChunkBytes(0x4000, {Str("CAM"), ChunkBytes(0x4700, {Floats({0, -10, 0, 0, 0, 0, 0, 36})})}),
      ChunkBytes(0x4000, {Str("SPOT"),
                          ChunkBytes(0x4600, {Floats({0, 0, 10}),
                                              ChunkBytes(0x0011, {U8(255), U8(0), U8(0)}),
                                              ChunkBytes(0x465B, {F32(-1)}),
                                              ChunkBytes(0x4610, {Floats({0, 0, 0, 20, 40})})})}),
      ChunkBytes(0x4000, {Str("LAMP"), ChunkBytes(0x4600, {Floats({1, 2, 3})})}),
  });
  const ReadGltf gltf = Export(Put("view.scn", SceneFile(objects, {})), "view.gltf");
  const GltfJson& json = gltf.json;
  const GltfJson& camera =
      json["cameras"][json["nodes"][IndexOf(gltf, "CAM")]["camera"].get<int>()];
  // A 36 mm lens on a 36 mm wide frame: 2 atan(1/2) across, its height two thirds of that.
  EXPECT_NEAR(camera["perspective"]["yfov"].get<double>(), 2 * std::atan(1.0 / 3), 1e-9);
  for (const char* name : {"CAM", "SPOT"}) {
    SCOPED_TRACE(name);
    const Vector3d towards = PlaceOf(json, IndexOf(gltf, name)).ApplyToDirection({0, 0, -1});
    const Vector3d wanted = std::string(name) == "CAM" ? Vector3d{0, 1, 0} : Vector3d{0, 0, -1};
    EXPECT_NEAR(towards.x, wanted.x, 1e-6);
    EXPECT_NEAR(towards.y, wanted.y, 1e-6);
    EXPECT_NEAR(towards.z, wanted.z, 1e-6);
  }
  const GltfJson& lights = json["extensions"]["KHR_lights_punctual"]["lights"];
  ASSERT_EQ(lights.size(), 2u);
  EXPECT_EQ(lights[0]["type"], "spot");
  EXPECT_EQ(lights[0]["color"], GltfJson::array({1.0, 0.0, 0.0}));
  EXPECT_EQ(lights[0]["intensity"], 0.0);  // glTF has no negative light
  EXPECT_EQ(lights[0]["extras"]["multiplier"], -1.0);
  EXPECT_NEAR(lights[0]["spot"]["innerConeAngle"].get<double>(), 10 * std::numbers::pi / 180, 1e-9);
  EXPECT_NEAR(lights[0]["spot"]["outerConeAngle"].get<double>(), 20 * std::numbers::pi / 180, 1e-9);
  EXPECT_EQ(lights[1]["type"], "point");
  EXPECT_EQ(json["nodes"][IndexOf(gltf, "LAMP")]["translation"], GltfJson::array({1.0, 2.0, 3.0}));
}

TEST_F(ExportTest, CameraAndLightTracksAnimateTheirGltfValuesThroughPointers) {
  const Bytes objects = Cat({
      ChunkBytes(0x4000, {Str("CAM"), ChunkBytes(0x4700, {Floats({0, -10, 0, 0, 0, 0, 0, 36})})}),
      ChunkBytes(0x4000, {Str("SPOT"),
                          ChunkBytes(0x4600, {Floats({0, 0, 10}),
                                              ChunkBytes(0x4610, {Floats({0, 0, 0, 20, 40})})})}),
  });
  const Bytes nodes = Cat({
      Node(0, {Header("CAM", 0xFFFF), Track(0xB023, {{0, F32(30)}, {10, F32(60)}})}, 0xB003),
      // The hotspot grows past the falloff: the inner cone must stay inside.
      Node(
          1,
          {Header("SPOT", 0xFFFF), Track(0xB025, {{0, Floats({1, 0, 0})}, {10, Floats({0, 1, 0})}}),
           Track(0xB027, {{0, F32(20)}, {10, F32(60)}})},
          0xB007),
  });
  const ReadGltf gltf = Export(Put("lit.scn", SceneFile(objects, nodes)), "lit.gltf");
  const GltfJson& json = gltf.json;
  EXPECT_NE(std::find(json["extensionsUsed"].begin(), json["extensionsUsed"].end(),
                      "KHR_animation_pointer"),
            json["extensionsUsed"].end());
  std::map<std::string, std::pair<std::string, std::vector<float>>> animated;
  const GltfJson& animation = json["animations"][0];
  for (const GltfJson& channel : animation["channels"]) {
    if (channel["target"]["path"] != "pointer") continue;
    const std::string pointer = channel["target"]["extensions"]["KHR_animation_pointer"]["pointer"];
    EXPECT_TRUE(json.contains(GltfJson::json_pointer(pointer))) << pointer;
    const GltfJson& sampler = animation["samplers"][channel["sampler"].get<int>()];
    animated[pointer] = {sampler["interpolation"], gltf.Floats(sampler["output"])};
  }
  const std::string light = "/extensions/KHR_lights_punctual/lights/0";
  ASSERT_EQ(animated.size(), 3u);  // the falloff does not move: no outer cone channel
  // A field of view is no cubic of its track: sampled, 60 degrees across at frame 10.
  const auto& [fovForm, yfov] = animated["/cameras/0/perspective/yfov"];
  EXPECT_EQ(fovForm, "LINEAR");
  EXPECT_NEAR(yfov[10], 2 * std::atan(std::tan(std::numbers::pi / 6) / 1.5), 1e-6);
  // A colour that stays within 0 to 1 is its own cubic.
  EXPECT_EQ(animated[light + "/color"].first, "CUBICSPLINE");
  const std::vector<float>& inner = animated[light + "/spot/innerConeAngle"].second;
  EXPECT_NEAR(inner[0], 10 * std::numbers::pi / 180, 1e-6);
  for (float angle : inner) EXPECT_LT(angle, 20 * std::numbers::pi / 180);
}

// A mesh object of three points at `origin` (its local axes' origin), the
// second and third `across` and `up` from it.
Bytes Shape(const char* name, float origin, float across, float up, uint16_t points = 3) {
  Bytes list = Floats({origin, 0, 0, origin + across, 0, 0, origin, up, 0});
  if (points == 4) list = Cat({list, Floats({origin, 0, 1})});
  return ChunkBytes(
      0x4000,
      {Str(name),
       ChunkBytes(0x4100, {ChunkBytes(0x4110, {U16(points), list}),
                           ChunkBytes(0x4160, {Floats({1, 0, 0, 0, 1, 0, 0, 0, 1, origin, 0, 0})}),
                           ChunkBytes(0x4120, {U16(1), I16(0), I16(1), I16(2), I16(7)})})});
}

Bytes Morph(std::initializer_list<std::pair<uint32_t, const char*>> keys) {
  Bytes out = Cat({I16(0), U32(0), U32(0), U32(static_cast<uint32_t>(keys.size()))});
  for (const auto& [frame, name] : keys) out = Cat({out, U32(frame), I16(0), Str(name)});
  return ChunkBytes(0xB026, {out});
}

TEST_F(ExportTest, MorphTracksBecomeMorphTargetsWhereTheShapesHaveAsManyPoints) {
  const Bytes objects = Cat({Shape("A", 5, 1, 1), Shape("B", 20, 2, 3), Shape("C", 40, 1, 1, 4)});
  const Bytes nodes = Node(
      0, {Header("A", 0xFFFF), Still(0xB020, {5, 0, 0}), Morph({{0, "A"}, {5, "B"}, {10, "A"}})});
  const ReadGltf gltf = Export(Put("morph.scn", SceneFile(objects, nodes)), "morph.gltf");
  EXPECT_EQ(AllWarnings(result_), "");
  const GltfJson& json = gltf.json;
  const GltfJson& primitive =
      json["meshes"][json["nodes"][IndexOf(gltf, "A")]["mesh"].get<int>()]["primitives"][0];
  ASSERT_EQ(primitive["targets"].size(), 1u);
  // B's shape in its own space less A's, corner for corner.
  EXPECT_EQ(gltf.Floats(primitive["targets"][0]["POSITION"]),
            (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 2, 0}));
  const GltfJson& animation = json["animations"][0];
  for (const GltfJson& channel : animation["channels"]) {
    if (channel["target"]["path"] != "weights") continue;
    const GltfJson& sampler = animation["samplers"][channel["sampler"].get<int>()];
    EXPECT_EQ(gltf.Floats(sampler["input"]), (std::vector<float>{0, 5.0f / 30, 10.0f / 30}));
    EXPECT_EQ(gltf.Floats(sampler["output"]), (std::vector<float>{0, 1, 0}));
  }

  // A shape of another number of points has no place in glTF's morph targets.
  const Bytes odd =
      Node(0, {Header("A", 0xFFFF), Still(0xB020, {5, 0, 0}), Morph({{0, "A"}, {5, "C"}})});
  const ReadGltf kept = Export(Put("odd.scn", SceneFile(objects, odd)), "odd.gltf");
  EXPECT_NE(AllWarnings(result_).find("morph track: C is no mesh of as many points"),
            std::string::npos);
  for (const GltfJson& mesh : kept.json["meshes"])
    EXPECT_FALSE(mesh["primitives"][0].contains("targets"));

  // With no face chosen there is no mesh to morph, and no weights may be named;
  // the shape the unwritten morph named stays an object of the scene.
  ExportRequest none{dir_ / "morph.scn", dir_ / "none.gltf", ExportInto::Scene, {}};
  none.chooses = [](uint32_t, std::string_view) { return false; };
  ASSERT_TRUE(ExportToGltf(none, *module_).written);
  const ReadGltf empty = ReadBack(dir_ / "none.gltf");
  for (const GltfJson& node : empty.json["nodes"]) EXPECT_FALSE(node.contains("weights"));
  EXPECT_FALSE(empty.json.contains("animations"));
  IndexOf(empty, "B");  // a failure when there is no such node
}

// An object that only morph tracks name is a shape of the morphing node,
// not a node of its own; with tracks or children of its own it stays one.
TEST_F(ExportTest, MorphTargetsAreNodesOnlyWhereUsedInTheirOwnRight) {
  const Bytes objects =
      Cat({Shape("A", 5, 1, 1), Shape("B", 20, 2, 3), Shape("D", 30, 2, 3), Shape("E", 50, 1, 1)});
  const Bytes morphing = Node(
      0, {Header("A", 0xFFFF), Still(0xB020, {5, 0, 0}), Morph({{0, "A"}, {5, "B"}, {10, "D"}})});
  const struct {
    const char* what;
    Bytes nodes;
    bool showsB;
    std::size_t nodesAtRoot;  // keyframe nodes kept in the root's extras: B's, when left out
  } cases[] = {
      {"B named by no node", morphing, false, 0},
      {"B's node without tracks or children", Cat({morphing, Node(1, {Header("B", 0xFFFF)})}),
       false, 1},
      {"B's node with a track",
       Cat({morphing, Node(1, {Header("B", 0xFFFF), Still(0xB020, {20, 0, 0})})}), true, 0},
      {"B's node with a child",
       Cat({morphing, Node(1, {Header("B", 0xFFFF)}),
            Node(2, {Header("E", 1), Still(0xB020, {50, 0, 0})})}),
       true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadGltf gltf = Export(Put("targets.scn", SceneFile(objects, c.nodes)), "targets.gltf");
    EXPECT_EQ(AllWarnings(result_), "");
    std::set<std::string> names;
    for (const GltfJson& node : gltf.json["nodes"]) names.insert(node.value("name", ""));
    EXPECT_EQ(names.contains("B"), c.showsB);
    EXPECT_FALSE(names.contains("D"));
    EXPECT_TRUE(names.contains("E"));  // no target: a node as ever
    const GltfJson& a = gltf.json["nodes"][IndexOf(gltf, "A")];
    EXPECT_EQ(gltf.json["meshes"][a["mesh"].get<int>()]["primitives"][0]["targets"].size(), 2u);
    if (c.showsB) {
      EXPECT_TRUE(gltf.json["nodes"][IndexOf(gltf, "B")].contains("mesh"));
    }
    const GltfJson& root = gltf.json["nodes"][gltf.json["scenes"][0]["nodes"][0].get<int>()];
    std::size_t atRoot = 0;
    for (const GltfJson& chunk : root["extras"].value("keyframes", GltfJson::array()))
      atRoot += chunk["tag"] == "0xB002" ? 1 : 0;
    EXPECT_EQ(atRoot, c.nodesAtRoot);
  }
}

// Every kind of value a record holds, nested, reaches the node's extras as
// read: numbers and integers, texts in a list, raw bytes, empty lists.
TEST_F(ExportTest, KeptChunksReachTheExtrasAsRead) {
  const Bytes objects = Cat({Shape("A", 5, 1, 1), Shape("SHAPE", 9, 1, 2)});
  const Bytes nodes = Node(7, {Header("A", 0xFFFF), Pivot(0.5f, -1, 2),
                               Track(0xB020, {{0, Floats({5, 0, 0})}, {3, Floats({6, 1.25f, 0})}}),
                               ChunkBytes(0xB021, {I16(0), U32(0), U32(0), U32(0)}),
                               Morph({{0, "A"}, {4, "SHAPE"}}), ChunkBytes(0xB0FE, {U16(0xAB00)})});
  const ReadGltf gltf = Export(Put("kept.scn", SceneFile(objects, nodes)), "kept.gltf");
  EXPECT_EQ(
      gltf.json["nodes"][IndexOf(gltf, "A")]["extras"]["keyframes"].dump(),
      R"([{"tag":"0xB002","children":[{"tag":"0xB030","record":{"Value":7}},)"
      R"({"tag":"0xB010","record":{"Name":"A","Word1":0,"Word2":0,"ParentNumber":65535}},)"
      R"({"tag":"0xB013","record":{"Values":[0.5,-1.0,2.0]}},)"
      R"({"tag":"0xB020","record":{"Track":{"TrackBits":0,"TrackWord1":0,"TrackWord2":0,"KeyCount":2},"Keys":[{"KeyStamp":0,"KeyBits":0,"Params":[0.0,0.0,0.0,0.0,0.0]},{"KeyStamp":3,"KeyBits":0,"Params":[0.0,0.0,0.0,0.0,0.0]}],"Values":[[5.0,0.0,0.0],[6.0,1.25,0.0]]}},)"
      R"({"tag":"0xB021","record":{"Track":{"TrackBits":0,"TrackWord1":0,"TrackWord2":0,"KeyCount":0},"Keys":[],"Values":[]}},)"
      R"({"tag":"0xB026","record":{"Track":{"TrackBits":0,"TrackWord1":0,"TrackWord2":0,"KeyCount":2},"Keys":[{"KeyStamp":0,"KeyBits":0,"Params":[0.0,0.0,0.0,0.0,0.0]},{"KeyStamp":4,"KeyBits":0,"Params":[0.0,0.0,0.0,0.0,0.0]}],"Values":["A","SHAPE"]}},)"
      R"({"tag":"0xB0FE","record":{"Bytes":"00ab"}}]}])");
}

struct DamageCase {
  const char* what;
  Bytes nodes;
  int32_t last;
  const char* warning;
};

TEST_F(ExportTest, DamagedKeyframeDataCostsOnlyItsNodeWithAWarning) {
  const Bytes empty = ChunkBytes(0xB020, {I16(0), U32(0), U32(0), U32(0)});
  const DamageCase cases[] = {
      {"parents in a loop",
       Cat({Node(0, {Header("TRI", 1)}), Node(1, {Header("$$$DUMMY", 0), Instance("D")})}), 10,
       "lead back to itself; kept at the root"},
      {"a track with no keys", Node(0, {Header("TRI", 0xFFFF), empty}), 10,
       "position track: a track with no keys; unanimated"},
      {"a pivot of NaN",
       Node(0, {Header("TRI", 0xFFFF), Pivot(NAN, 0, 0), Still(0xB020, {6, 0, 0})}), 10,
       "a pivot that is not a finite number; none used"},
      {"a key of infinity", Node(0, {Header("TRI", 0xFFFF), Still(0xB022, {INFINITY, 1, 1})}), 10,
       "scale track: a key that is not a finite number; unanimated"},
      {"a reversed range", Node(0, {Header("TRI", 0xFFFF), Still(0xB020, {5, 0, 0})}), -5,
       "the frame range ends before it starts"},
      {"a range of years",
       Node(0, {Header("TRI", 0xFFFF),
                Track(0xB020, {{0, Floats({5, 0, 0})}, {9, Floats({5, 0, 1})}})}),
       2'000'000'000, "frames after 1000000 are left out"},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadGltf gltf =
        Export(Put("damaged.scn", SceneFile(Triangle(), c.nodes, c.last)), "d.glb");
    EXPECT_NE(AllWarnings(result_).find(c.warning), std::string::npos) << AllWarnings(result_);
    EXPECT_EQ(gltf.json["meshes"].size(), 1u);  // the object is still there
    for (const GltfJson& node : gltf.json["nodes"])
      for (const char* field : {"translation", "rotation", "scale"})
        for (const GltfJson& v : node.value(field, GltfJson::array())) EXPECT_TRUE(v.is_number());
  }
}

}  // namespace
