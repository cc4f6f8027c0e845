// Plain value types of the renderer: a 3-vector for directions and points,
// and a linear RGB colour. Both are small aggregates with the arithmetic
// that the shading formulas need and nothing else.
#pragma once

#include <algorithm>
#include <cmath>

struct Vec3 {
  float x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, float s) {
  return {a.x * s, a.y * s, a.z * s};
}
inline float Dot(Vec3 a, Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Normalized(Vec3 a) {
  const float length = std::sqrt(Dot(a, a));
  return length > 0 ? a * (1.0f / length) : Vec3{0, 0, 1};
}
// The mirror direction of `incoming` (pointing at the surface) about `normal`.
inline Vec3 Reflected(Vec3 incoming, Vec3 normal) {
  return incoming - normal * (2.0f * Dot(incoming, normal));
}

struct Color {
  float r = 0, g = 0, b = 0;
};

inline Color operator+(Color a, Color b) {
  return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Color operator-(Color a, Color b) {
  return {a.r - b.r, a.g - b.g, a.b - b.b};
}
inline Color operator*(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b};
}
inline Color operator*(Color a, float s) {
  return {a.r * s, a.g * s, a.b * s};
}
inline Color Gray(float level) {
  return {level, level, level};
}
inline Color Lerp(Color a, Color b, float t) {
  return a + (b - a) * t;
}
inline float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}
// Rec. 601 luma weights: how bright a map reads where only one number counts.
inline float Luminance(Color c) {
  return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}
inline float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}
inline Color Clamped(Color c) {
  return {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b)};
}
