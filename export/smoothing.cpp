// Smoothing-group normals. Points shared by very many faces are averaged
// per group bit instead of per face pair, and those averages are summed
// once per point, so that no mesh costs more than linear time: see
// docs/gltf-export.md.
#include "export/smoothing.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {

// Above this many faces around one point, the bit-wise average is used.
constexpr uint32_t kExactDegree = 256;

// Turns NaN and infinity into 0, both for the face normals and for the positions written out, so
// the two describe the same shape.
float Finite(float value) {
  return std::isfinite(value) ? value : 0.0f;
}

// Normals that differ only by rounding (two triangles of one flat side
// computed from different corners) share a vertex.
constexpr float kNormalGrid = 1u << 20;

struct VertexKey {
  uint32_t point;
  int32_t normal[3];
  // Integers have no padding and only one form of zero, so comparing bytes agrees with comparing
  // values and with the hash.
  bool operator==(const VertexKey& other) const {
    return point == other.point && std::memcmp(normal, other.normal, sizeof normal) == 0;
  }
};

// Needs a finite normal with components in -1 to 1: scaled by 2^20 they stay within 1048576 either
// way and fit an int32_t. For example 0.5 becomes 524288.
VertexKey KeyOf(uint32_t point, const Normal& n) {
  return {point,
          {static_cast<int32_t>(std::lround(n.x * kNormalGrid)),
           static_cast<int32_t>(std::lround(n.y * kNormalGrid)),
           static_cast<int32_t>(std::lround(n.z * kNormalGrid))}};
}

struct VertexKeyHash {
  std::size_t operator()(const VertexKey& key) const {
    std::size_t h = key.point;
    // The product is taken before the xor. The cast keeps a negative component from being
    // sign-extended over the upper half of a 64-bit hash.
    for (int32_t n : key.normal) h = h * 1000003u ^ static_cast<uint32_t>(n);
    return h;
  }
};

}  // namespace

uint32_t SmoothingMask(const TriangleMesh& mesh, uint32_t face) {
  return face < mesh.smoothingGroups.size() ? mesh.smoothingGroups[face] : 0;
}

