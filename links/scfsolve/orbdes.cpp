#include "orbdes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "util/linalg/linalg.h"

namespace mrv {

namespace {

real8 dotv(const std::vector<real8>& A, const std::vector<real8>& B) {
  real8 s = 0.0;
  for (std::size_t i = 0; i < A.size(); ++i) s += A[i] * B[i];
  return s;
}

}  // namespace

wlen ndesc(int4 NSym, const int4* NOrbBk, const int4* NOccBk) {
  wlen n = 0;
  for (int4 b = 0; b < NSym; ++b) n += wlen(NOccBk[b]) * (NOrbBk[b] - NOccBk[b]);
  return n;
}

void rotblk(int4 N, int4 NSym, const int4* NOrbBk, const int4* NOccBk, const real8* Kap, real8* C) {
  wlen off = 0, ik = 0;
  for (int4 b = 0; b < NSym; off += NOrbBk[b], ++b) {
    const int4 no = NOccBk[b], nv = NOrbBk[b] - NOccBk[b];
    if (no == 0 || nv == 0) continue;
    const real8* x = Kap + ik;  // X(a,i) = x[a + i nv]
    ik += wlen(no) * nv;
    // X^T X and its eigenvectors.
    std::vector<real8> v(wlen(no) * no, 0.0), w(no);
    for (int4 i = 0; i < no; ++i)
      for (int4 j = 0; j <= i; ++j) {
        real8 s = 0.0;
        for (int4 a = 0; a < nv; ++a) s += x[a + wlen(i) * nv] * x[a + wlen(j) * nv];
        v[i + wlen(j) * no] = v[j + wlen(i) * no] = s;
      }
    syevd(no, v.data(), no, w.data());
    // V f(s) V^T for the three functions of s.
    std::vector<real8> mc(wlen(no) * no, 0.0), ms(mc), mm(mc);
    for (int4 k = 0; k < no; ++k) {
      const real8 s2 = std::max(w[k], 0.0), s = std::sqrt(s2);
      const real8 fc = std::cos(s);
      const real8 fs = s < 1.0e-4 ? 1.0 - s2 / 6.0 : std::sin(s) / s;
      const real8 fm = s < 1.0e-4 ? -0.5 + s2 / 24.0 : (fc - 1.0) / s2;
      for (int4 i = 0; i < no; ++i)
        for (int4 j = 0; j < no; ++j) {
          const real8 vv = v[i + wlen(k) * no] * v[j + wlen(k) * no];
          mc[i + wlen(j) * no] += fc * vv;
          ms[i + wlen(j) * no] += fs * vv;
          mm[i + wlen(j) * no] += fm * vv;
        }
    }
    // X Ms (nv x no) and X Mm (nv x no).
    std::vector<real8> xs(wlen(nv) * no, 0.0), xm(xs);
    for (int4 j = 0; j < no; ++j)
      for (int4 i = 0; i < no; ++i)
        for (int4 a = 0; a < nv; ++a) {
          xs[a + wlen(j) * nv] += x[a + wlen(i) * nv] * ms[i + wlen(j) * no];
          xm[a + wlen(j) * nv] += x[a + wlen(i) * nv] * mm[i + wlen(j) * no];
        }
    // New occupied: Co Mc + Cv X Ms.  New virtual: -Co Ms X^T + Cv (1 + X Mm X^T)
    // = Cv - (Co - Cv X Mm) X^T ... formed as Cv + (Cv X Mm - Co Ms) X^T.
    real8* co = C + off * N;
    real8* cv = co + wlen(no) * N;
    std::vector<real8> no_(wlen(N) * no, 0.0), t(wlen(N) * no, 0.0);
    for (int4 j = 0; j < no; ++j)
      for (int4 mu = 0; mu < N; ++mu) {
        real8 s = 0.0, u = 0.0;
        for (int4 i = 0; i < no; ++i) {
          s += co[mu + wlen(i) * N] * mc[i + wlen(j) * no];
          u -= co[mu + wlen(i) * N] * ms[i + wlen(j) * no];
        }
        for (int4 a = 0; a < nv; ++a) {
          s += cv[mu + wlen(a) * N] * xs[a + wlen(j) * nv];
          u += cv[mu + wlen(a) * N] * xm[a + wlen(j) * nv];
        }
        no_[mu + wlen(j) * N] = s;
        t[mu + wlen(j) * N] = u;
      }
    for (int4 a = 0; a < nv; ++a)
      for (int4 mu = 0; mu < N; ++mu) {
        real8 s = 0.0;
        for (int4 j = 0; j < no; ++j) s += t[mu + wlen(j) * N] * x[a + wlen(j) * nv];
        cv[mu + wlen(a) * N] += s;
      }
    std::copy(no_.begin(), no_.end(), co);
  }
}

void OrbQN::add(const std::vector<real8>& S, const std::vector<real8>& Y) {
  if (!(dotv(S, Y) > 0.0)) return;
  s_.push_back(S);
  y_.push_back(Y);
  while (static_cast<int>(s_.size()) > max_) {
    s_.pop_front();
    y_.pop_front();
  }
}

std::vector<real8> OrbQN::step(const std::vector<real8>& G, const std::vector<real8>& H0) const {
  const std::size_t k = s_.size();
  std::vector<real8> q(G), al(k), rho(k);
  for (std::size_t l = k; l-- > 0;) {
    rho[l] = 1.0 / dotv(y_[l], s_[l]);
    al[l] = rho[l] * dotv(s_[l], q);
    for (std::size_t p = 0; p < q.size(); ++p) q[p] -= al[l] * y_[l][p];
  }
  for (std::size_t p = 0; p < q.size(); ++p) q[p] /= H0[p];
  for (std::size_t l = 0; l < k; ++l) {
    const real8 be = rho[l] * dotv(y_[l], q);
    for (std::size_t p = 0; p < q.size(); ++p) q[p] += s_[l][p] * (al[l] - be);
  }
  for (real8& v : q) v = -v;
  return q;
}

LowCurv lowcurv(const std::vector<real8>& Diag, const HessProd& Prod, const std::vector<real8>& Start) {
  const std::size_t len = Diag.size();
  LowCurv r;
  if (len == 0) return r;
  std::vector<std::vector<real8>> v, av;
  // Adds T, orthonormalised against the subspace (twice), and its product;
  // false when nothing of it is left.
  auto addvec = [&](std::vector<real8> t) {
    const real8 t0 = std::sqrt(dotv(t, t));
    if (!(t0 > 0.0)) return false;
    for (int pass = 0; pass < 2; ++pass)
      for (const auto& b : v) {
        const real8 c = dotv(b, t);
        for (std::size_t p = 0; p < len; ++p) t[p] -= c * b[p];
      }
    const real8 tn = std::sqrt(dotv(t, t));
    if (!(tn > 1.0e-8 * t0)) return false;
    for (real8& x : t) x /= tn;
    std::vector<real8> at(len, 0.0);
    Prod(t, at);
    ++r.NProd;
    v.push_back(std::move(t));
    av.push_back(std::move(at));
    return true;
  };
  // The subspace starts from one vector spread over every pair (fixed
  // pseudo-random signs and sizes, over the diagonal), with the last
  // direction added when there is one.  The products keep the symmetry of
  // what they act on: unit vectors of a few pairs, or the last direction
  // alone, would leave out every symmetry species they lack, and a
  // direction of negative curvature there with it, the more so as such a
  // vector can be an exact eigenvector whose residual ends the search.
  {
    std::vector<real8> e(len);
    for (std::size_t p = 0; p < len; ++p) {
      const std::uint32_t h = std::uint32_t(p + 1) * 2654435761u;
      e[p] = (real8((h >> 8) % 1000u) / 999.0 - 0.5) / std::max(std::abs(Diag[p]), 0.05);
    }
    if (Start.size() == len) {
      const real8 en = std::sqrt(dotv(e, e)), sn = std::sqrt(dotv(Start, Start));
      if (en > 0.0 && sn > 0.0)
        for (std::size_t p = 0; p < len; ++p) e[p] = Start[p] / sn + CurvSpread * e[p] / en;
    }
    addvec(std::move(e));
  }
  std::vector<real8> u(len), au(len), res(len);
  for (;;) {
    const int4 k = int4(v.size());
    std::vector<real8> s(wlen(k) * k), w(k);
    for (int4 i = 0; i < k; ++i)
      for (int4 j = 0; j <= i; ++j)
        s[i + wlen(j) * k] = s[j + wlen(i) * k] = 0.5 * (dotv(v[i], av[j]) + dotv(v[j], av[i]));
    syevd(k, s.data(), k, w.data());
    std::fill(u.begin(), u.end(), 0.0);
    std::fill(au.begin(), au.end(), 0.0);
    for (int4 i = 0; i < k; ++i)
      for (std::size_t p = 0; p < len; ++p) {
        u[p] += s[i] * v[i][p];
        au[p] += s[i] * av[i][p];
      }
    r.Val = w[0];
    for (std::size_t p = 0; p < len; ++p) res[p] = au[p] - r.Val * u[p];
    r.Conv = std::sqrt(dotv(res, res)) < CurvTol;
    if (r.Conv || r.NProd >= CurvMaxProd) break;
    // The correction about the diagonal; the subspace collapses to the
    // Ritz vector before it grows past 20 vectors.
    std::vector<real8> t(len);
    for (std::size_t p = 0; p < len; ++p) {
      real8 d = Diag[p] - r.Val;
      if (std::abs(d) < 1.0e-3) d = d < 0.0 ? -1.0e-3 : 1.0e-3;
      t[p] = -res[p] / d;
    }
    if (k >= 20) {
      v.assign(1, u);
      av.assign(1, au);
    }
    if (!addvec(std::move(t))) break;
  }
  const real8 un = std::sqrt(dotv(u, u));
  r.Vec = u;
  if (un > 0.0)
    for (real8& x : r.Vec) x /= un;
  return r;
}

bool newtcg(const std::vector<real8>& G, const std::vector<real8>& H0, const HessProd& Prod, std::vector<real8>& X,
            int& NProd) {
  const std::size_t len = G.size();
  X.assign(len, 0.0);
  std::vector<real8> r(len), z(len), p(len), qp(len);
  for (std::size_t k = 0; k < len; ++k) r[k] = -G[k], z[k] = r[k] / H0[k];
  p = z;
  real8 rz = dotv(r, z);
  const real8 g0 = std::sqrt(dotv(G, G));
  if (!(g0 > 0.0)) return true;
  while (NProd < NewtMaxProd) {
    Prod(p, qp);
    ++NProd;
    const real8 pqp = dotv(p, qp);
    if (!(pqp > 0.0)) return false;
    const real8 al = rz / pqp;
    for (std::size_t k = 0; k < len; ++k) X[k] += al * p[k], r[k] -= al * qp[k];
    if (std::sqrt(dotv(r, r)) < NewtTol * g0) break;
    for (std::size_t k = 0; k < len; ++k) z[k] = r[k] / H0[k];
    const real8 rz1 = dotv(r, z), be = rz1 / rz;
    rz = rz1;
    for (std::size_t k = 0; k < len; ++k) p[k] = z[k] + be * p[k];
  }
  return true;
}

}  // namespace mrv
