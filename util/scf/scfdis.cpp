#include "util/scf/scfdis.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "util/base/errend.h"
#include "util/linalg/linalg.h"
#include "util/print/fmtnum.h"
#include "util/rwf/rwfile.h"

extern "C" {
void dgemm_(const char* ta, const char* tb, const int* m, const int* n, const int* k, const double* alpha,
            const double* a, const int* lda, const double* b, const int* ldb, const double* beta, double* c,
            const int* ldc, std::size_t, std::size_t);
void dgesv_(const int* n, const int* nrhs, double* a, const int* lda, int* ipiv, double* b, const int* ldb, int* info);
}

namespace mrv {

namespace {

using Vec = std::vector<real8>;

void gemm(char ta, char tb, int m, int n, int k, const real8* a, int lda, const real8* b, int ldb, real8* c, int ldc) {
  const real8 one = 1.0, zero = 0.0;
  dgemm_(&ta, &tb, &m, &n, &k, &one, a, &lda, b, &ldb, &zero, c, &ldc, 1, 1);
}

// One cycle of the subspace: its Fock matrices and error vectors (one or
// two spins, one after the other).
struct Entry {
  Vec f, e, d;  // Fock matrices, error vectors, the densities they were built from
};

// The subspace lives for the whole link (one SCF).
struct Subspace {
  int n = 0, m = 0, nspin = 0;
  std::deque<Entry> ent;
  std::deque<Vec> b;     // b[i][j] = <e_i, e_j>, row i for entry i (oldest first)
  bool noadiis = false;  // ADIIS stalled: DIIS alone until the subspace starts again
};
Subspace sub;

// The error vector X^T (F P S - S P F) X of one spin (M x M, full).
void errvec(int n, int m, const real8* f, const real8* p, const real8* s, const real8* x, Vec& e) {
  const std::size_t nn = static_cast<std::size_t>(n) * n;
  Vec fs(nn), ps(nn), a(nn), bm(nn);
  square(f, fs.data(), n, n, 0);
  square(p, ps.data(), n, n, 0);
  gemm('N', 'N', n, n, n, fs.data(), n, ps.data(), n, a.data(), n);  // F P
  if (s) {
    square(s, fs.data(), n, n, 0);
    gemm('N', 'N', n, n, n, a.data(), n, fs.data(), n, bm.data(), n);  // F P S
  } else {
    bm = a;
  }
  Vec g(static_cast<std::size_t>(m) * m);
  if (x) {
    gemm('N', 'N', n, m, n, bm.data(), n, x, n, a.data(), n);  // (F P S) X
    gemm('T', 'N', m, m, n, x, n, a.data(), n, g.data(), m);   // X^T F P S X
  } else {
    g.assign(bm.begin(), bm.begin() + static_cast<std::ptrdiff_t>(g.size()));
  }
  e.resize(g.size());
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i)
      e[static_cast<std::size_t>(j) * m + i] =
          g[static_cast<std::size_t>(j) * m + i] - g[static_cast<std::size_t>(i) * m + j];
}

real8 dot(const Vec& a, const Vec& b) {
  real8 s = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
  return s;
}

void dropold() {
  sub.ent.pop_front();
  sub.b.pop_front();
  for (Vec& row : sub.b) row.erase(row.begin());
}

// The DIIS equations are singular, whatever the rounding makes of them,
// when the differences e_i - e_k of the error vectors from the newest one
// are linearly dependent: three or more error vectors on one line, as in a
// problem with one degree of freedom.  The solver's coefficients are then
// set by rounding and may rebuild the last extrapolated Fock matrix, so
// that the density stops changing short of convergence.  Cholesky
// factorisation of the Gram matrix of the differences scaled to unit
// diagonal: a pivot below 1.0D-10 is an angle below 1.0D-5 radians.
bool dependent() {
  const int k = static_cast<int>(sub.ent.size()), n = k - 1;
  if (n < 2) return false;
  Vec g(static_cast<std::size_t>(n) * n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) g[i * n + j] = sub.b[i][j] - sub.b[i][n] - sub.b[n][j] + sub.b[n][n];
  for (int i = 0; i < n; ++i)
    if (!(g[i * n + i] > 0.0)) return false;  // equal error vectors: left to the solver, as before
  Vec d(n);
  for (int i = 0; i < n; ++i) d[i] = 1.0 / std::sqrt(g[i * n + i]);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) g[i * n + j] *= d[i] * d[j];
  for (int j = 0; j < n; ++j) {
    real8 piv = g[j * n + j];
    for (int l = 0; l < j; ++l) piv -= g[j * n + l] * g[j * n + l];
    if (piv < 1.0e-10) return true;
    piv = std::sqrt(piv);
    g[j * n + j] = piv;
    for (int i = j + 1; i < n; ++i) {
      real8 v = g[i * n + j];
      for (int l = 0; l < j; ++l) v -= g[i * n + l] * g[j * n + l];
      g[i * n + j] = v / piv;
    }
  }
  return false;
}

