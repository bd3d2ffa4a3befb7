/*
 * Builds the compact Wilson B matrix of a Z-matrix. zlist orders the values, centres picks the
 * centres each value depends on, and valder computes the value and its Cartesian derivatives by a
 * coordinate, bond, angle or torsion formula. formb1 clears all NQ rows of IB and BC, then fills
 * one row per listed value up to NQ. zvalue calls valder without derivatives, so values and rows
 * follow the same rules. IZ is column-major with leading dimension LdIZ; CZ holds x, y, z of each
 * centre in turn.
 */
#include "util/molecule/formb1.h"

#include <cmath>
#include <cstring>

#include "util/molecule/vec3.h"

namespace mrv {

namespace {

// Sine of an angle below which the angle counts as linear.
constexpr real8 Linear = 1.0e-8;

// Centres count from 1, so centre n's x is at CZ[3(n - 1)].
V3 at(const real8* CZ, int n) { return {CZ[3 * (n - 1)], CZ[3 * (n - 1) + 1], CZ[3 * (n - 1) + 2]}; }

// IZ(n, k) with both from 1, column-major; the long product keeps large tables from overflowing
// int.
int iz(const int4* IZ, int LdIZ, int n, int k) { return IZ[(k - 1) * static_cast<long>(LdIZ) + n - 1]; }

// The centres a value depends on, in slot order, and how many.
int centres(const ZVal& V, const int4* IZ, int LdIZ, int C[4]) {
  const int n = V.card;
  // A first reference of 0 or less marks a Cartesian card, whose x, y and z depend only on its own
  // centre.
  if (iz(IZ, LdIZ, n, 1) <= 0) {
    C[0] = n;
    return 1;
  }
  C[0] = n;
  C[1] = iz(IZ, LdIZ, n, 1);
  if (V.kind == 0) return 2;
  C[2] = iz(IZ, LdIZ, n, 2);
  if (V.kind == 1) return 3;
  // A nonzero fourth integer marks a second angle (n, A, C): C replaces B in slot 2 and B is not
  // used.
  if (iz(IZ, LdIZ, n, 4) != 0) {  // a second angle: (n, A, C)
    C[2] = iz(IZ, LdIZ, n, 3);
    return 3;
  }
  C[3] = iz(IZ, LdIZ, n, 3);
  return 4;
}

// Angle at P1 between P0 - P1 and P2 - P1, with its derivatives.
real8 angle(V3 P0, V3 P1, V3 P2, V3 D[3]) {
  const V3 a = P0 - P1, b = P2 - P1;
  const real8 ra = norm(a), rb = norm(b);
  const V3 u = (1.0 / ra) * a, v = (1.0 / rb) * b;
  // Clamping keeps rounding from pushing 1 - c*c below zero; atan2(s, c) keeps full precision near
  // 0 and 180 degrees.
  const real8 c = std::fmax(-1.0, std::fmin(1.0, dot(u, v)));
  const real8 s = std::sqrt(std::fmax(0.0, 1.0 - c * c));
  if (D) {
    // The derivatives grow as 1/s, so they are zeroed near linear: at 180 degrees c = -1 and s =
    // 0.
    if (s < Linear) {
      D[0] = D[1] = D[2] = V3{0.0, 0.0, 0.0};
    } else {
      D[0] = (1.0 / (ra * s)) * (c * u - v);
      D[2] = (1.0 / (rb * s)) * (c * v - u);
      // Moving all three points together leaves the angle unchanged, so the vertex row is minus
      // the sum of the end rows.
      D[1] = -1.0 * (D[0] + D[2]);
    }
  }
  return std::atan2(s, c);
}

// Torsion of P0 about P1-P2 against P3, with its derivatives.
real8 torsion(V3 P0, V3 P1, V3 P2, V3 P3, V3 D[4]) {
  const V3 F = P0 - P1, G = P1 - P2, H = P3 - P2;
  const V3 A = cross(F, G), B = cross(H, G);
  const real8 g = norm(G), a2 = dot(A, A), b2 = dot(B, B);
  // v and w are F and H with their parts along this unit axis removed, and phi is their signed
  // angle about it.
  const V3 gn = (-1.0 / g) * G;  // along P1 -> P2
  const V3 v = F - dot(F, gn) * gn, w = H - dot(H, gn) * gn;
  const real8 phi = std::atan2(dot(cross(gn, v), w), dot(v, w));
  if (D) {
    // Since |A|^2 = |F|^2 g^2 sin^2 of the angle at P1, and likewise for B at P2, this is the same
    // sine cutoff that angle uses.
    if (a2 < Linear * Linear * dot(F, F) * g * g || b2 < Linear * Linear * dot(H, H) * g * g) {
      D[0] = D[1] = D[2] = D[3] = V3{0.0, 0.0, 0.0};
    } else {
      // The four rows sum to zero: the fg and hg terms cancel between D[1] and D[2], and the g
      // terms between the end rows.
      const real8 fg = dot(F, G) / (a2 * g), hg = dot(H, G) / (b2 * g);
      D[0] = (-g / a2) * A;
      D[3] = (g / b2) * B;
      D[1] = (g / a2) * A + fg * A - hg * B;
      D[2] = (-g / b2) * B - fg * A + hg * B;
    }
  }
  return phi;
}

real8 valder(const ZVal& V, const int4* IZ, int LdIZ, const real8* CZ, V3* D) {
  int c[4] = {0, 0, 0, 0};
  const int m = centres(V, IZ, LdIZ, c);
  if (m == 1) {
    if (D) {
      // A Cartesian value is a single coordinate, so its derivative is the unit vector along x, y
      // or z.
      D[0] = {V.kind == 0 ? 1.0 : 0.0, V.kind == 1 ? 1.0 : 0.0, V.kind == 2 ? 1.0 : 0.0};
    }
    const V3 p = at(CZ, c[0]);
    return V.kind == 0 ? p.x : V.kind == 1 ? p.y : p.z;
  }
  if (m == 2) {
    const V3 d = at(CZ, c[0]) - at(CZ, c[1]);
    const real8 r = norm(d);
    if (D) {
      // Coincident centres leave the direction undefined, so the bond gets zero derivatives
      // instead of dividing by zero.
      D[0] = r > 0.0 ? (1.0 / r) * d : V3{0.0, 0.0, 0.0};
      D[1] = -1.0 * D[0];
    }
    return r;
  }
  if (m == 3) {
    // The angle (n, A, B) or the second angle (n, A, C): vertex A in slot 2.
    V3 d[3];
    // angle writes into a local array of three that is copied to D, so D's fourth slot is not
    // written.
    const real8 t = angle(at(CZ, c[0]), at(CZ, c[1]), at(CZ, c[2]), D ? d : nullptr);
    if (D) std::memcpy(D, d, sizeof d);
    return t;
  }
  return torsion(at(CZ, c[0]), at(CZ, c[1]), at(CZ, c[2]), at(CZ, c[3]), D);
}

}  // namespace

std::vector<ZVal> zlist(int NZ, const int4* IZ, int LdIZ) {
  std::vector<ZVal> l;
  for (int kind = 0; kind < 3; ++kind)
    for (int n = 1; n <= NZ; ++n)
      if (iz(IZ, LdIZ, n, 1) <= 0 || n >= kind + 2) l.push_back({n, kind});
  return l;
}

int formb1(int NZ, const int4* IZ, int LdIZ, const real8* CZ, int NQ, int4* IB, real8* BC) {
  const std::vector<ZVal> l = zlist(NZ, IZ, LdIZ);
  // Every row up to NQ is cleared first, so rows past the list and the unused slots of shorter
  // values read 0.
  std::memset(IB, 0, sizeof(int4) * 4 * static_cast<std::size_t>(NQ));
  std::memset(BC, 0, sizeof(real8) * 12 * static_cast<std::size_t>(NQ));
  // Only the first NQ values are filled, but the full list length is returned, so a caller can see
  // that NQ was too small.
  const int n = std::min<int>(NQ, static_cast<int>(l.size()));
  for (int a = 0; a < n; ++a) {
    int c[4] = {0, 0, 0, 0};
    const int m = centres(l[a], IZ, LdIZ, c);
    V3 d[4];
    valder(l[a], IZ, LdIZ, CZ, d);
    for (int j = 0; j < m; ++j) {
      IB[4 * a + j] = c[j];
      BC[12 * a + 3 * j] = d[j].x;
      BC[12 * a + 3 * j + 1] = d[j].y;
      BC[12 * a + 3 * j + 2] = d[j].z;
    }
  }
  return static_cast<int>(l.size());
}

real8 zvalue(const ZVal& V, const int4* IZ, int LdIZ, const real8* CZ) { return valder(V, IZ, LdIZ, CZ, nullptr); }

}  // namespace mrv
