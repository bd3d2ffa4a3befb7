#include "stoint.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "util/linalg/linalg.h"

namespace mrv {

namespace {

// The N-point Gauss-Legendre rule on [-1, 1] (Golub-Welsch).
struct Rule {
  std::vector<real8> x, w;
};

const Rule& legendre() {
  static const Rule r = [] {
    constexpr int4 n = 48;
    std::vector<real8> d(n, 0.0), e(n - 1), z(static_cast<size_t>(n) * n);
    for (int4 k = 1; k < n; ++k) e[k - 1] = k / std::sqrt(4.0 * k * k - 1.0);
    trieig(n, d.data(), e.data(), z.data());
    Rule q;
    q.x = d;
    q.w.resize(n);
    for (int4 k = 0; k < n; ++k) q.w[k] = 2.0 * z[static_cast<size_t>(k) * n] * z[static_cast<size_t>(k) * n];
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

void stoovl(int4 NA, real8 ZA, int4 LA, int4 NB, real8 ZB, int4 LB, const real8 RAB[3], real8* S) {
  const real8 R = std::sqrt(RAB[0] * RAB[0] + RAB[1] * RAB[1] + RAB[2] * RAB[2]);
  const int4 na = LA == 0 ? 1 : 4, nb = LB == 0 ? 1 : 4;
  // Local frame: A at the origin, B at (0, 0, R); prolate spheroidal
  // coordinates lambda (1 .. inf), mu (-1 .. 1):
  //   rA = R/2 (lambda + mu), rB = R/2 (lambda - mu),
  //   zA = R/2 (1 + lambda mu), zB = R/2 (lambda mu - 1),
  //   rho^2 = (R/2)^2 (lambda^2 - 1)(1 - mu^2),
  //   dV = (R/2)^3 (lambda^2 - mu^2) dlambda dmu dphi.
  // Sigma integrals: phi gives 2 pi; pi-pi: the cos^2 phi of both gives pi.
  const real8 h = 0.5 * R;
  const real8 nA = std::pow(2.0 * ZA, NA + 0.5) / std::sqrt(fact(2 * NA));
  const real8 nB = std::pow(2.0 * ZB, NB + 0.5) / std::sqrt(fact(2 * NB));
  const real8 ys = 1.0 / std::sqrt(4.0 * M_PI), yp = std::sqrt(3.0 / (4.0 * M_PI));
  // ss, s(A)-pz(B), pz(A)-s(B), pz-pz, px-px.
  real8 sig[5] = {0, 0, 0, 0, 0};
  const real8 lend = 1.0 + (80.0 + 2.0 * (NA + NB)) / ((ZA + ZB) * h);
  const Rule& q = legendre();
  auto inner = [&](real8 lam) {
    real8 out[5] = {0, 0, 0, 0, 0};
    for (size_t k = 0; k < q.x.size(); ++k) {
      const real8 mu = q.x[k];
      const real8 ra = h * (lam + mu), rb = h * (lam - mu);
      const real8 za = h * (1.0 + lam * mu), zb = h * (lam * mu - 1.0);
      const real8 rho2 = h * h * (lam * lam - 1.0) * (1.0 - mu * mu);
      const real8 fa = nA * std::pow(ra, NA - 1) * std::exp(-ZA * ra);
      const real8 fb = nB * std::pow(rb, NB - 1) * std::exp(-ZB * rb);
      const real8 dv = h * h * h * (lam * lam - mu * mu) * q.w[k];
      const real8 base = fa * fb * dv;
      out[0] += base * ys * ys * 2.0 * M_PI;
      out[1] += base * ys * yp * (zb / rb) * 2.0 * M_PI;
      out[2] += base * yp * ys * (za / ra) * 2.0 * M_PI;
      out[3] += base * yp * yp * (za / ra) * (zb / rb) * 2.0 * M_PI;
      out[4] += base * yp * yp * rho2 / (ra * rb) * M_PI;
    }
    return std::vector<real8>(out, out + 5);
  };
  // lambda on panels, finer near 1 where the functions peak.
  const int4 np = 16;
  for (int4 p = 0; p < np; ++p) {
    // Panel edges spaced quadratically towards lend.
    const real8 t0 = static_cast<real8>(p) / np, t1 = static_cast<real8>(p + 1) / np;
    const real8 a = 1.0 + (lend - 1.0) * t0 * t0, b = 1.0 + (lend - 1.0) * t1 * t1;
    for (size_t k = 0; k < q.x.size(); ++k) {
      const real8 lam = 0.5 * (a + b) + 0.5 * (b - a) * q.x[k];
      const std::vector<real8> v = inner(lam);
      for (int4 c = 0; c < 5; ++c) sig[c] += 0.5 * (b - a) * q.w[k] * v[c];
    }
  }
  // Into the molecular frame: e the unit vector from A to B.
  const real8 e[3] = {RAB[0] / R, RAB[1] / R, RAB[2] / R};
  S[0] = sig[0];
  if (nb == 4)
    for (int4 j = 0; j < 3; ++j) S[1 + j] = e[j] * sig[1];
  if (na == 4) {
    for (int4 i = 0; i < 3; ++i) S[(1 + i) * nb] = e[i] * sig[2];
    if (nb == 4)
      for (int4 i = 0; i < 3; ++i)
        for (int4 j = 0; j < 3; ++j)
          S[(1 + i) * nb + 1 + j] = e[i] * e[j] * sig[3] + ((i == j ? 1.0 : 0.0) - e[i] * e[j]) * sig[4];
  }
}

}  // namespace mrv