// Coefficients of the entries (the solution of the DIIS equations); false
// when the equations are singular.
bool solve(Vec& c) {
  if (dependent()) return false;
  const int k = static_cast<int>(sub.ent.size());
  const int dim = k + 1;
  real8 scale = 0.0;
  for (int i = 0; i < k; ++i) scale = std::max(scale, std::abs(sub.b[i][i]));
  if (!(scale > 0.0)) scale = 1.0;
  Vec a(static_cast<std::size_t>(dim) * dim, 0.0), r(dim, 0.0);
  for (int i = 0; i < k; ++i) {
    for (int j = 0; j < k; ++j) a[static_cast<std::size_t>(j) * dim + i] = sub.b[i][j] / scale;
    a[static_cast<std::size_t>(k) * dim + i] = -1.0;
    a[static_cast<std::size_t>(i) * dim + k] = -1.0;
  }
  r[k] = -1.0;
  std::vector<int> ipiv(dim);
  int nrhs = 1, info = 0;
  dgesv_(&dim, &nrhs, a.data(), &dim, ipiv.data(), r.data(), &dim, &info);
  if (info != 0) return false;
  real8 big = 0.0;
  for (int i = 0; i < k; ++i) {
    if (!std::isfinite(r[i])) return false;
    big = std::max(big, std::abs(r[i]));
  }
  // Huge coefficients of opposite sign mean nearly dependent error vectors.
  if (k > 1 && big > 1.0e6) return false;
  c.assign(r.begin(), r.begin() + k);
  return true;
}

// Euclidean projection of y on the simplex {c >= 0, sum c = 1}.
void simplex(Vec& y) {
  Vec u(y);
  std::sort(u.begin(), u.end(), std::greater<>());
  real8 run = 0.0, theta = 0.0;
  for (std::size_t j = 0; j < u.size(); ++j) {
    run += u[j];
    const real8 t = (run - 1.0) / static_cast<real8>(j + 1);
    if (u[j] - t > 0.0) theta = t;
  }
  for (real8& v : y) v = std::max(v - theta, 0.0);
}

// The minimum of f(c) = a.c + c.B.c / 2 on the simplex (B symmetric, not
// necessarily definite), by projected gradient steps of 1/|B|, started from
// the newest cycle and from the mean of all; the lower of the two ends.
Vec simplexmin(const Vec& a, const Vec& bm, int k) {
  real8 lip = 0.0;
  for (real8 v : bm) lip += v * v;
  lip = std::max(std::sqrt(lip), 1.0e-12);
  auto f = [&](const Vec& c) {
    real8 s = 0.0;
    for (int i = 0; i < k; ++i) {
      real8 bc = 0.0;
      for (int j = 0; j < k; ++j) bc += bm[i * k + j] * c[j];
      s += c[i] * (a[i] + 0.5 * bc);
    }
    return s;
  };
  Vec best;
  real8 fbest = 0.0;
  for (int start = 0; start < 2; ++start) {
    Vec c(k, start == 0 ? 0.0 : 1.0 / k);
    if (start == 0) c[k - 1] = 1.0;
    Vec y(k);
    for (int it = 0; it < 10000; ++it) {
      for (int i = 0; i < k; ++i) {
        real8 g = a[i];
        for (int j = 0; j < k; ++j) g += bm[i * k + j] * c[j];
        y[i] = c[i] - g / lip;
      }
      simplex(y);
      real8 dif = 0.0;
      for (int i = 0; i < k; ++i) dif = std::max(dif, std::abs(y[i] - c[i]));
      c.swap(y);
      if (dif < 1.0e-12) break;
    }
    const real8 fc = f(c);
    if (best.empty() || fc < fbest) {
      best = c;
      fbest = fc;
    }
  }
  return best;
}

