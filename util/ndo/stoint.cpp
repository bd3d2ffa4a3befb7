#include "stoint.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "util/linalg/linalg.h"

namespace mrv {

namespace {

// The 48-point Gauss-Legendre rule on [-1, 1], made once.
struct Rule {
  std::vector<real8> x, w;
};

const Rule& legendre() {
  static const Rule r = [] {
    constexpr int4 n = 48;
    Rule q;
    q.x.resize(n), q.w.resize(n);
    gauleg(n, q.x.data(), q.w.data());
    return q;
  }();
  return r;
}

// Integral of F over [A, B] on P panels of the Legendre rule.
template <class F>
real8 panels(real8 A, real8 B, int4 P, F f) {
  const Rule& q = legendre();
  const real8 h = (B - A) / P;
  real8 s = 0.0;
  for (int4 p = 0; p < P; ++p) {
    const real8 c = A + (p + 0.5) * h;
    for (size_t k = 0; k < q.x.size(); ++k) s += q.w[k] * f(c + 0.5 * h * q.x[k]);
  }
  return 0.5 * h * s;
}

real8 fact(int4 n) {
  real8 f = 1.0;
  for (int4 k = 2; k <= n; ++k) f *= k;
  return f;
}

// The spherical charge of a normalised ns density, exponent a = 2 zeta:
// radial distribution w(r) = a^(2n+1) r^(2n) exp(-a r) / (2n)!.
struct Dens {
  int4 n;
  real8 a;
  real8 w(real8 r) const { return std::pow(a, 2 * n + 1) * std::pow(r, 2 * n) * std::exp(-a * r) / fact(2 * n); }
  // r V(r), V the potential of the density:
  //   r V = 1 - exp(-a r) q(r),
  //   q = sum_{j<=2n} (a r)^j / j! - (a r / 2n) sum_{j<2n} (a r)^j / j!.
  // q's coefficients of r^k, k = 0 .. 2n.
  std::vector<real8> q() const {
    std::vector<real8> c(2 * n + 1, 0.0);
    for (int4 j = 0; j <= 2 * n; ++j) c[j] += std::pow(a, j) / fact(j);
    for (int4 j = 0; j < 2 * n; ++j) c[j + 1] -= std::pow(a, j + 1) / (2.0 * n * fact(j));
    return c;
  }
  real8 v(real8 r) const {
    const std::vector<real8> c = q();
    real8 p = 0.0;
    for (int4 k = 2 * n; k >= 0; --k) p = p * r + c[k];
    return (1.0 - std::exp(-a * r) * p) / r;
  }
  // G(s) = integral from 0 to s of t V(t) dt.
  real8 g(real8 s) const {
    const std::vector<real8> c = q();
    real8 sum = 0.0;
    const real8 e = std::exp(-a * s);
    for (int4 k = 0; k <= 2 * n; ++k) {
      // integral_0^s t^k exp(-a t) dt = k!/a^(k+1) (1 - exp(-a s) sum_{i<=k} (a s)^i / i!)
      real8 part = 0.0, term = 1.0;
      for (int4 i = 0; i <= k; ++i) {
        part += term;
        term *= a * s / (i + 1);
      }
      sum += c[k] * fact(k) / std::pow(a, k + 1) * (1.0 - e * part);
    }
    return s - sum;
  }
};

// Length beyond which a density of exponent a holds nothing that counts.
real8 reach(const Dens& D) { return (80.0 + 4.0 * D.n) / D.a; }

}  // namespace

real8 stogam(int4 NA, real8 ZA, int4 NB, real8 ZB, real8 R) {
  const Dens da{NA, 2.0 * ZA}, db{NB, 2.0 * ZB};
  if (R < 1.0e-10) return panels(0.0, reach(db), 24, [&](real8 r) { return db.w(r) * da.v(r); });
  // The potential of A averaged over the sphere of radius r about B:
  //   [G(R + r) - G(|R - r|)] / (2 r R).
  auto f = [&](real8 r) { return db.w(r) * (da.g(R + r) - da.g(std::fabs(R - r))) / (2.0 * r * R); };
  const real8 end = R + reach(db);
  return panels(0.0, R, 8, f) + panels(R, end, 24, f);
}

namespace {

// The real spherical harmonics of the local frame as (l, |m|, cos or sin):
// s; px, py, pz; dz2, dxz, dyz, dx2-y2, dxy.
constexpr int4 FunL[9] = {0, 1, 1, 1, 2, 2, 2, 2, 2};
constexpr int4 FunM[9] = {0, 1, 1, 0, 0, 1, 1, 2, 2};
constexpr int4 FunS[9] = {0, 0, 1, 0, 0, 0, 1, 0, 1};

// The theta parts of the normalised real harmonics (l, m) up to l = 2,
// whose phi part is cos(m phi) or sin(m phi): sqrt((2l+1)/(4 pi)
// (l-m)!/(l+m)!) P(l,m)(c), times sqrt(2) for m > 0; s = sin(theta) >= 0.
// T[3 l + m].
void thetas(real8 c, real8 s, real8 T[9]) {
  const real8 k = 1.0 / std::sqrt(4.0 * M_PI), k3 = std::sqrt(3.0) * k, k5 = std::sqrt(5.0) * k,
              k15 = std::sqrt(15.0) * k;
  T[0] = k;
  T[3] = k3 * c;
  T[4] = k3 * s;
  T[6] = k5 * 0.5 * (3.0 * c * c - 1.0);
  T[7] = k15 * c * s;
  T[8] = k15 * 0.5 * s * s;
}

// The normalised radial functions of an atom's s and p (R[0]) and d (R[1])
// at r.
struct Radial {
  int4 n[3] = {0, 0, 0};
  real8 z[3] = {0, 0, 0}, c[3] = {0, 0, 0};  // exponent, coefficient x norm
  explicit Radial(const STOShl& A) {
    auto norm = [](int4 n, real8 z) { return std::pow(2.0 * z, n + 0.5) / std::sqrt(fact(2 * n)); };
    n[0] = A.N, z[0] = A.Zeta, c[0] = norm(A.N, A.Zeta);
    if (A.L == 2)
      for (int4 k = 0; k < 2; ++k) n[1 + k] = A.ND, z[1 + k] = A.ZD[k], c[1 + k] = A.CD[k] * norm(A.ND, A.ZD[k]);
  }
  static real8 pw(real8 r, int4 e) {
    real8 p = 1.0;
    for (int4 k = 0; k < e; ++k) p *= r;
    return p;
  }
  void at(real8 r, real8 R[2]) const {
    R[0] = c[0] * pw(r, n[0] - 1) * std::exp(-z[0] * r);
    R[1] = 0.0;
    for (int4 k = 1; k < 3; ++k)
      if (c[k] != 0.0) R[1] += c[k] * pw(r, n[k] - 1) * std::exp(-z[k] * r);
  }
};

// Smallest exponent and largest principal quantum number of an atom's
// functions: how far its functions reach.
real8 zmin(const STOShl& A) {
  real8 z = A.Zeta;
  if (A.L == 2)
    for (int4 k = 0; k < 2; ++k)
      if (A.CD[k] != 0.0) z = std::min(z, A.ZD[k]);
  return z;
}
int4 nmax(const STOShl& A) { return A.L == 2 ? std::max(A.N, A.ND) : A.N; }

// The rotation of an atom's functions from the local frame (columns of E:
// the local x, y, z axes in molecular coordinates) to the molecular one:
// chi_k = sum_j T(k, j) chi'_j, T block diagonal over s, p, d.  A real d
// function is r^T Q r / r^2 with Q symmetric and traceless (Frobenius norm
// squared 1/2 in the normalisation below), so the molecular d_k is the
// local E^T Q_k E, expanded on the local Q_j: T(k, j) = 2 <Q_j, E^T Q_k E>.
void rotation(const real8 E[3][3], real8 T[9][9]) {
  for (int4 i = 0; i < 9; ++i)
    for (int4 j = 0; j < 9; ++j) T[i][j] = 0.0;
  T[0][0] = 1.0;
  for (int4 k = 0; k < 3; ++k)
    for (int4 j = 0; j < 3; ++j) T[1 + k][1 + j] = E[k][j];
  const real8 r3 = std::sqrt(3.0);
  real8 Q[5][3][3] = {};
  Q[0][0][0] = Q[0][1][1] = -1.0 / (2.0 * r3), Q[0][2][2] = 1.0 / r3;  // dz2
  Q[1][0][2] = Q[1][2][0] = 0.5;                                       // dxz
  Q[2][1][2] = Q[2][2][1] = 0.5;                                       // dyz
  Q[3][0][0] = 0.5, Q[3][1][1] = -0.5;                                 // dx2-y2
  Q[4][0][1] = Q[4][1][0] = 0.5;                                       // dxy
  for (int4 k = 0; k < 5; ++k) {
    real8 R[3][3];  // E^T Q_k E
    for (int4 a = 0; a < 3; ++a)
      for (int4 b = 0; b < 3; ++b) {
        real8 s = 0.0;
        for (int4 c = 0; c < 3; ++c)
          for (int4 d = 0; d < 3; ++d) s += E[c][a] * Q[k][c][d] * E[d][b];
        R[a][b] = s;
      }
    for (int4 j = 0; j < 5; ++j) {
      real8 s = 0.0;
      for (int4 a = 0; a < 3; ++a)
        for (int4 b = 0; b < 3; ++b) s += Q[j][a][b] * R[a][b];
      T[4 + k][4 + j] = 2.0 * s;
    }
  }
}

}  // namespace

void stoovl(const STOShl& A, const STOShl& B, const real8 RAB[3], real8* S) {
  const real8 R = std::sqrt(RAB[0] * RAB[0] + RAB[1] * RAB[1] + RAB[2] * RAB[2]);
  const int4 na = A.L == 0 ? 1 : A.L == 1 ? 4 : 9, nb = B.L == 0 ? 1 : B.L == 1 ? 4 : 9;
  // Local frame: A at the origin, B at (0, 0, R); prolate spheroidal
  // coordinates lambda (1 .. inf), mu (-1 .. 1):
  //   rA = R/2 (lambda + mu), rB = R/2 (lambda - mu),
  //   zA = R/2 (1 + lambda mu), zB = R/2 (lambda mu - 1),
  //   rho^2 = (R/2)^2 (lambda^2 - 1)(1 - mu^2),
  //   dV = (R/2)^3 (lambda^2 - mu^2) dlambda dmu dphi.
  // Only functions of one |m| and one parity in phi overlap; phi gives 2 pi
  // for m = 0 and pi otherwise.  I[la][lb][m] collects the integrals.
  const real8 h = 0.5 * R;
  real8 I[3][3][3] = {};
  const real8 lend = 1.0 + (80.0 + 2.0 * (nmax(A) + nmax(B))) / ((zmin(A) + zmin(B)) * h);
  const Rule& q = legendre();
  const Radial radA(A), radB(B);
  // lambda on panels spaced quadratically towards lend, finer near 1 where
  // the functions peak.
  const int4 np = 16;
  for (int4 p = 0; p < np; ++p) {
    const real8 t0 = static_cast<real8>(p) / np, t1 = static_cast<real8>(p + 1) / np;
    const real8 a = 1.0 + (lend - 1.0) * t0 * t0, b = 1.0 + (lend - 1.0) * t1 * t1;
    for (size_t i = 0; i < q.x.size(); ++i) {
      const real8 lam = 0.5 * (a + b) + 0.5 * (b - a) * q.x[i], wl = 0.5 * (b - a) * q.w[i];
      for (size_t k = 0; k < q.x.size(); ++k) {
        const real8 mu = q.x[k];
        const real8 ra = h * (lam + mu), rb = h * (lam - mu);
        const real8 rho = h * std::sqrt((lam * lam - 1.0) * (1.0 - mu * mu));
        const real8 ca = h * (1.0 + lam * mu) / ra, sa = rho / ra;
        const real8 cb = h * (lam * mu - 1.0) / rb, sb = rho / rb;
        const real8 dv = h * h * h * (lam * lam - mu * mu) * q.w[k] * wl;
        real8 ra2[2], rb2[2], ta[9], tb[9];
        radA.at(ra, ra2);
        radB.at(rb, rb2);
        thetas(ca, sa, ta);
        thetas(cb, sb, tb);
        for (int4 la = 0; la <= A.L; ++la)
          for (int4 lb = 0; lb <= B.L; ++lb) {
            const real8 f = ra2[la / 2] * rb2[lb / 2] * dv;
            for (int4 m = 0; m <= std::min(la, lb); ++m)
              I[la][lb][m] += f * ta[3 * la + m] * tb[3 * lb + m] * (m == 0 ? 2.0 * M_PI : M_PI);
          }
      }
    }
  }
  // The local frame: z along B - A, x any direction across it.
  real8 E[3][3];
  const real8 e[3] = {RAB[0] / R, RAB[1] / R, RAB[2] / R};
  const int4 k0 = std::fabs(e[0]) < std::fabs(e[1]) ? (std::fabs(e[0]) < std::fabs(e[2]) ? 0 : 2)
                                                    : (std::fabs(e[1]) < std::fabs(e[2]) ? 1 : 2);
  real8 x[3] = {0, 0, 0};
  x[k0] = 1.0;
  const real8 d = x[0] * e[0] + x[1] * e[1] + x[2] * e[2];
  for (int4 k = 0; k < 3; ++k) x[k] -= d * e[k];
  const real8 nx = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
  for (int4 k = 0; k < 3; ++k) x[k] /= nx;
  const real8 y[3] = {e[1] * x[2] - e[2] * x[1], e[2] * x[0] - e[0] * x[2], e[0] * x[1] - e[1] * x[0]};
  for (int4 k = 0; k < 3; ++k) E[k][0] = x[k], E[k][1] = y[k], E[k][2] = e[k];
  real8 T[9][9];
  rotation(E, T);
  // S = T_A S_local T_B^T, S_local(i, j) = I[l_i][l_j][m] where i and j
  // are of one (|m|, cos or sin).
  for (int4 k = 0; k < na; ++k)
    for (int4 l = 0; l < nb; ++l) {
      real8 s = 0.0;
      for (int4 i = 0; i < na; ++i) {
        if (T[k][i] == 0.0) continue;
        for (int4 j = 0; j < nb; ++j)
          if (FunM[i] == FunM[j] && FunS[i] == FunS[j] && T[l][j] != 0.0)
            s += T[k][i] * T[l][j] * I[FunL[i]][FunL[j]][FunM[i]];
      }
      S[k * nb + l] = s;
    }
}

void stoovl(int4 NA, real8 ZA, int4 LA, int4 NB, real8 ZB, int4 LB, const real8 RAB[3], real8* S) {
  stoovl(STOShl{NA, ZA, LA}, STOShl{NB, ZB, LB}, RAB, S);
}

}  // namespace mrv
