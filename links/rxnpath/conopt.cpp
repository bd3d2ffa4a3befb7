#include "conopt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "util/linalg/linalg.h"

namespace mrv {

namespace {

using Vec = std::vector<real8>;

real8 dot(long n, const real8* a, const real8* b) { return n > 0 ? sprod(static_cast<int4>(n), a, b) : 0.0; }

real8 norm(long n, const real8* a) { return std::sqrt(dot(n, a, a)); }

// (S/2)/|y|: the factor that takes y to the sphere (0 for a zero y).
real8 kappa(long n, const real8* y, real8 S) {
  const real8 l = norm(n, y);
  return l > 0.0 ? 0.5 * S / l : 0.0;
}

void rmsmax(long n, const Vec& dx, real8& Rms, real8& Max) {
  Rms = Max = 0.0;
  for (long i = 0; i < n; ++i) {
    Rms += dx[i] * dx[i];
    Max = std::max(Max, std::fabs(dx[i]));
  }
  Rms = n > 0 ? std::sqrt(Rms / n) : 0.0;
}

}  // namespace

std::vector<real8> mv(long n, const std::vector<real8>& A, const real8* x) {
  Vec y(n, 0.0);
  for (long j = 0; j < n; ++j)
    for (long i = 0; i < n; ++i) y[i] += A[i + n * j] * x[j];
  return y;
}

real8 angvec(long n, const real8* X, const real8* Y) {
  const real8 a = norm(n, X), b = norm(n, Y);
  if (!(a > 0.0) || !(b > 0.0)) return 0.0;
  return std::acos(std::clamp(dot(n, X, Y) / (a * b), -1.0, 1.0));
}

real8 secfun(long n, const real8* A, const real8* B, const real8* H, real8 Lam, real8 S) {
  real8 s = 0.0;
  for (long k = 0; k < n; ++k) {
    const real8 t = (H[k] * B[k] - A[k]) / (H[k] - Lam);
    s += t * t;
  }
  return s - 0.25 * S * S;
}

void swpval(real8& X, real8& Y) { std::swap(X, Y); }

ConStep conopt(long n, const real8* F, const real8* X, const real8* Pivot, const real8* PathDir, real8 S,
               const MwMet& W) {
  ConStep r;
  const Vec f = mv(n, W.GH, F);
  Vec d(n);
  for (long i = 0; i < n; ++i) d[i] = X[i] - Pivot[i];
  const Vec p = mv(n, W.GMH, d.data());
  // The current radius vector taken to the sphere.
  const real8 sig = S == 0.0 ? 0.0 : kappa(n, p.data(), S);
  Vec ph(n), mph(n);
  for (long i = 0; i < n; ++i) {
    ph[i] = sig * p[i];
    mph[i] = -ph[i];
  }
  const Vec gf = mv(n, W.GH, f.data());
  r.Theta = angvec(n, gf.data(), mph.data()) * 45.0 / std::atan(1.0);
  std::printf(" ANGLE THETA=%10.5f\n", r.Theta);
  // Gradient and radius components in the eigenbasis.
  Vec a(n), b(n);
  for (long k = 0; k < n; ++k) {
    const real8* e = W.E.data() + n * k;
    a[k] = -dot(n, f.data(), e);
    b[k] = dot(n, ph.data(), e);
  }
  const real8* h = W.h.data();
  auto s = [&](real8 l) { return secfun(n, a.data(), b.data(), h, l, S); };
  // The root below the lowest eigenvalue h1 lies between two bounds that
  // follow from the numerators c_k = h_k b_k - a_k of the secular function
  // (with R = S/2, s increasing on (-inf, h1)): at h1 - |c|/R every term is
  // at most c_k^2/|c|^2 R^2, so s <= 0; at h1 - |c_1|/R the first term
  // alone is R^2, so s >= 0.  The search below keeps both ends between
  // them: an end moved past h1 would bracket the pole, or a root above h1
  // (no minimum on the sphere), and the step taken there grows without
  // bound.
  const real8 h1 = n > 0 ? h[0] : 0.0;
  const real8 rad = 0.5 * S;
  real8 lo = -HUGE_VAL, hi = HUGE_VAL;
  if (n > 0 && rad > 0.0) {
    real8 cc = 0.0;
    for (long k = 0; k < n; ++k) cc += (h[k] * b[k] - a[k]) * (h[k] * b[k] - a[k]);
    // A first numerator of (numerically) zero leaves no root below h1 (the
    // sphere is not reached along the other modes): the upper end stays a
    // little below the pole, where the step is finite.
    hi = h1 - std::max(std::fabs(h[0] * b[0] - a[0]) / rad, 1.0e-10 * std::max(1.0, std::fabs(h1)));
    lo = std::min(h1 - std::sqrt(cc) / rad, hi);
  }
  // The bracket below the lowest eigenvalue; a zero lowest eigenvalue
  // takes 1.0D-4 as its scale.  An end moves by 5 per cent of the
  // bracket's width at a time, never past the bounds.
  const real8 sc = n > 0 && std::fabs(h[0]) > 1.0e-10 ? std::fabs(h[0]) : 1.0e-4;
  real8 la = h1 - 0.05 * sc, lb = h1 - sc;
  real8 sa = s(la), sb = s(lb);
  int cyc = 1;
  for (; cyc <= 120; ++cyc) {
    if (sa * sb < 0.0 || sa == 0.0 || sb == 0.0) break;
    if (std::fabs(sa) >= std::fabs(sb)) {
      lb = std::max(lb + 0.05 * (lb - la), lo);
      sb = s(lb);
    } else {
      la = std::min(la + 0.05 * (la - lb), hi);
      sa = s(la);
    }
  }
  r.NCyc = cyc;
  std::printf(" BRACKET FOR LAMBDA OBTAINED IN CYCLES=%5d\n", cyc);
  // The 5 per cent moves may not reach the root in 120 cycles (a small
  // sphere or a large force puts it far below h1): the two bounds hold it.
  if (cyc > 120 && lo < hi) {
    la = hi;
    lb = lo;
  }
  // Bisection: lam stays on the side where s <= 0.
  real8 lam, dl;
  if (s(la) >= 0.0) {
    lam = lb;
    dl = la - lb;
  } else {
    lam = la;
    dl = lb - la;
  }
  for (int it = 0; it < 120; ++it) {
    dl *= 0.5;
    const real8 lm = lam + dl, sm = s(lm);
    if (sm <= 0.0) lam = lm;
    if (std::fabs(dl) < 1.0e-12 || sm == 0.0) break;
  }
  r.Lam = lam;
  // The new point.
  r.X.assign(X, X + n);
  for (long k = 0; k < n; ++k) {
    const real8 dk = (lam * b[k] - a[k]) / (h[k] - lam);
    for (long j = 0; j < n; ++j) r.X[j] += W.Q[j + n * k] * dk;
  }
  // The new radius vector, exactly on the sphere.
  for (long i = 0; i < n; ++i) d[i] = r.X[i] - Pivot[i];
  r.P = mv(n, W.GMH, d.data());
  const real8 kp = kappa(n, r.P.data(), S);
  for (real8& v : r.P) v *= kp;
  r.DX.resize(n);
  for (long i = 0; i < n; ++i) r.DX[i] = r.X[i] - X[i];
  rmsmax(n, r.DX, r.Rms, r.Max);
  r.Arc = rcrcca(n, r.P.data(), PathDir, S, r.Radius);
  return r;
}

real8 rcrcca(long n, const real8* P, const real8* U, real8 S, real8& Radius) {
  const real8 ku = kappa(n, U, S);
  Vec p1(n), c(n), a(n), b(n);
  for (long i = 0; i < n; ++i) p1[i] = ku * U[i];
  const real8 q = dot(n, p1.data(), p1.data()), den = q - dot(n, P, p1.data());
  if (!(std::fabs(den) > 1.0e-12 * q)) {
    // A straight continuation: the chord from the previous point (pivot -
    // P1) to the new one (pivot + P).
    Radius = 1.0e30;
    for (long i = 0; i < n; ++i) c[i] = P[i] + p1[i];
    return norm(n, c.data());
  }
  for (long i = 0; i < n; ++i) c[i] = (p1[i] - P[i]) * q / den;
  for (long i = 0; i < n; ++i) {
    a[i] = c[i] - p1[i];
    b[i] = c[i] + P[i];
  }
  Radius = norm(n, a.data());
  return Radius * angvec(n, a.data(), b.data());
}

ArcStep linarc(long n, real8 S, const real8* F, const real8* X, const real8* X2, const real8* F2, const real8* Pivot,
               const MwMet& W) {
  std::printf(" LINEAR SEARCH ALONG THE ARC HAS BEEN TURNED ON \n");
  ArcStep r;
  r.X.assign(X, X + n);
  r.DX.assign(n, 0.0);
  r.F.assign(F, F + n);
  const Vec f1 = mv(n, W.GH, F), f2 = mv(n, W.GH, F2);
  Vec d(n), d2(n);
  for (long i = 0; i < n; ++i) {
    d[i] = X[i] - Pivot[i];
    d2[i] = X2[i] - Pivot[i];
  }
  const Vec p = mv(n, W.GMH, d.data()), p2 = mv(n, W.GMH, d2.data());
  const real8 th = angvec(n, p.data(), p2.data()), ga = std::cos(th), si = std::sin(th);
  r.Theta = th;
  // Parallel radius vectors: no plane to search in; the forces stay.
  if (std::fabs(si) < 1.0e-5) return r;
  Vec t1(n), t2(n);
  for (long i = 0; i < n; ++i) {
    t1[i] = (p2[i] - ga * p[i]) / si;
    t2[i] = (ga * p2[i] - p[i]) / si;
  }
  const real8 kt1 = kappa(n, t1.data(), S), kt2 = kappa(n, t2.data(), S), kp = kappa(n, p.data(), S),
              kp2 = kappa(n, p2.data(), S);
  // Components along probes of length S/2, and the remainders.
  const real8 tau1 = dot(n, t1.data(), f1.data()) * kt1, rho1 = dot(n, f1.data(), p.data()) * kp;
  const real8 tau2 = dot(n, t2.data(), f2.data()) * kt2, rho2 = dot(n, f2.data(), p2.data()) * kp2;
  Vec r1(n), r2(n);
  for (long i = 0; i < n; ++i) {
    r1[i] = f1[i] - rho1 * kp * p[i] - tau1 * kt1 * t1[i];
    r2[i] = f2[i] - rho2 * kp2 * p2[i] - tau2 * kt2 * t2[i];
  }
  const real8 phi = std::fabs(tau2 - tau1) > 1.0e-5 && std::fabs(th) > 1.0e-4 ? -th * tau1 / (tau2 - tau1) : 0.0;
  r.Phi = phi;
  const real8 cp = std::cos(phi), sp = std::sin(phi), fr = phi / th;
  Vec v(n), w(n), f(n);
  for (long i = 0; i < n; ++i) {
    v[i] = cp * p[i] + sp * t1[i];
    w[i] = cp * t1[i] - sp * p[i];
  }
  const real8 kv = kappa(n, v.data(), S), kw = kappa(n, w.data(), S);
  for (long i = 0; i < n; ++i)
    f[i] = (rho1 + (rho2 - rho1) * fr) * kv * v[i] + (tau1 + (tau2 - tau1) * fr) * kw * w[i] + r1[i] +
           (r2[i] - r1[i]) * fr;
  r.F = mv(n, W.GMH, f.data());
  for (real8& x : v) x *= kv;
  const Vec disp = mv(n, W.GH, v.data());
  for (long i = 0; i < n; ++i) {
    r.X[i] = disp[i] + Pivot[i];
    r.DX[i] = r.X[i] - X[i];
  }
  rmsmax(n, r.DX, r.Rms, r.Max);
  r.Moved = true;
  return r;
}

}  // namespace mrv
