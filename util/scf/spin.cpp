#include "util/scf/spin.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <vector>

#include "util/base/errend.h"
#include "util/linalg/linalg.h"

extern "C" {
void dgesvd_(const char* jobu, const char* jobvt, const int* m, const int* n, double* a, const int* lda, double* s,
             double* u, const int* ldu, double* vt, const int* ldvt, double* work, const int* lwork, int* info,
             std::size_t, std::size_t);
}

namespace mrv {

namespace {

using Vec = std::vector<real8>;

Vec full(int4 n, const real8* p) {
  Vec a(static_cast<std::size_t>(n) * n);
  if (p) {
    square(p, a.data(), n, n, 0);
  } else {
    for (int4 i = 0; i < n; ++i) a[static_cast<std::size_t>(i) * n + i] = 1.0;
  }
  return a;
}

// Singular values of the K x L matrix A (column by column).
Vec singval(int4 k, int4 l, Vec a) {
  Vec s(std::min(k, l));
  if (s.empty()) return s;
  int lwork = -1, info = 0;
  real8 wq = 0.0, du = 0.0, dv = 0.0;
  int one = 1;
  dgesvd_("N", "N", &k, &l, a.data(), &k, s.data(), &du, &one, &dv, &one, &wq, &lwork, &info, 1, 1);
  lwork = static_cast<int>(wq) + 1;
  Vec work(lwork);
  dgesvd_("N", "N", &k, &l, a.data(), &k, s.data(), &du, &one, &dv, &one, work.data(), &lwork, &info, 1, 1);
  if (info != 0) mrverr("annil: singular value decomposition failed.");
  return s;
}

}  // namespace

real8 spin(int4 N, int4 NAE, int4 NBE, const real8* PA, const real8* PB, const real8* S) {
  const std::size_t nn = static_cast<std::size_t>(N) * N;
  Vec pa = full(N, PA), pb = full(N, PB), s = full(N, S), a(nn), b(nn);
  matmpy(N, N, N, pa.data(), s.data(), a.data());  // PA S
  matmpy(N, N, N, pb.data(), s.data(), b.data());  // PB S
  // tr(A B) with A, B column by column.
  real8 tr = 0.0;
  for (int4 i = 0; i < N; ++i)
    for (int4 k = 0; k < N; ++k) tr += a[static_cast<std::size_t>(k) * N + i] * b[static_cast<std::size_t>(i) * N + k];
  const real8 sz = 0.5 * (NAE - NBE);
  return sz * (sz + 1.0) + NBE - tr;
}

void annil(int4, int4, int4 NAE, int4 NBE, int4 N, int4 IPrint, const real8* CA, const real8* CB, const real8* S,
           real8& S2A, real8& S4) {
  // The overlaps T = CA^T S CB of the occupied orbitals; their singular
  // values d(i) are the overlaps of the corresponding orbitals.
  const int4 na = std::max(NAE, NBE), nb = std::min(NAE, NBE);
  const real8* ca = NAE >= NBE ? CA : CB;
  const real8* cb = NAE >= NBE ? CB : CA;
  Vec s = full(N, S), sc(static_cast<std::size_t>(N) * nb), t(static_cast<std::size_t>(na) * nb);
  Vec d;
  if (nb > 0) {
    matmpy(N, N, nb, s.data(), cb, sc.data());
    for (int4 j = 0; j < nb; ++j)
      for (int4 i = 0; i < na; ++i) {
        real8 x = 0.0;
        for (int4 k = 0; k < N; ++k)
          x += ca[static_cast<std::size_t>(i) * N + k] * sc[static_cast<std::size_t>(j) * N + k];
        t[static_cast<std::size_t>(j) * na + i] = x;
      }
    d = na > 0 ? singval(na, nb, t) : Vec(nb, 0.0);
  }
  // Each pair of corresponding orbitals is a spin triplet (M = 0) with the
  // weight (1 - d**2)/2 and a singlet otherwise; the unpaired electrons
  // have spin s0 = M.  Coupling the triplets one by one onto spin J gives
  // the weights of the total spins J = s0 ... s0 + nb.
  const real8 m = 0.5 * (na - nb);
  const int nj = nb + 1;
  Vec p(nj, 0.0), q(nj);
  p[0] = 1.0;
  auto jval = [&](int k) { return m + k; };
  for (int4 i = 0; i < nb; ++i) {
    const real8 di = std::min(1.0, std::abs(d[i]));
    const real8 w = 0.5 * (1.0 - di * di);
    std::fill(q.begin(), q.end(), 0.0);
    for (int k = 0; k < nj; ++k) {
      if (p[k] == 0.0) continue;
      const real8 j = jval(k);
      q[k] += (1.0 - w) * p[k];
      // Clebsch-Gordan squares <J M; 1 0 | J' M>**2.
      const real8 up = (j - m + 1.0) * (j + m + 1.0) / ((2.0 * j + 1.0) * (j + 1.0));
      const real8 same = j > 0.0 ? m * m / (j * (j + 1.0)) : 0.0;
      const real8 down = j > 0.0 ? (j - m) * (j + m) / (j * (2.0 * j + 1.0)) : 0.0;
      if (k + 1 < nj) q[k + 1] += w * p[k] * up;
      q[k] += w * p[k] * same;
      if (k > 0) q[k - 1] += w * p[k] * down;
    }
    p.swap(q);
  }
  const real8 s1 = (m + 1.0) * (m + 2.0);
  real8 num = 0.0, den = 0.0;
  S4 = 0.0;
  real8 s2 = 0.0;
  for (int k = 0; k < nj; ++k) {
    const real8 j = jval(k), ss = j * (j + 1.0), w = ss - s1;
    s2 += p[k] * ss;
    S4 += p[k] * ss * ss;
    num += p[k] * w * w * ss;
    den += p[k] * w * w;
  }
  S2A = den > 0.0 ? num / den : m * (m + 1.0);
  if (IPrint >= 0) {
    std::printf(" Annihilation of the first spin contaminant:\n");
    std::printf(" S**2 before annihilation%9.4f,   after%9.4f\n", s2, S2A);
  }
}

}  // namespace mrv