// Trace of the product of two symmetric packed matrices of order n.
real8 trp(const real8* a, const real8* b, int n) { return scftrc(a, b, n, 1); }

// ADIIS coefficients (Hu and Yang, J. Chem. Phys. 132, 054109 (2010)): the
// combination of the stored densities that minimises the second-order model
// of the energy about the newest density D_n, built from the Fock matrices
// F_i = F(D_i) the subspace holds,
//   E(c) = E(D_n) + sum_i c_i tr[(D_i - D_n) F_n]
//          + 1/2 sum_ij c_i c_j tr[(D_i - D_n)(F_j - F_n)]
// (summed over the spins), with c_i >= 0 and sum c_i = 1.  Far from
// convergence, where the error vectors say little about the way to the
// solution, this finds the low-energy region that DIIS alone wanders
// around.
Vec adiis(int n, std::size_t ntt) {
  const int k = static_cast<int>(sub.ent.size());
  const Entry& last = sub.ent.back();
  const std::size_t len = last.f.size();
  Vec dd(len), df(len), a(k, 0.0), bm(static_cast<std::size_t>(k) * k, 0.0);
  const int nspin = static_cast<int>(len / ntt);
  for (int i = 0; i < k; ++i) {
    for (std::size_t q = 0; q < len; ++q) dd[q] = sub.ent[i].d[q] - last.d[q];
    for (int sp = 0; sp < nspin; ++sp) a[i] += trp(dd.data() + sp * ntt, last.f.data() + sp * ntt, n);
    for (int j = 0; j < k; ++j) {
      for (std::size_t q = 0; q < len; ++q) df[q] = sub.ent[j].f[q] - last.f[q];
      real8 t = 0.0;
      for (int sp = 0; sp < nspin; ++sp) t += trp(dd.data() + sp * ntt, df.data() + sp * ntt, n);
      bm[static_cast<std::size_t>(i) * k + j] += 0.5 * t;
      bm[static_cast<std::size_t>(j) * k + i] += 0.5 * t;
    }
  }
  return simplexmin(a, bm, k);
}

}  // namespace

