// Vectors of three reals for the geometry routines (positions in bohr).
#pragma once

#include <cmath>

#include "morvane/records.h"

namespace mrv {

struct V3 {
  real8 x, y, z;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(real8 s, V3 a) { return {s * a.x, s * a.y, s * a.z}; }
inline real8 dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline real8 norm(V3 a) { return std::sqrt(dot(a, a)); }

}  // namespace mrv
