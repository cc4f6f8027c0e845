// Scene files exported with their geometry: objects, face-material groups,
// smoothing groups, texture coordinates and what is kept in extras.
#include <cmath>

#include "tests/export/export_fixture.h"
#include "tests/support/chunk_writer.h"

namespace {

using namespace chunkwriter;

// The count is taken from the list and so always agrees with the points after it; three points
// make 2 + 3 * 12 = 38 bytes. The caller adds the chunk header.
Bytes Points(std::initializer_list<std::array<float, 3>> points) {
  Bytes out = U16(static_cast<uint16_t>(points.size()));
  for (const auto& p : points) out = Cat({out, F32(p[0]), F32(p[1]), F32(p[2])});
  return out;
}

// Corners are signed so that a test can write -1. The 7 after them is each face's fourth word,
// which the export keeps as faceBits. No header is added, because groups and masks have to follow
// the faces inside the same 0x4120 chunk.
Bytes Faces(std::initializer_list<std::array<int16_t, 3>> faces) {
  Bytes out = U16(static_cast<uint16_t>(faces.size()));
  for (const auto& f : faces) out = Cat({out, I16(f[0]), I16(f[1]), I16(f[2]), I16(7)});
  return out;
}

// Names a material and the faces that wear it, by index into the face list. The indices are
// written unchecked, so a test can name a face that does not exist.
Bytes Group(const char* material, std::initializer_list<int16_t> faces) {
  Bytes out = Cat({Str(material), U16(static_cast<uint16_t>(faces.size()))});
  for (int16_t f : faces) out = Cat({out, I16(f)});
  return ChunkBytes(0x4130, {out});
}

// One mask for each face, in face order. No count is written, so the caller has to give as many
// masks as there are faces.
Bytes Masks(std::initializer_list<uint32_t> masks) {
  Bytes out;
  for (uint32_t m : masks) out = Cat({out, U32(m)});
  return ChunkBytes(0x4150, {out});
}

Bytes Material(const char* name) {
  return ChunkBytes(0xAFFF, {ChunkBytes(0xA000, {Str(name)}),
                             ChunkBytes(0xA020, {ChunkBytes(0x0011, {U8(200), U8(100), U8(50)})})});
}

// PAINT is the only material in these scenes: a group of that name finds its material, a group of
// any other name does not.
Bytes SceneFileWith(const Bytes& object) {
  return ChunkBytes(0x4D4D, {ChunkBytes(0x3D3D, {Material("PAINT"), object})});
}

// Two triangles folded along the edge of points 0 and 1, with the masks given.
Bytes FoldedPair(uint32_t maskA, uint32_t maskB) {
  // The second face runs along the shared edge the other way, 1 to 0, so both faces are wound
  // alike. Their normals are (0, 0, 1) and (0, 1, 1) / sqrt 2.
  return ChunkBytes(
      0x4000,
      {Str("FOLD"),
       ChunkBytes(0x4100,
                  {
                      ChunkBytes(0x4110, {Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 1}})}),
                      ChunkBytes(0x4120, {Faces({{0, 1, 2}, {1, 0, 3}}), Group("PAINT", {0, 1}),
                                          Masks({maskA, maskB})}),
                  })});
}

struct SmoothingCase {
  uint32_t maskA, maskB;
  std::size_t vertices;
};

