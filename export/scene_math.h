// Plain vector, quaternion and affine-matrix values for placing scene-file
// nodes: doubles throughout, so that the placement of a deep chain of
// parents loses nothing before the floats of the output.
#pragma once

#include <array>
#include <cmath>

struct Vector3d {
  double x = 0, y = 0, z = 0;
};

inline Vector3d operator+(Vector3d a, Vector3d b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vector3d operator-(Vector3d a, Vector3d b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vector3d operator*(double s, Vector3d a) {
  return {s * a.x, s * a.y, s * a.z};
}
inline double Dot(Vector3d a, Vector3d b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vector3d Cross(Vector3d a, Vector3d b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(Vector3d a) {
  return std::sqrt(Dot(a, a));
}
inline bool IsFinite(Vector3d a) {
  return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z);
}

// A unit quaternion in glTF's order: x, y, z, then w.
struct Quaternion {
  double x = 0, y = 0, z = 0, w = 1;
};

inline Quaternion operator*(Quaternion a, Quaternion b) {
  return {
      a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
      a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// The right-handed turn by `angle` radians about `axis`; none for a null axis.
inline Quaternion TurnAbout(Vector3d axis, double angle) {
  const double length = Length(axis);
  if (!(length > 0) || !std::isfinite(length)) return {};
  const double s = std::sin(angle / 2) / length;
  return {s * axis.x, s * axis.y, s * axis.z, std::cos(angle / 2)};
}

inline Quaternion Normalized(Quaternion q) {
  const double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (!(n > 0) || !std::isfinite(n)) return {};
  return {q.x / n, q.y / n, q.z / n, q.w / n};
}

inline Vector3d Rotated(Quaternion q, Vector3d v) {
  const Vector3d u{q.x, q.y, q.z};
  const Vector3d t = 2 * Cross(u, v);
  return v + q.w * t + Cross(u, t);
}

// An affine map: columns x, y, z (the images of the unit axes) and origin.
struct Affine {
  Vector3d x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1}, origin{};

  Vector3d Apply(Vector3d p) const { return origin + p.x * x + p.y * y + p.z * z; }
  Vector3d ApplyToDirection(Vector3d d) const { return d.x * x + d.y * y + d.z * z; }
};

inline Affine operator*(const Affine& a, const Affine& b) {
  return {a.ApplyToDirection(b.x), a.ApplyToDirection(b.y), a.ApplyToDirection(b.z),
          a.Apply(b.origin)};
}

// Translation, then rotation, then scale applied first: glTF's T * R * S.
inline Affine FromTrs(Vector3d t, Quaternion r, Vector3d s) {
  return {s.x * Rotated(r, {1, 0, 0}), s.y * Rotated(r, {0, 1, 0}), s.z * Rotated(r, {0, 0, 1}), t};
}

inline Affine Translation(Vector3d t) {
  return {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, t};
}

inline double Determinant(const Affine& a) {
  return Dot(a.x, Cross(a.y, a.z));
}

// The inverse, or nothing when the axes are (nearly) flat or not finite.
inline bool Invert(const Affine& a, Affine& inverse) {
  const double det = Determinant(a);
  const double scale = Length(a.x) * Length(a.y) * Length(a.z);
  if (!std::isfinite(det) || !(std::abs(det) > 1e-9 * scale)) return false;
  // Rows of the inverse of the 3x3 part are the cross products over det.
  const Vector3d r0 = (1 / det) * Cross(a.y, a.z), r1 = (1 / det) * Cross(a.z, a.x),
                 r2 = (1 / det) * Cross(a.x, a.y);
  inverse.x = {r0.x, r1.x, r2.x};
  inverse.y = {r0.y, r1.y, r2.y};
  inverse.z = {r0.z, r1.z, r2.z};
  inverse.origin = -1 * inverse.ApplyToDirection(a.origin);
  return true;
}
