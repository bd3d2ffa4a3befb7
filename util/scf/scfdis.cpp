#include "util/scf/scfdis.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <deque>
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
  Vec f, e;
};

// The subspace lives for the whole link (one SCF).
struct Subspace {
  int n = 0, m = 0, nspin = 0;
  std::deque<Entry> ent;
  std::deque<Vec> b;  // b[i][j] = <e_i, e_j>, row i for entry i (oldest first)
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

}  // namespace

real8 scfdis(int4, int4 IPrint, int4 MaxVec, int4, int4 NDIIS, int4, int4 N, int4 M, int4 IRwPA, int4 IRwFA, int4 IRwPB,
             int4 IRwFB, int4 IRwS, int4 IRwX) {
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
  Vec e1;
  const int rp[2] = {IRwPA, IRwPB}, rf[2] = {IRwFA, IRwFB};
  for (int k = 0; k < nspin; ++k) {
    fileio(2, -rf[k], wlen(ntt), cur.f.data() + k * ntt, 0);
    fileio(2, -rp[k], wlen(ntt), p.data(), 0);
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

  Vec f(ntt);
  for (int sp = 0; sp < nspin; ++sp) {
    std::fill(f.begin(), f.end(), 0.0);
    for (int i = 0; i < k; ++i) {
      const real8* fi = sub.ent[i].f.data() + sp * ntt;
      for (std::size_t q = 0; q < ntt; ++q) f[q] += c[i] * fi[q];
    }
    fileio(1, -rf[sp], wlen(ntt), f.data(), 0);
  }

  if (IPrint >= 1) std::printf(" DIIS: error=%s with%3d cycles.\n", fmtD(emax, 9, 2, 1).c_str(), k);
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
