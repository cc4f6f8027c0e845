// UV sphere geometry; the seam and the poles repeat their vertices so that
// each keeps its own texture coordinate.
#include "export/uv_sphere.h"

#include <cmath>
#include <numbers>

VertexArrays MakeUvSphere(float radius, int segments, int rings) {
  VertexArrays out;
  const double pi = std::numbers::pi;
  for (int r = 0; r <= rings; ++r) {
    const double theta = pi * r / rings;  // from the top (+y) down
    for (int s = 0; s <= segments; ++s) {
      const double phi = 2 * pi * s / segments;
      const double nx = std::sin(theta) * std::cos(phi);
      const double ny = std::cos(theta);
      const double nz = -std::sin(theta) * std::sin(phi);
      for (double n : {nx, ny, nz}) {
        out.normals.push_back(static_cast<float>(n));
        out.positions.push_back(static_cast<float>(n * radius));
      }
      out.texcoords.push_back(static_cast<float>(static_cast<double>(s) / segments));
      out.texcoords.push_back(static_cast<float>(static_cast<double>(r) / rings));
    }
  }
  const auto at = [segments](int r, int s) {
    return static_cast<uint32_t>(r * (segments + 1) + s);
  };
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      // Counter-clockwise seen from outside; the pole rows need one triangle.
      if (r != 0) out.indices.insert(out.indices.end(), {at(r, s), at(r + 1, s), at(r, s + 1)});
      if (r != rings - 1)
        out.indices.insert(out.indices.end(), {at(r, s + 1), at(r + 1, s), at(r + 1, s + 1)});
    }
  }
  return out;
}
