/*
 * Measures, for each row of a Z-matrix, its bond length, angle and dihedral or second angle from
 * Cartesian centres, checking each row's references before use. Rows are handled in order and the
 * function returns false at the first row it cannot measure, leaving later rows unwritten.
 */
#include "util/symm/formz.h"

#include <cmath>

namespace mrv {

namespace {

struct P3 {
  real8 x, y, z;
};
// N is a 1-based centre number, as the references in IZ are.
P3 at(const real8* C, int N) { return {C[3 * (N - 1)], C[3 * (N - 1) + 1], C[3 * (N - 1) + 2]}; }
P3 sub(P3 a, P3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
real8 dot(P3 a, P3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
P3 cross(P3 a, P3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
real8 norm(P3 a) { return std::sqrt(dot(a, a)); }

// The angle at B between A and C; false when a centre coincides with B.
bool angle(P3 A, P3 B, P3 C, real8& Ang) {
  const P3 u = sub(A, B), v = sub(C, B);
  const real8 nu = norm(u), nv = norm(v);
  if (nu == 0 || nv == 0) return false;
  // atan2 of the cross product's length and the dot product gives the angle in [0, pi] and keeps
  // its precision near 0 and pi.
  Ang = std::atan2(norm(cross(u, v)), dot(u, v));
  return true;
}

}  // namespace

bool formz(int NZ, const int4* IZ, int LdIZ, const real8* C, real8* BL, real8* Alpha, real8* Beta) {
  auto iz = [&](int n, int k) { return IZ[(k - 1) * LdIZ + n - 1]; };
  for (int n = 1; n <= NZ; ++n) {
    BL[n - 1] = Alpha[n - 1] = Beta[n - 1] = 0.0;
    // Rows 1, 2 and 3 have 0, 1 and 2 references, and later rows have 3.
    const int nref = n == 1 ? 0 : n == 2 ? 1 : n == 3 ? 2 : 3;
    for (int k = 1; k <= nref; ++k) {
      const int r = iz(n, k);
      if (r < 1 || r >= n) return false;
      for (int m = 1; m < k; ++m)
        if (iz(n, m) == r) return false;
    }
    if (n == 1) continue;
    const P3 d = at(C, n), a = at(C, iz(n, 1));
    BL[n - 1] = norm(sub(d, a));
    if (BL[n - 1] == 0) return false;
    if (n == 2) continue;
    const P3 b = at(C, iz(n, 2));
    if (!angle(d, a, b, Alpha[n - 1])) return false;
    if (n == 3) continue;
    const P3 c = at(C, iz(n, 3));
    // A nonzero fourth reference asks for a second angle at a towards c instead of a dihedral.
    if (iz(n, 4) != 0) {
      if (!angle(d, a, c, Beta[n - 1])) return false;
      continue;
    }
    // Dihedral of d-a-b-c.
    const P3 b1 = sub(a, d), b2 = sub(b, a), b3 = sub(c, b);
    const P3 n1 = cross(b1, b2), n2 = cross(b2, b3);
    // A vanishing n2 means a, b and c are collinear, so the dihedral plane is undefined.
    if (norm(b2) == 0 || norm(n2) <= 1e-10 * norm(b2) * norm(b3)) return false;
    // Gives a signed dihedral in (-pi, pi], which changes sign under a mirror image.
    Beta[n - 1] = std::atan2(norm(b2) * dot(b1, n2), dot(n1, n2));
  }
  return true;
}

}  // namespace mrv