TEST_F(ExportTest, SmoothingGroupsShareVerticesOnlyWhereMasksShareABit) {
  // Two faces share corners when the AND of their masks is not zero: 3 & 2 = 2 leaves 4 vertices,
  // while 1 & 2 = 0 splits the two corners of the edge and gives 6. Two masks of 0 are equal but
  // have no bit in common, so they split as well.
  const SmoothingCase cases[] = {{1, 1, 4}, {1, 2, 6}, {0, 0, 6}, {3, 2, 4}, {1, 0, 6}};
  for (const SmoothingCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.maskA << " " << c.maskB);
    const ReadGltf gltf =
        Export(Put("fold.scn", SceneFileWith(FoldedPair(c.maskA, c.maskB))), "f.glb");
    const GltfJson& primitive = gltf.json["meshes"][0]["primitives"][0];
    EXPECT_EQ(gltf.Count(primitive["attributes"]["POSITION"]), c.vertices);
    // Splitting a corner adds a vertex but no face, so the index count stays at two triangles.
    EXPECT_EQ(gltf.Count(primitive["indices"]), 6u);
    const std::vector<float> normals = gltf.Floats(primitive["attributes"]["NORMAL"]);
    for (std::size_t v = 0; v < normals.size(); v += 3) {
      const float length = std::hypot(normals[v], normals[v + 1], normals[v + 2]);
      EXPECT_NEAR(length, 1.0f, 1e-6);
    }
    if (c.vertices == 4) {
      // The shared corners average the two face normals (0,0,1) and (0,1,1)/sqrt 2.
      const float expected[3] = {0, 0.382683f, 0.923880f};
      // Only vertex 0 is compared, which lies on the fold. The sum of the normals is (0, 0.7071,
      // 1.7071); divided by its length of 1.8478 it gives the expected values.
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(normals[k], expected[k], 1e-5);
    }
  }
}

TEST_F(ExportTest, SceneObjectsKeepPointsAndTurnTextureVUpsideDown) {
  const Bytes object = ChunkBytes(
      0x4000,
      {Str("TRI"),
       ChunkBytes(0x4100, {
                              ChunkBytes(0x4110, {Points({{0, 0, 0}, {4, 0, 0}, {0, 2, 5}})}),
                              ChunkBytes(0x4140, {U16(3), F32(0), F32(0), F32(0.25f), F32(0.75f),
                                                  F32(1), F32(1)}),
                              ChunkBytes(0x4120, {Faces({{0, 1, 2}}), Group("PAINT", {0})}),
                          })});
  const ReadGltf gltf = Export(Put("tri.scn", SceneFileWith(object)), "t.gltf");
  const GltfJson& root = gltf.json["nodes"][gltf.json["scenes"][0]["nodes"][0].get<int>()];
  EXPECT_NEAR(root["rotation"][0].get<double>(), -std::sqrt(0.5), 1e-9);
  const GltfJson& node = gltf.Node("TRI");
  // The turn to y-up sits on the root alone, so the object has no transform of its own and its
  // points keep the file's axes: the 5 below is still a z.
  EXPECT_FALSE(node.contains("rotation") || node.contains("matrix") ||
               node.contains("translation"));
  const GltfJson& primitive = gltf.json["meshes"][node["mesh"].get<int>()]["primitives"][0];
  EXPECT_EQ(gltf.Floats(primitive["attributes"]["POSITION"]),
            (std::vector<float>{0, 0, 0, 4, 0, 0, 0, 2, 5}));
  // Only v changes, to 1 - v: (0.25, 0.75) becomes (0.25, 0.25) and (1, 1) becomes (1, 0).
  EXPECT_EQ(gltf.Floats(primitive["attributes"]["TEXCOORD_0"]),
            (std::vector<float>{0, 1, 0.25f, 0.25f, 1, 0}));
  EXPECT_EQ(gltf.json["materials"][primitive["material"].get<int>()]["name"], "PAINT");
  EXPECT_EQ(gltf.json["meshes"][0]["extras"]["faceBits"], GltfJson::array({7}));
}

