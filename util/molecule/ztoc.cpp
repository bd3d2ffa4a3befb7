#include "util/molecule/ztoc.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "util/molecule/vec3.h"

namespace mrv {

namespace {

// Relative size below which two directions count as parallel (the
// reference centres then lie on one line) or a vector as zero.
constexpr real8 Tiny = 1.0e-10;

// Unit vector along A, false when A is (nearly) zero relative to Scale.
bool unit(V3 A, real8 Scale, V3& U) {
  real8 n = norm(A);
  if (n <= Tiny * (Scale > 1.0 ? Scale : 1.0)) return false;
  U = (1.0 / n) * A;
  return true;
}

bool bad(int N, const char* Why) {
  std::printf(" Z-matrix card %d: %s\n", N, Why);
  return true;
}

// A length or coordinate V (bohr) beyond MaxLen in size, or no number.
bool outrng(int N, const char* What, real8 V) {
  if (std::fabs(V) <= MaxLen) return false;
  std::printf(" Z-matrix card %d: the %s %.4G bohr is out of range (at most %.1E bohr).\n", N, What, V, MaxLen);
  return true;
}

}  // namespace

bool ztoc(int NZ, const int4* IAnZ, const int4* IZ, int LdIZ, const real8* BL, const real8* Alpha, const real8* Beta,
          bool KeepDum, int& NAt, int4* IAn, real8* C) {
  NAt = 0;
  const real8 Pi = 4.0 * std::atan(1.0);
  auto iz = [&](int n, int k) { return IZ[(k - 1) * static_cast<long>(LdIZ) + n - 1]; };
  std::vector<V3> P(NZ > 0 ? NZ : 0);
  for (int n = 1; n <= NZ; ++n) {
    const int i = n - 1;
    const int4 ia = iz(n, 1);
    if (ia <= 0) {  // a Cartesian card
      if (outrng(n, "x coordinate", BL[i]) || outrng(n, "y coordinate", Alpha[i]) || outrng(n, "z coordinate", Beta[i]))
        return true;
      P[i] = {BL[i], Alpha[i], Beta[i]};
      continue;
    }
    if (n == 1) {
      P[i] = {0.0, 0.0, 0.0};
      continue;
    }
    // A Z-matrix card: its references must name distinct earlier cards.
    const int nref = n == 2 ? 1 : n == 3 ? 2 : 3;
    int4 ref[3] = {0, 0, 0};
    for (int k = 1; k <= nref; ++k) {
      ref[k - 1] = iz(n, k);
      if (ref[k - 1] < 1 || ref[k - 1] >= n) return bad(n, "a reference centre is not an earlier card.");
    }
    if (nref >= 2 && ref[0] == ref[1]) return bad(n, "two reference centres are the same card.");
    if (nref == 3 && (ref[2] == ref[0] || ref[2] == ref[1])) return bad(n, "two reference centres are the same card.");
    const real8 r = BL[i];
    if (r < 0.0) return bad(n, "the bond length is negative.");
    if (outrng(n, "bond length", r)) return true;
    const V3 A = P[ref[0] - 1];
    if (nref == 1) {
      P[i] = A + V3{0.0, 0.0, r};
      continue;
    }
    const real8 al = Alpha[i];
    if (!(al >= 0.0 && al <= Pi + 1.0e-12)) return bad(n, "the angle is outside 0 to 180 degrees.");
    const V3 B = P[ref[1] - 1];
    const real8 scale = norm(A) + norm(B);
    V3 u{0.0, 0.0, 0.0};
    if (!unit(B - A, scale, u)) return bad(n, "the first two reference centres coincide.");
    if (nref == 2) {
      // In the plane of A-B and the x axis (the y axis when A-B runs along x).
      V3 e = std::fabs(u.x) < 0.9 ? V3{1.0, 0.0, 0.0} : V3{0.0, 1.0, 0.0};
      V3 p{0.0, 0.0, 0.0};
      unit(e - dot(e, u) * u, 1.0, p);
      P[i] = A + r * (std::cos(al) * u + std::sin(al) * p);
      continue;
    }
    const V3 Cc = P[ref[2] - 1];
    const real8 be = Beta[i];
    const int4 i4 = iz(n, 4);
    if (i4 == 0) {
      // Dihedral: the frame of the chain C-B-A, A the bonded centre.
      if (!std::isfinite(be)) return bad(n, "the dihedral angle is not a number.");
      V3 ba = -1.0 * u;  // from B to A
      V3 nrm;
      if (!unit(cross(B - Cc, ba), norm(B - Cc) + 1.0, nrm))
        return bad(n, "the reference centres lie on one line; the dihedral angle is undefined.");
      V3 m = cross(nrm, ba);
      P[i] = A + (-r * std::cos(al)) * ba + (r * std::sin(al) * std::cos(be)) * m +
             (r * std::sin(al) * std::sin(be)) * nrm;
      continue;
    }
    // Two angles at A: towards B (Alpha) and towards C (Beta).
    if (!(be >= 0.0 && be <= Pi + 1.0e-12)) return bad(n, "the second angle is outside 0 to 180 degrees.");
    V3 v;
    if (!unit(Cc - A, scale + norm(Cc), v)) return bad(n, "the third reference centre coincides with the first.");
    V3 w;
    if (!unit(cross(u, v), 1.0, w))
      return bad(n, "the reference centres lie on one line; the second angle does not fix the centre.");
    // D - A = r (a u + b v + c w) with a + b (u.v) = cos(Alpha), a (u.v) + b = cos(Beta).
    const real8 uv = dot(u, v), det = 1.0 - uv * uv;
    const real8 a = (std::cos(al) - uv * std::cos(be)) / det;
    const real8 b = (std::cos(be) - uv * std::cos(al)) / det;
    const real8 in = a * a + b * b + 2.0 * a * b * uv;
    if (in > 1.0 + 1.0e-10) return bad(n, "no centre has both angles (the two angles do not fit).");
    const real8 c = (i4 > 0 ? 1.0 : -1.0) * std::sqrt(in < 1.0 ? 1.0 - in : 0.0);
    P[i] = A + r * (a * u + b * v + c * w);
  }
  for (int n = 1; n <= NZ; ++n) {
    if (!KeepDum && IAnZ[n - 1] < 0) continue;
    IAn[NAt] = IAnZ[n - 1];
    C[3 * NAt] = P[n - 1].x;
    C[3 * NAt + 1] = P[n - 1].y;
    C[3 * NAt + 2] = P[n - 1].z;
    ++NAt;
  }
  return false;
}

void cpz2ci(int NZ, const int4* IAnZ, const int4* IAtTyZ, int4* IAtTyp) {
  int k = 0;
  for (int n = 0; n < NZ; ++n)
    if (IAnZ[n] >= 0) IAtTyp[k++] = IAtTyZ[n];
}

}  // namespace mrv
