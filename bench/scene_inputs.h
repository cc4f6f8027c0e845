// Generated scene files for the export benchmarks: grids of triangles in
// named objects of at most 64,800 faces each (the face count of an object
// is 16-bit), with texture coordinates, one smoothing group, a material
// group naming one of four materials, and those materials in the scene data.
#pragma once

#include <cmath>
#include <string>

#include "tests/support/chunk_writer.h"

namespace bench {

using chunkwriter::Bytes;

constexpr int kMaxGridSide = 181;  // 2 * 180 * 180 = 64,800 faces

inline void Append(Bytes& out, const Bytes& more) {
  out.insert(out.end(), more.begin(), more.end());
}

inline Bytes Chunk(uint16_t tag, const Bytes& body) {
  Bytes out = chunkwriter::Cat(
      {chunkwriter::U16(tag), chunkwriter::U32(static_cast<uint32_t>(body.size() + 6))});
  Append(out, body);
  return out;
}

// One object: a side x side grid of points, two triangles per cell.
inline Bytes GridObject(int index, int side) {
  using namespace chunkwriter;
  Bytes points = U16(static_cast<uint16_t>(side * side)), uvs = points;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      Append(points, Cat({F32(fx + 200.0f * static_cast<float>(index)), F32(fy),
                          F32(std::sin(fx * 0.3f) + std::cos(fy * 0.2f))}));
      Append(uvs,
             Cat({F32(fx / static_cast<float>(side - 1)), F32(fy / static_cast<float>(side - 1))}));
    }
  }
  const int cells = (side - 1) * (side - 1);
  Bytes faces = U16(static_cast<uint16_t>(2 * cells)),
        group = Str("MAT" + std::to_string(index % 4));
  Append(group, U16(static_cast<uint16_t>(2 * cells)));
  Bytes masks;
  for (int y = 0; y + 1 < side; ++y) {
    for (int x = 0; x + 1 < side; ++x) {
      const auto at = [side](int px, int py) { return static_cast<int16_t>(py * side + px); };
      Append(faces, Cat({I16(at(x, y)), I16(at(x + 1, y)), I16(at(x + 1, y + 1)), I16(7)}));
      Append(faces, Cat({I16(at(x, y)), I16(at(x + 1, y + 1)), I16(at(x, y + 1)), I16(7)}));
    }
  }
  for (int f = 0; f < 2 * cells; ++f) {
    Append(group, I16(static_cast<int16_t>(f)));
    Append(masks, U32(1));
  }
  Bytes faceList = faces;
  Append(faceList, Chunk(0x4130, group));
  Append(faceList, Chunk(0x4150, masks));
  Bytes mesh = Chunk(0x4110, points);
  Append(mesh, Chunk(0x4140, uvs));
  Append(mesh, Chunk(0x4120, faceList));
  Bytes object = Str("OBJ" + std::to_string(index));
  Append(object, Chunk(0x4100, mesh));
  return Chunk(0x4000, object);
}

inline Bytes SceneMaterial(int index) {
  using namespace chunkwriter;
  return ChunkBytes(
      0xAFFF,
      {ChunkBytes(0xA000, {Str("MAT" + std::to_string(index))}),
       ChunkBytes(0xA020,
                  {ChunkBytes(0x0011, {U8(200), U8(static_cast<uint8_t>(60 * index)), U8(40)})})});
}

// A scene file of about `triangles` triangles; the exact count is returned.
inline Bytes SceneFileBytes(long triangles, long& made) {
  Bytes sceneData;
  for (int m = 0; m < 4; ++m) Append(sceneData, SceneMaterial(m));
  made = 0;
  for (int index = 0; made < triangles; ++index) {
    const long left = triangles - made;
    int side = kMaxGridSide;
    if (left < 2L * (kMaxGridSide - 1) * (kMaxGridSide - 1)) {
      side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(left) / 2.0))) + 1;
    }
    side = std::max(side, 2);
    Append(sceneData, GridObject(index, side));
    made += 2L * (side - 1) * (side - 1);
  }
  return Chunk(0x4D4D, Chunk(0x3D3D, sceneData));
}

// A key track of three keys over frames 0 to 100, each key's value the
// given floats times its number (plus one), with tension on the middle key.
inline Bytes ThreeKeyTrack(uint16_t tag, std::initializer_list<float> values) {
  using namespace chunkwriter;
  Bytes track = Cat({I16(0), U32(0), U32(0), U32(3)});
  for (uint32_t k = 0; k < 3; ++k) {
    Append(track, Cat({U32(50 * k), I16(k == 1 ? 1 : 0)}));
    if (k == 1) Append(track, F32(0.5f));
    for (float v : values) Append(track, F32(v * static_cast<float>(k + 1)));
  }
  return Chunk(tag, track);
}

// A scene file of `nodes` keyframe nodes of small grid objects, each the
// child of the one before, each with moving position, rotation and scale
// tracks, over frames 0 to 100: the hierarchy and the sampling of the
// animation, against the count of nodes.
inline Bytes AnimatedSceneBytes(int nodes) {
  using namespace chunkwriter;
  Bytes sceneData = SceneMaterial(0);
  Bytes keyframes = Chunk(0xB008, Cat({I32(0), I32(100)}));
  for (int i = 0; i < nodes; ++i) {
    Append(sceneData, GridObject(i, 3));
    const uint16_t parent = i == 0 ? 0xFFFF : static_cast<uint16_t>(i - 1);
    Bytes node = Chunk(0xB030, U16(static_cast<uint16_t>(i)));
    Append(node, Chunk(0xB010, Cat({Str("OBJ" + std::to_string(i)), I16(0), I16(0), U16(parent)})));
    Append(node, ThreeKeyTrack(0xB020, {1, 0, 0.5f}));
    Append(node, ThreeKeyTrack(0xB021, {0.1f, 0, 0, 1}));
    Append(node, ThreeKeyTrack(0xB022, {1, 1, 1}));
    Append(keyframes, Chunk(0xB002, node));
  }
  Bytes root = Chunk(0x3D3D, sceneData);
  Append(root, Chunk(0xB000, keyframes));
  return Chunk(0x4D4D, root);
}

}  // namespace bench