// Keeps a reference to the mesh, which must outlive this object. Faces not listed in `faces` keep
// a zero normal and appear in no point's list.
SmoothingNormals::SmoothingNormals(const TriangleMesh& mesh, const std::vector<uint32_t>& faces)
    : mesh_(mesh), faceNormals_(mesh.faces.size()), incidenceStart_(mesh.points.size() + 1, 0) {
  for (uint32_t f : faces) {
    const FaceEntry& face = mesh.faces[f];
    // Corners are stored signed, so the cast is what lets points above 32767 be reached: -25536
    // means point 40000.
    const Point3& a = mesh.points[static_cast<uint16_t>(face.Corners[0])];
    const Point3& b = mesh.points[static_cast<uint16_t>(face.Corners[1])];
    const Point3& c = mesh.points[static_cast<uint16_t>(face.Corners[2])];
    // Widened before subtracting, as the difference of two huge floats could overflow to infinity.
    const double ux = double(Finite(b.X)) - Finite(a.X), uy = double(Finite(b.Y)) - Finite(a.Y),
                 uz = double(Finite(b.Z)) - Finite(a.Z);
    const double vx = double(Finite(c.X)) - Finite(a.X), vy = double(Finite(c.Y)) - Finite(a.Y),
                 vz = double(Finite(c.Z)) - Finite(a.Z);
    Sum n{uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
    const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // Unit length makes each face count equally in a sum whatever its area; a zero normal adds
    // nothing.
    faceNormals_[f] =
        length > 0 && std::isfinite(length) ? Sum{n.x / length, n.y / length, n.z / length} : Sum{};
    // Counted one place late, so that the running sum below leaves each point's start at its own
    // index. Faces (0,1,2) and (0,2,3) give 0,2,1,2,1 and then 0,2,3,5,6: point 2 owns entries 3
    // and 4.
    for (int16_t corner : face.Corners) ++incidenceStart_[static_cast<uint16_t>(corner) + 1];
  }
  for (std::size_t p = 1; p < incidenceStart_.size(); ++p)
    incidenceStart_[p] += incidenceStart_[p - 1];
  incidentFaces_.resize(incidenceStart_.back());
  // A moving copy of the starts, since the starts themselves must survive the filling.
  std::vector<uint32_t> fill(incidenceStart_.begin(), incidenceStart_.end() - 1);
  for (uint32_t f : faces) {
    for (int16_t corner : mesh.faces[f].Corners)
      incidentFaces_[fill[static_cast<uint16_t>(corner)]++] = f;
  }
  // Comes last because SumPerBit reads both the normals and the finished lists.
  for (uint32_t p = 0; p + 1 < incidenceStart_.size(); ++p) {
    if (incidenceStart_[p + 1] - incidenceStart_[p] > kExactDegree) SumPerBit(p);
  }
}

void SmoothingNormals::SumPerBit(uint32_t point) {
  // Creates the entry with zero sums. Call it once per point, or the faces are added twice.
  BitSums& sums = bitSums_[point];
  for (uint32_t i = incidenceStart_[point]; i < incidenceStart_[point + 1]; ++i) {
    const uint32_t g = incidentFaces_[i];
    // Each round clears the lowest set bit: mask 6 adds the face to sums 1 and 2.
    for (uint32_t bits = SmoothingMask(mesh_, g); bits != 0; bits &= bits - 1) {
      Sum& sum = sums[static_cast<std::size_t>(std::countr_zero(bits))];
      sum.x += faceNormals_[g].x, sum.y += faceNormals_[g].y, sum.z += faceNormals_[g].z;
    }
  }
}

// The mask must not be 0, for which countr_zero gives 32, one past the sums; CornerNormal checks
// this first.
SmoothingNormals::Sum SmoothingNormals::SharedSum(uint32_t point, uint32_t mask) const {
  const uint32_t begin = incidenceStart_[point], end = incidenceStart_[point + 1];
  Sum sum;
  // Must be the same limit as in the constructor, since at() throws for a point without sums.
  if (end - begin <= kExactDegree) {
    for (uint32_t i = begin; i < end; ++i) {
      const uint32_t g = incidentFaces_[i];
      if ((SmoothingMask(mesh_, g) & mask) == 0) continue;
      sum.x += faceNormals_[g].x, sum.y += faceNormals_[g].y, sum.z += faceNormals_[g].z;
    }
    return sum;
  }
  // The faces that share the lowest bit of the mask.
  return bitSums_.at(point)[static_cast<std::size_t>(std::countr_zero(mask))];
}

Normal SmoothingNormals::CornerNormal(uint32_t face, int corner) const {
  const uint32_t mask = SmoothingMask(mesh_, face);
  Sum n = faceNormals_[face];
  if (mask != 0) n = SharedSum(static_cast<uint16_t>(mesh_.faces[face].Corners[corner]), mask);
  double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  // Normals that cancel, such as (0,0,1) and (0,0,-1), leave no direction, so the face's own
  // normal is used instead.
  if (!(length > 0) || !std::isfinite(length)) {
    n = faceNormals_[face];
    length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  }
  if (!(length > 0)) return {0, 0, 1};  // a face without area
  return {static_cast<float>(n.x / length), static_cast<float>(n.y / length),
          static_cast<float>(n.z / length)};
}

VertexArrays PrimitiveArrays(const TriangleMesh& mesh, const std::vector<uint32_t>& faces,
                             const SmoothingNormals& normals) {
  VertexArrays out;
  const bool textured =
      !mesh.textureVertices.empty() && mesh.textureVertices.size() == mesh.points.size();
  std::unordered_map<VertexKey, uint32_t, VertexKeyHash> vertices;
  vertices.reserve(faces.size() * 2);
  out.indices.reserve(faces.size() * 3);
  for (uint32_t f : faces) {
    for (int k = 0; k < 3; ++k) {
      const uint32_t point = static_cast<uint16_t>(mesh.faces[f].Corners[k]);
      const Normal n = normals.CornerNormal(f, k);
      // The size is read before the insertion, so a new key gets the next free index. The arrays
      // must therefore grow by one vertex each time `added` is true.
      const auto [place, added] =
          vertices.try_emplace(KeyOf(point, n), static_cast<uint32_t>(vertices.size()));
      if (added) {
        const Point3& p = mesh.points[point];
        out.positions.insert(out.positions.end(), {Finite(p.X), Finite(p.Y), Finite(p.Z)});
        out.normals.insert(out.normals.end(), {n.x, n.y, n.z});
        if (textured) {
          const FloatPair& t = mesh.textureVertices[point];
          out.texcoords.insert(out.texcoords.end(),
                               {Finite(t.First), Finite(1.0f - Finite(t.Second))});
        }
      }
      out.indices.push_back(place->second);
    }
  }
  return out;
}