real8 scfdis(int4, int4 IPrint, int4 MaxVec, int4, int4 NDIIS, int4, int4 N, int4 M, int4 IRwPA, int4 IRwFA, int4 IRwPB,
             int4 IRwFB, int4 IRwS, int4 IRwX, bool Blend) {
  const int nspin = IRwFB != 0 ? 2 : 1;
  if (IRwX == 0) M = N;
  if (N <= 0 || M <= 0 || M > N) mrverr("scfdis: illegal matrix sizes.");
  if (MaxVec < 1) MaxVec = 1;
  const std::size_t ntt = static_cast<std::size_t>(N) * (N + 1) / 2;
  const std::size_t msq = static_cast<std::size_t>(M) * M;

  Vec s, x, p(ntt);
  if (IRwS != 0) {
    s.resize(ntt);
    fileio(2, -IRwS, wlen(ntt), s.data(), 0);
  }
  if (IRwX != 0) {
    x.resize(static_cast<std::size_t>(N) * M);
    fileio(2, -IRwX, wlen(x.size()), x.data(), 0);
  }
  Entry cur;
  cur.f.resize(nspin * ntt);
  cur.e.resize(nspin * msq);
  cur.d.resize(nspin * ntt);
  Vec e1;
  const int rp[2] = {IRwPA, IRwPB}, rf[2] = {IRwFA, IRwFB};
  for (int k = 0; k < nspin; ++k) {
    fileio(2, -rf[k], wlen(ntt), cur.f.data() + k * ntt, 0);
    fileio(2, -rp[k], wlen(ntt), p.data(), 0);
    std::copy(p.begin(), p.end(), cur.d.begin() + static_cast<std::ptrdiff_t>(k * ntt));
    errvec(N, M, cur.f.data() + k * ntt, p.data(), s.empty() ? nullptr : s.data(), x.empty() ? nullptr : x.data(), e1);
    std::copy(e1.begin(), e1.end(), cur.e.begin() + static_cast<std::ptrdiff_t>(k * msq));
  }
  real8 emax = 0.0;
  for (real8 v : cur.e) emax = std::max(emax, std::abs(v));

  if (NDIIS <= 1 || sub.n != N || sub.m != M || sub.nspin != nspin) {
    sub.ent.clear();
    sub.b.clear();
    sub.n = N;
    sub.m = M;
    sub.nspin = nspin;
    sub.noadiis = false;
  }
  while (static_cast<int>(sub.ent.size()) >= MaxVec) dropold();
  Vec row(sub.ent.size() + 1);
  for (std::size_t i = 0; i < sub.ent.size(); ++i) {
    row[i] = dot(sub.ent[i].e, cur.e);
    sub.b[i].push_back(row[i]);
  }
  row.back() = dot(cur.e, cur.e);
  sub.ent.push_back(std::move(cur));
  sub.b.push_back(std::move(row));

  // Drop the oldest cycles while the equations are singular.
  Vec c;
  while (sub.ent.size() > 1 && !solve(c)) dropold();
  if (sub.ent.size() == 1) c.assign(1, 1.0);
  const int k = static_cast<int>(sub.ent.size());

  // Far from convergence the ADIIS coefficients, near it those of DIIS, in
  // between a blend whose ADIIS share falls linearly with the error (Garza
  // and Scuseria, J. Chem. Phys. 137, 054110 (2012)).
  // ADIIS can settle on an older cycle whose density its model rates low but
  // which is not the density of its own Fock matrix (a guess): the same
  // combination then returns the same density cycle after cycle, with the
  // error left large.  A density that stood still (its largest change below
  // a hundredth of the error) while the error is large stops ADIIS until the
  // subspace starts again.
  if (Blend && k > 1 && emax > AdiisLow) {
    const Vec& dn = sub.ent[k - 1].d;
    const Vec& dp = sub.ent[k - 2].d;
    real8 dmax = 0.0;
    for (std::size_t q = 0; q < dn.size(); ++q) dmax = std::max(dmax, std::abs(dn[q] - dp[q]));
    if (dmax < 0.01 * emax) sub.noadiis = true;
  }
  real8 wa = 0.0;
  if (Blend && !sub.noadiis && k > 1 && emax > AdiisLow) {
    wa = emax >= AdiisHigh ? 1.0 : (emax - AdiisLow) / (AdiisHigh - AdiisLow);
    const Vec ca = adiis(N, ntt);
    for (int i = 0; i < k; ++i) c[i] = wa * ca[i] + (1.0 - wa) * c[i];
  }

  Vec f(ntt);
  for (int sp = 0; sp < nspin; ++sp) {
    std::fill(f.begin(), f.end(), 0.0);
    for (int i = 0; i < k; ++i) {
      const real8* fi = sub.ent[i].f.data() + sp * ntt;
      for (std::size_t q = 0; q < ntt; ++q) f[q] += c[i] * fi[q];
    }
    fileio(1, -rf[sp], wlen(ntt), f.data(), 0);
  }

  if (IPrint >= 2) std::printf(" DIIS: error=%s with%3d cycles.\n", fmtD(emax, 9, 2, 1).c_str(), k);
  if (IPrint >= 2 && wa > 0.0) std::printf(" ADIIS share=%s\n", fmtF(wa, 9, 6).c_str());
  if (IPrint >= 2) {
    std::string line = " DIIS coefficients:";
    for (int i = 0; i < k; ++i) {
      line += fmtF(c[i], 11, 6);
      if ((i + 1) % 6 == 0 || i + 1 == k) {
        std::printf("%s\n", line.c_str());
        line = "                   ";
      }
    }
  }
  return emax;
}

}  // namespace mrv
