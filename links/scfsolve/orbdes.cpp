#include "orbdes.h"

#include <algorithm>
#include <cmath>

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

}  // namespace mrv
