// A library exported into the scene (the dummy and its wedges) and into
// the material editor (spheres in a grid), read back from the written file.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "tests/export/export_fixture.h"
#include "tests/support/chunk_writer.h"
#include "tests/support/image_files.h"

namespace {

// Names in the order the sample library holds them. The tests below use one index for this list
// and for the exported nodes, so the order matters as much as the names, and the count of eight
// fixes both the wedge angle and the grid.
const std::vector<std::string> kSampleMaterials = {"RED PLASTIC", "OAK FLOOR",  "STAINED GLASS",
                                                   "CHROME",      "BRICK WALL", "WHITE MARBLE",
                                                   "WIRE MESH",   "GLOW PANEL"};

float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

TEST_F(ExportTest, LibraryIntoSceneIsTheDummyWithOneWedgePerMaterial) {
  for (const char* output : {"lib.glb", "lib.gltf"}) {
    const ReadGltf gltf = Export(Example("sample.mli"), output);
    const GltfJson& scene = gltf.json["scenes"][0]["nodes"];
    ASSERT_EQ(scene.size(), 1u) << output;
    const GltfJson& dummy = gltf.json["nodes"][scene[0].get<int>()];
    // The dummy carries the path of the library as its name, not the bare file name.
    EXPECT_EQ(dummy["name"], Example("sample.mli").string());
    EXPECT_FALSE(dummy.contains("mesh"));
    // Compared as floats widened to double, so the written number must be the float nearest 0.1
    // and not the double.
    EXPECT_EQ(dummy["extras"]["box"]["max"], GltfJson::array({0.1f, 0.1f, 0.1f}));
    // The host's z-up scene turned to glTF's y-up.
    EXPECT_NEAR(dummy["rotation"][0].get<double>(), -std::sqrt(0.5), 1e-9);
    // Quaternions are stored x, y, z, w. A turn of -90 degrees about x has the sine and cosine of
    // -45 degrees here, -0.7071 and 0.7071, and takes (0, 0, 1) to (0, 1, 0).
    EXPECT_NEAR(dummy["rotation"][3].get<double>(), std::sqrt(0.5), 1e-9);

    // An assertion that ends the test, because the loop indexes the children by material and must
    // not run past them.
    ASSERT_EQ(dummy["children"].size(), kSampleMaterials.size());
    // A full turn shared out evenly: eight materials give 0.7853982, or 45 degrees, a wedge.
    const float step = 6.2831855f / static_cast<float>(kSampleMaterials.size());
    for (std::size_t i = 0; i < kSampleMaterials.size(); ++i) {
      const GltfJson& wedge = gltf.json["nodes"][dummy["children"][i].get<int>()];
      EXPECT_EQ(wedge["name"], kSampleMaterials[i]);
      EXPECT_FALSE(wedge.contains("matrix")) << "identity transform";
      const GltfJson& primitives = gltf.json["meshes"][wedge["mesh"].get<int>()]["primitives"];
      ASSERT_EQ(primitives.size(), 1u);
      const GltfJson& primitive = primitives[0];
      EXPECT_EQ(gltf.Count(primitive["indices"]), 3u);
      EXPECT_EQ(gltf.json["materials"][primitive["material"].get<int>()]["name"],
                kSampleMaterials[i]);
      // Nine floats are three corners: the centre in p[0] to p[2], the corner at the starting
      // angle in p[3] to p[5] and the one at the ending angle in p[6] to p[8].
      const std::vector<float> p = gltf.Floats(primitive["attributes"]["POSITION"]);
      ASSERT_EQ(p.size(), 9u);
      // Wedge i spans a0 to a1 on a circle of radius 2. For i = 1 that is 45 to 90 degrees, so its
      // second corner is (1.414, 1.414) and its third is (0, 2) but for rounding.
      const float a0 = static_cast<float>(i) * step, a1 = static_cast<float>(i + 1) * step;
      EXPECT_EQ(std::vector<float>(p.begin(), p.begin() + 3), (std::vector<float>{0, 0, 0}));
      EXPECT_FLOAT_EQ(p[3], 2 * std::cos(a0));
      EXPECT_FLOAT_EQ(p[4], 2 * std::sin(a0));
      // The tolerance is absolute here: for i = 1 the expected value is about -9e-8, where a few
      // float steps are far less than 1e-6.
      EXPECT_NEAR(p[6], 2 * std::cos(a1), 1e-6);
      // Texture vertices are the vertices; glTF's v runs downwards.
      const std::vector<float> uv = gltf.Floats(primitive["attributes"]["TEXCOORD_0"]);
      // The second corner's pair. For i = 1 the point (1.414, 1.414) gives u = 1.414 and v = 1 -
      // 1.414 = -0.414; coordinates outside 0 to 1 are kept as they are.
      EXPECT_FLOAT_EQ(uv[2], p[3]);
      EXPECT_FLOAT_EQ(uv[3], 1.0f - p[4]);
    }
  }
}

TEST_F(ExportTest, LibraryIntoEditorIsOneSpherePerMaterialInAGrid) {
  const ReadGltf gltf = Export(Example("sample.mli"), "editor.gltf", ExportInto::Editor);
  const GltfJson& scene = gltf.json["scenes"][0]["nodes"];
  // There is no dummy here: the spheres are the scene's own roots, so scene entry i is material i
  // directly.
  ASSERT_EQ(scene.size(), kSampleMaterials.size());
  for (std::size_t i = 0; i < scene.size(); ++i) {
    const GltfJson& node = gltf.json["nodes"][scene[i].get<int>()];
    EXPECT_EQ(node["name"], kSampleMaterials[i]);
    const GltfJson& primitive = gltf.json["meshes"][node["mesh"].get<int>()]["primitives"][0];
    EXPECT_EQ(gltf.json["materials"][primitive["material"].get<int>()]["name"],
              kSampleMaterials[i]);
    // Three columns for eight materials, 2.5 apart.
    EXPECT_EQ(node["translation"][0].get<float>(), 2.5f * static_cast<float>(i % 3));
    // Integer division gives the row, and rows run downwards. For i = 7 the column is 7 % 3 = 1
    // and the row 7 / 3 = 2, which puts the sphere at (2.5, -5). In the first row the product is
    // -0, which compares equal to 0.
    EXPECT_EQ(node["translation"][1].get<float>(), -2.5f * static_cast<float>(i / 3));
  }
  // The images are written beside the .gltf under relative URIs.
  ASSERT_TRUE(gltf.json.contains("images"));
  for (const GltfJson& image : gltf.json["images"]) {
    EXPECT_TRUE(std::filesystem::is_regular_file(dir_ / image["uri"].get<std::string>()));
  }
}

// The documented formulas, checked against the values the host received
// (kept in each material's extras under the host report's names).
TEST_F(ExportTest, MaterialValuesFollowTheFormulas) {
  const ReadGltf gltf = Export(Example("sample.mli"), "lib.glb");
  // Without this count an empty material list would pass the loop below unchecked.
  ASSERT_EQ(gltf.json["materials"].size(), kSampleMaterials.size());
  for (const GltfJson& material : gltf.json["materials"]) {
    SCOPED_TRACE(material["name"].get<std::string>());
    // The expectations are worked out from the values kept in the extras, so the test checks the
    // mapping and needs no table of the sample's numbers.
    const GltfJson& host = material["extras"];
    EXPECT_EQ(host["kind"], "standard");
    EXPECT_EQ(host["name"], material["name"]);
    const GltfJson& pbr = material["pbrMetallicRoughness"];
    for (int c = 0; c < 3; ++c) {
      EXPECT_FLOAT_EQ(pbr["baseColorFactor"][c].get<float>(), host["diffuse"][c].get<float>());
    }
    // Opacity becomes the alpha of the base colour and also picks the alpha mode: 0.5 gives alpha
    // 0.5 and BLEND, while 1 or more gives alpha 1 and OPAQUE. A missing alphaMode counts as
    // OPAQUE, which is glTF's default.
    const float opacity = Clamp01(host["opacity"].get<float>());
    EXPECT_FLOAT_EQ(pbr["baseColorFactor"][3].get<float>(), opacity);
    EXPECT_EQ(material.value("alphaMode", "OPAQUE"), opacity < 1 ? "BLEND" : "OPAQUE");
    // Each factor is clamped before the product is taken, so 2 times 0.5 counts as 0.5 and not as
    // 1. A shininess of 0.5 with a strength of 0.8 gives a gloss of 0.4 and a roughness of 0.6.
    const float gloss =
        Clamp01(host["shininess"].get<float>()) * Clamp01(host["shininessStrength"].get<float>());
    EXPECT_FLOAT_EQ(pbr["roughnessFactor"].get<float>(), 1.0f - gloss);
    // Metallic is all or nothing: a shading of 2 gives 1, any other value gives 0.
    EXPECT_EQ(pbr["metallicFactor"].get<int>(), host["shading"] == 2 ? 1 : 0);
    EXPECT_EQ(material.value("doubleSided", false), host["twoSided"].get<bool>());
    const GltfJson& specular = material["extensions"]["KHR_materials_specular"];
    // The strength counts twice, once in the roughness above and once here by itself.
    EXPECT_FLOAT_EQ(specular["specularFactor"].get<float>(),
                    Clamp01(host["shininessStrength"].get<float>()));
    EXPECT_EQ(specular["specularColorFactor"], host["specular"]);
    // The glow formula is checked only for materials with no map under key 5. The test for "maps"
    // comes first because most lookups below it would need that key to exist.
    if (!(host.contains("maps") && host["maps"].contains("5"))) {
      const float glow = Clamp01(host["selfIllumination"].get<float>());
      // The glow scales the diffuse colour: a red of 0.8 with a glow of 0.5 gives 0.4. Without
      // glow the factor must be absent, which glTF reads as black.
      if (glow > 0) {
        EXPECT_FLOAT_EQ(material["emissiveFactor"][0].get<float>(),
                        host["diffuse"][0].get<float>() * glow);
      } else {
        EXPECT_FALSE(material.contains("emissiveFactor"));
      }
    }
  }
}

TEST_F(ExportTest, TextureTransformsAreTheCoordinatesTheHostReceived) {
  const ReadGltf gltf = Export(Example("sample.mli"), "lib.glb");
  // Counts the materials that got past the skip below, so that an export without any textures
  // cannot pass.
  int checked = 0;
  for (const GltfJson& material : gltf.json["materials"]) {
    const GltfJson& pbr = material["pbrMetallicRoughness"];
    if (!pbr.contains("baseColorTexture")) continue;
    SCOPED_TRACE(material["name"].get<std::string>());
    // A copy, since the loop walks it downwards: while the map is not a bitmap it is replaced by
    // its first sub-map. The walk relies on every such chain ending in a bitmap, the one whose
    // coordinates the base colour texture takes.
    GltfJson map = material["extras"]["maps"]["1"];
    while (map["kind"] != "bitmap") map = map["subMaps"].begin().value();
    const GltfJson& coords = map["coords"];
    const GltfJson& transform = pbr["baseColorTexture"]["extensions"]["KHR_texture_transform"];
    // Offset, scale and angle are expected exactly as the host received them, with no change of
    // sign or order.
    EXPECT_EQ(transform["offset"], GltfJson::array({coords["uOffset"], coords["vOffset"]}));
    EXPECT_EQ(transform["scale"], GltfJson::array({coords["uScale"], coords["vScale"]}));
    EXPECT_EQ(transform["rotation"], coords["angle"]);
    ++checked;
  }
  EXPECT_GE(checked, 2);
  const GltfJson& used = gltf.json["extensionsUsed"];
  // glTF requires each extension a document uses to be listed here.
  EXPECT_NE(std::find(used.begin(), used.end(), "KHR_texture_transform"), used.end());
  // Samplers repeat; GIF maps went in as PNG.
  EXPECT_EQ(gltf.json["samplers"][0]["wrapS"], 10497);
  for (const GltfJson& image : gltf.json["images"]) EXPECT_EQ(image["mimeType"], "image/png");
}

TEST_F(ExportTest, TextureNotFoundIsAWarningAndTheMaterialGoesWithoutIt) {
  // Only the library's bytes are copied, so the search beside the copy finds none of its images.
  const std::filesystem::path copy = Put("lonely.mli", FileBytes(Example("sample.mli")));
  const ReadGltf gltf = Export(copy, "lib.glb");
  EXPECT_FALSE(gltf.json.contains("images"));
  // Materials are counted from 0, so index 1 is OAK FLOOR, the same number the warning text
  // carries.
  EXPECT_FALSE(gltf.json["materials"][1]["pbrMetallicRoughness"].contains("baseColorTexture"));
  // Looked up by its whole text because other materials of the sample miss their maps too and warn
  // as well.
  const auto missing = std::find_if(
      result_.warnings.begin(), result_.warnings.end(), [](const WarningText& warning) {
        return warning.text ==
               "material 1 \"OAK FLOOR\": texture1: map file \"OAK_FLR.GIF\" not found";
      });
  // Must end the test on failure, since the next line dereferences the iterator.
  ASSERT_NE(missing, result_.warnings.end());
  EXPECT_EQ(missing->kind, WarningKind::kMapNotFound);
  // The same file with the examples as a map folder finds them again.
  const ReadGltf found = Export(copy, "found.glb", ExportInto::Scene, {Example("").parent_path()});
  EXPECT_TRUE(found.json["materials"][1]["pbrMetallicRoughness"].contains("baseColorTexture"));
}

// A map name written on another system ("\chromic.JPG") is found by its
// last component, without regard to case; a JPEG goes in as it is.
TEST_F(ExportTest, JpegTexturesFoundInAMapFolderGoInUnchanged) {
  using namespace chunkwriter;
  // The smallest library with a texture: one 0xAFFF entry with its name in 0xA000 and, inside
  // 0xA200, the map's file name in 0xA300.
  const Bytes library = ChunkBytes(
      0x3DAA,
      {ChunkBytes(0xAFFF, {ChunkBytes(0xA000, {Str("CHROMED")}),
                           ChunkBytes(0xA200, {ChunkBytes(0x0030, {U16(100)}),
                                               ChunkBytes(0xA300, {Str("\\chromic.JPG")})})})});
  const ReadGltf gltf =
      Export(Put("jpeg.mli", library), "jpeg.glb", ExportInto::Editor, {Example("").parent_path()});
  ASSERT_TRUE(gltf.json.contains("images"))
      << (result_.warnings.empty() ? "" : result_.warnings[0].text);
  ASSERT_EQ(gltf.json["images"].size(), 1u);
  const GltfJson& image = gltf.json["images"][0];
  EXPECT_EQ(image["mimeType"], "image/jpeg");
  const GltfJson& view = gltf.json["bufferViews"][image["bufferView"].get<int>()];
  // The file on disk is spelled in capitals, unlike the name in the library, so a match has to
  // ignore case.
  const std::vector<uint8_t> original = FileBytes(Example("CHROMIC.JPG"));
  // The image lies in the .glb's binary part from this offset on, and must equal the file byte for
  // byte: a JPEG decoded and encoded again would differ.
  const std::size_t at = view["byteOffset"];
  EXPECT_EQ(
      std::vector<uint8_t>(gltf.bin.begin() + static_cast<std::ptrdiff_t>(at),
                           gltf.bin.begin() + static_cast<std::ptrdiff_t>(at + original.size())),
      original);
  EXPECT_TRUE(result_.warnings.empty());
}

// One texture named six ways (other folders, other cases) is one file found:
// one image in the document, used by six materials' textures.
TEST_F(ExportTest, OneTextureNamedManyWaysIsEmbeddedOnce) {
  using namespace chunkwriter;
  std::vector<Bytes> entries;
  // Every spelling ends in the same file name once case is ignored. The separators vary on
  // purpose: backslash, slash, and in "c:P0.png" a drive colon with no slash after it, which must
  // end the folder part as well.
  const char* spellings[] = {"0\\P0.PNG", "1\\P0.PNG", "D:\\M\\p0.png",
                             "c:P0.png",  "x/P0.PnG",  "P0.PNG"};
  Bytes materials;
  for (int i = 0; i < 6; ++i) {
    const Bytes entry =
        ChunkBytes(0xAFFF, {ChunkBytes(0xA000, {Str(std::string("M").append(std::to_string(i)))}),
                            ChunkBytes(0xA200, {ChunkBytes(0x0030, {U16(100)}),
                                                ChunkBytes(0xA300, {Str(spellings[i])})})});
    materials.insert(materials.end(), entry.begin(), entry.end());
  }
  // The outer chunk is put together by hand around the joined entries: the tag 0x3DAA with its low
  // byte first, then the length.
  Bytes library = {0xAA, 0x3D};
  // A chunk's length includes its own header, two bytes of tag and four of length: 100 bytes of
  // materials give 106, written as 6A 00 00 00.
  const uint32_t length = static_cast<uint32_t>(materials.size() + 6);
  for (int shift = 0; shift < 32; shift += 8)
    library.push_back(static_cast<uint8_t>(length >> shift));
  library.insert(library.end(), materials.begin(), materials.end());
  // Written beside the library before the export, which is given no map folder and so has to find
  // the image there.
  Put("P0.PNG", imagefiles::Png(8, 8));
  const ReadGltf gltf = Export(Put("six.mli", library), "six.glb", ExportInto::Editor);
  ASSERT_TRUE(gltf.json.contains("images"))
      << (result_.warnings.empty() ? "" : result_.warnings[0].text);
  EXPECT_EQ(gltf.json["images"].size(), 1u);
  EXPECT_EQ(gltf.json["textures"].size(), 1u);
  // One image alone would also result if a single spelling were found, so the materials that have
  // a texture are counted too.
  int textured = 0;
  for (const GltfJson& material : gltf.json["materials"])
    textured += material["pbrMetallicRoughness"].contains("baseColorTexture") ? 1 : 0;
  EXPECT_EQ(textured, 6);
  EXPECT_TRUE(result_.warnings.empty());
}

#if !defined(_WIN32)
// A map that is a link out of the searched folders is left out with the
// refusal as its warning, unless links are followed.
TEST_F(ExportTest, AMapLinkOutsideTheSearchedFoldersIsLeftOutUnlessFollowed) {
  using namespace chunkwriter;
  const Bytes library = ChunkBytes(
      0x3DAA, {ChunkBytes(0xAFFF, {ChunkBytes(0xA000, {Str("LINKED")}),
                                   ChunkBytes(0xA200, {ChunkBytes(0x0030, {U16(100)}),
                                                       ChunkBytes(0xA300, {Str("L.PNG")})})})});
  const std::filesystem::path input = Put("linked.mli", library);
  // Kept for the whole test, because the link made next must still lead to this file at the second
  // export.
  const TempFile outside(imagefiles::Png(4, 4), "SECRET.PNG");
  std::filesystem::create_symlink(outside.path(), input.parent_path() / "L.PNG");
  const ReadGltf refused = Export(input, "refused.glb", ExportInto::Editor);
  EXPECT_FALSE(refused.json.contains("images"));
  ASSERT_EQ(result_.warnings.size(), 1u);
  EXPECT_EQ(result_.warnings[0].text,
            "material 0 \"LINKED\": texture1: map file \"L.PNG\" refused: a symbolic link to a "
            "file outside the searched folders (--follow-links follows it)");
  EXPECT_EQ(result_.warnings[0].kind, WarningKind::kMapUnusable);
  // Built by hand because this run needs its own MapSearch: no extra folders, and true to follow
  // links.
  ExportRequest request{input, input.parent_path() / "followed.glb", ExportInto::Editor,
                        MapSearch{{}, true}};
  // Stored in result_ so that the warnings checked at the end are this run's and not those of the
  // refused one.
  result_ = ExportToGltf(request, *module_);
  ASSERT_TRUE(result_.written) << result_.error;
  EXPECT_TRUE(ReadBack(input.parent_path() / "followed.glb").json.contains("images"));
  EXPECT_TRUE(result_.warnings.empty());
}
#endif

TEST_F(ExportTest, RefusesWhatIsNoChunkFileOfAKnownKind) {
  // The name has a library's extension, so the refusal has to come from the content: the first two
  // bytes, low byte first, make the tag 0x5089.
  const std::filesystem::path png = Put("x.mli", {0x89, 'P', 'N', 'G', 0, 0, 0, 0});
  ExportRequest request{png, dir_ / "x.glb", ExportInto::Scene, {}};
  const ExportResult result = ExportToGltf(request, *module_);
  EXPECT_FALSE(result.written);
  EXPECT_NE(result.error.find("not a material library, scene or project file"), std::string::npos);
  // A refused input must leave no output file behind.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "x.glb"));
  request.output = dir_ / "x.obj";
  EXPECT_FALSE(ExportToGltf(request, *module_).written);
}

}  // namespace
