// Vertex normals from smoothing groups, and the vertex arrays of one
// primitive: a corner's normal is the average of the normals of the faces
// around its point whose group masks share a bit with its face's mask; a
// face with mask 0 is flat. Corners of a point whose normals differ become
// separate vertices.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "export/gltf_builder.h"
#include "scene/scene_file.h"

struct Normal {
  float x, y, z;
};

class SmoothingNormals {
 public:
  // `faces`: the faces whose corners are all valid points; the others take
  // no part in any normal.
  SmoothingNormals(const TriangleMesh& mesh, const std::vector<uint32_t>& faces);

  Normal CornerNormal(uint32_t face, int corner) const;

 private:
  struct Sum {
    double x = 0, y = 0, z = 0;
  };
  using BitSums = std::array<Sum, 32>;  // per group bit, of the faces holding it
  Sum SharedSum(uint32_t point, uint32_t mask) const;
  void SumPerBit(uint32_t point);

  const TriangleMesh& mesh_;
  std::vector<Sum> faceNormals_;          // unit, or zero for a face without area
  std::vector<uint32_t> incidenceStart_;  // per point, into incidentFaces_
  std::vector<uint32_t> incidentFaces_;
  // For the points of more than kExactDegree faces only, made in one pass
  // over their faces: a corner there then costs one lookup.
  std::unordered_map<uint32_t, BitSums> bitSums_;
};

// The mask of a face; faces beyond the list of masks are flat.
uint32_t SmoothingMask(const TriangleMesh& mesh, uint32_t face);

// Positions, normals, texture coordinates (when there is one per point;
// v turned to glTF's downward v) and indices of the given faces.
VertexArrays PrimitiveArrays(const TriangleMesh& mesh, const std::vector<uint32_t>& faces,
                             const SmoothingNormals& normals);