TEST_F(ExportTest, DamagedFacesAndUnknownMaterialsAreWarningsNotFailures) {
  const float nan = std::nanf("");
  // Faces 1 and 3 are dropped for their corners 9 and -1. Face 0 stays although its third point
  // holds a NaN, and face 2 is in no group. Group NOWHERE also lists a face 40 that does not
  // exist, and PAINT lists none and so gives no primitive.
  const Bytes object = ChunkBytes(
      0x4000,
      {Str("BAD"),
       ChunkBytes(0x4100,
                  {
                      ChunkBytes(0x4110, {Points({{0, 0, 0}, {1, 0, 0}, {0, 1, nan}})}),
                      ChunkBytes(0x4120, {Faces({{0, 1, 2}, {0, 1, 9}, {2, 1, 0}, {0, -1, 2}}),
                                          Group("NOWHERE", {0, 40}), Group("PAINT", {})}),
                  })});
  const ReadGltf gltf = Export(Put("bad.scn", SceneFileWith(object)), "b.glb");
  const GltfJson& primitives = gltf.json["meshes"][0]["primitives"];
  ASSERT_EQ(primitives.size(), 2u);  // NOWHERE's face, then the face in no group
  for (const GltfJson& primitive : primitives) {
    // Both a missing material and a missing group end in the same fallback material.
    EXPECT_EQ(gltf.json["materials"][primitive["material"].get<int>()]["name"], "plain grey");
    EXPECT_EQ(gltf.Count(primitive["indices"]), 3u);
    // glTF allows no NaN in its accessors, so the damaged coordinate has to come out as a finite
    // number.
    for (float v : gltf.Floats(primitive["attributes"]["POSITION"])) EXPECT_TRUE(std::isfinite(v));
  }
  // Joined into one text so that the checks do not depend on the order of the warnings, and a
  // failure prints them all.
  const std::string all = [&] {
    std::string text;
    for (const WarningText& w : result_.warnings) text += w.text + "\n";
    return text;
  }();
  EXPECT_NE(all.find("2 face(s) with a corner out of range dropped"), std::string::npos) << all;
  EXPECT_NE(all.find("material NOWHERE is not in the file"), std::string::npos) << all;
  EXPECT_NE(all.find("out of range"), std::string::npos) << all;
}

TEST_F(ExportTest, SampleSceneWithoutAnimationHasItsObjectsMaterialsAndKeyframesAsRead) {
  // With animation off the objects come from their meshes alone, and the keyframe chunks are only
  // kept in the extras.
  const ReadGltf gltf = Export(Example("sample_scene.scn"), "scene.glb", ExportInto::Scene, {},
                               /*animate=*/false);
  const GltfJson& root = gltf.json["nodes"][gltf.json["scenes"][0]["nodes"][0].get<int>()];
  EXPECT_EQ(root["children"].size(), 3u);
  struct Expected {
    const char* name;
    const char* material;
    std::size_t vertices, indices;
  };
  // Without smoothing groups every face is flat: the box has 4 corners a side.
  for (const Expected& e :
       {Expected{"FLOOR", "OAK FLOOR", 4, 6}, Expected{"BOX", "RED PLASTIC", 24, 36},
        Expected{"LID", "CHROME", 3, 3}}) {
    SCOPED_TRACE(e.name);
    const GltfJson& node = gltf.Node(e.name);
    const GltfJson& primitives = gltf.json["meshes"][node["mesh"].get<int>()]["primitives"];
    ASSERT_EQ(primitives.size(), 1u);
    // The box has 6 * 4 = 24 vertices and 12 triangles, so 36 indices. The floor's two triangles
    // lie in one plane and share their edge, which leaves 4 vertices.
    EXPECT_EQ(gltf.Count(primitives[0]["attributes"]["POSITION"]), e.vertices);
    EXPECT_EQ(gltf.Count(primitives[0]["indices"]), e.indices);
    EXPECT_EQ(gltf.json["materials"][primitives[0]["material"].get<int>()]["name"], e.material);
    EXPECT_EQ(node["extras"]["localAxes"].size(), 12u);
    const GltfJson& keyframes = node["extras"]["keyframes"];
    ASSERT_EQ(keyframes.size(), 1u);
    EXPECT_EQ(keyframes[0]["tag"], "0xB002");
  }
  // The LID's node header names its parent; the pass's parent reference is kept.
  const std::string lid = gltf.Node("LID")["extras"]["keyframes"].dump();
  // Searched in the dumped text, so the record is found at whatever depth it is nested.
  EXPECT_NE(lid.find("\"ParentNumber\":1"), std::string::npos);
  EXPECT_NE(lid.find("\"0x80F0\""), std::string::npos);
  // Keyframe data that belongs to no single object is kept on the root.
  EXPECT_NE(root["extras"]["keyframes"].dump().find("SAMPLE"), std::string::npos);
  EXPECT_TRUE(gltf.json["asset"]["extras"].contains("units"));
  EXPECT_TRUE(result_.warnings.empty());
}

}  // namespace
