// Smoothing-group normals at points shared by very many faces, where each
// corner takes the faces that share the lowest bit of its mask.
#include <gtest/gtest.h>

#include <cmath>

#include "export/smoothing.h"

namespace {

// `fans` fans of `faces` triangles each, every fan around a point of its
// own; face f of a fan has mask `masks[f % masks.size()]`.
TriangleMesh Fans(int fans, int faces, const std::vector<uint32_t>& masks) {
  TriangleMesh mesh;
  for (int fan = 0; fan < fans; ++fan) {
    const auto centre = static_cast<int16_t>(mesh.points.size());
    mesh.points.push_back({float(fan * 10), 0, 0});
    for (int i = 0; i <= faces; ++i) {
      const double a = 6.0 * i / faces;
      mesh.points.push_back({float(fan * 10 + std::cos(a)), float(std::sin(a)), float(i % 5) / 4});
    }
    for (int i = 0; i < faces; ++i) {
      const auto rim = static_cast<int16_t>(centre + 1 + i);
      mesh.faces.push_back({{centre, rim, static_cast<int16_t>(rim + 1)}, 7});
      mesh.smoothingGroups.push_back(masks[static_cast<std::size_t>(i) % masks.size()]);
    }
  }
  return mesh;
}

Normal FaceNormal(const TriangleMesh& mesh, uint32_t face) {
  const auto& c = mesh.faces[face].Corners;
  const Point3 &a = mesh.points[c[0]], &b = mesh.points[c[1]], &d = mesh.points[c[2]];
  const double ux = b.X - a.X, uy = b.Y - a.Y, uz = b.Z - a.Z;
  const double vx = d.X - a.X, vy = d.Y - a.Y, vz = d.Z - a.Z;
  const double n[3] = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  return {float(n[0] / length), float(n[1] / length), float(n[2] / length)};
}

TEST(Smoothing, CornersOfABusyPointAverageTheFacesSharingTheLowestBitOfTheirMask) {
  // Two fans of 300 faces, above the exact average's 256: the sums must
  // stay per point, and per bit.
  const TriangleMesh mesh = Fans(2, 300, {1, 2, 3, 0});
  std::vector<uint32_t> all(mesh.faces.size());
  for (uint32_t f = 0; f < all.size(); ++f) all[f] = f;
  const SmoothingNormals normals(mesh, all);
  for (const uint32_t face : {0u, 1u, 2u, 3u, 301u, 302u, 599u}) {
    SCOPED_TRACE(face);
    const uint32_t mask = mesh.smoothingGroups[face];
    const uint32_t fan = face / 300;
    double sum[3] = {0, 0, 0};
    for (uint32_t g = fan * 300; g < fan * 300 + 300; ++g) {
      if (mask != 0 && (mesh.smoothingGroups[g] & mask & (~mask + 1)) == 0) continue;
      if (mask == 0 && g != face) continue;
      const Normal n = FaceNormal(mesh, g);
      sum[0] += n.x, sum[1] += n.y, sum[2] += n.z;
    }
    const double length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
    const Normal got = normals.CornerNormal(face, 0);
    EXPECT_NEAR(got.x, sum[0] / length, 1e-5);
    EXPECT_NEAR(got.y, sum[1] / length, 1e-5);
    EXPECT_NEAR(got.z, sum[2] / length, 1e-5);
  }
}

}  // namespace
