// The quartet density block from the pure functions of the basis to the
// Cartesian components the Rys passes work with (PurCar), one index at a
// time (PurCr1).
#include <algorithm>
#include <utility>

#include "intderiv.h"
#include "util/base/errend.h"
#include "util/basis/purtab.h"
#include "util/linalg/linalg.h"

namespace mrv {

namespace {

// The block of a quartet whose pair (i, j) is triangular when IJ (i >= j)
// and pair (k, l) when KL, (i, j) outer and (k, l) inner, and the full
// array D(l, k, j, i) (l fastest) of the counts N.  Expanding gives every
// element of the full array the same weight: an element of a triangular
// pair with i != j stands for (i, j) and (j, i), so each gets half of it.
// Folding sums the orders back, so that folding an expanded block returns
// it unchanged.
void extp(bool IJ, bool KL, const int (&N)[4], const real8* Blk, real8* Full) {
  const long n1 = N[0], n2 = N[1], n3 = N[2], n4 = N[3];
  auto at = [&](long i, long j, long k, long l) -> real8& { return Full[((i * n2 + j) * n3 + k) * n4 + l]; };
  long p = 0;
  for (long i = 0; i < n1; ++i)
    for (long j = 0; j < (IJ ? i + 1 : n2); ++j)
      for (long k = 0; k < n3; ++k)
        for (long l = 0; l < (KL ? k + 1 : n4); ++l, ++p) {
          const bool sij = IJ && i != j, skl = KL && k != l;
          const real8 v = Blk[p] * (sij ? 0.5 : 1.0) * (skl ? 0.5 : 1.0);
          at(i, j, k, l) = v;
          if (sij) at(j, i, k, l) = v;
          if (skl) at(i, j, l, k) = v;
          if (sij && skl) at(j, i, l, k) = v;
        }
}

void cttp(bool IJ, bool KL, const int (&M)[4], const real8* Full, real8* Blk) {
  const long m1 = M[0], m2 = M[1], m3 = M[2], m4 = M[3];
  auto at = [&](long i, long j, long k, long l) { return Full[((i * m2 + j) * m3 + k) * m4 + l]; };
  long p = 0;
  for (long i = 0; i < m1; ++i)
    for (long j = 0; j < (IJ ? i + 1 : m2); ++j)
      for (long k = 0; k < m3; ++k)
        for (long l = 0; l < (KL ? k + 1 : m4); ++l, ++p) {
          const bool sij = IJ && i != j, skl = KL && k != l;
          real8 v = at(i, j, k, l);
          if (sij) v += at(j, i, k, l);
          if (skl) v += at(i, j, l, k);
          if (sij && skl) v += at(j, i, l, k);
          Blk[p] = v;
        }
}

void extpik(const int (&N)[4], const real8* Blk, real8* Full) { extp(true, true, N, Blk, Full); }
void extpij(const int (&N)[4], const real8* Blk, real8* Full) { extp(true, false, N, Blk, Full); }
void extpkl(const int (&N)[4], const real8* Blk, real8* Full) { extp(false, true, N, Blk, Full); }
void cttpik(const int (&M)[4], const real8* Full, real8* Blk) { cttp(true, true, M, Full, Blk); }
void cttpij(const int (&M)[4], const real8* Full, real8* Blk) { cttp(true, false, M, Full, Blk); }
void cttpkl(const int (&M)[4], const real8* Full, real8* Blk) { cttp(false, true, M, Full, Blk); }

}  // namespace

void PurCr1(long A, int Q, int R, long Bn, const real8* Src, real8* Tgt) {
  if (!((Q == 5 && R == 6) || (Q == 7 && R == 10))) lnk1e(0);
  // T(n, m): the coefficient of Cartesian component m in pure function n.
  const real8* t = purtab(Q == 5 ? 2 : 3);
  for (long g = 0; g < Bn; ++g) {
    const real8* s = Src + g * A * Q;
    real8* o = Tgt + g * A * R;
    for (int m = 0; m < R; ++m) {
      real8* om = o + m * A;
      std::fill(om, om + A, 0.0);
      for (int n = 0; n < Q; ++n) {
        const real8 c = t[m + R * n];
        if (c == 0.0) continue;
        const real8* sn = s + n * A;
        for (long a = 0; a < A; ++a) om[a] += c * sn[a];
      }
    }
  }
}

void PurCar(const int (&S)[4], const int (&N)[4], const int (&M)[4], real8* Blk, real8* Scr) {
  const bool ij = S[0] == S[1], kl = S[2] == S[3], pr = S[0] == S[2] && S[1] == S[3];
  const long nij = ij ? N[0] * (N[0] + 1L) / 2 : static_cast<long>(N[0]) * N[1];
  const long nkl = kl ? N[2] * (N[2] + 1L) / 2 : static_cast<long>(N[2]) * N[3];
  const long mij = ij ? M[0] * (M[0] + 1L) / 2 : static_cast<long>(M[0]) * M[1];
  const long mkl = kl ? M[2] * (M[2] + 1L) / 2 : static_cast<long>(M[2]) * M[3];
  auto copy = [](long n, const real8* a, real8* b) { std::copy(a, a + n, b); };
  // The packed pair matrix to the square, its diagonal doubled so that
  // every element carries the same weight.
  if (pr) {
    square(Blk, Blk, static_cast<int4>(nij), static_cast<int4>(nij), 0);
    for (long p = 0; p < nij; ++p) Blk[p * nij + p] *= 2.0;
  }
  if (ij && kl)
    extpik(N, Blk, Scr);
  else if (ij)
    extpij(N, Blk, Scr);
  else if (kl)
    extpkl(N, Blk, Scr);
  else
    copy(nij * nkl, Blk, Scr);
  const long n1 = N[0], n2 = N[1], n3 = N[2], n4 = N[3], m1 = M[0], m2 = M[1], m3 = M[2], m4 = M[3];
  // Shell 4, scratch to block; shell 3, back; shell 2, to the block.
  if (m4 == n4)
    copy(n1 * n2 * n3 * m4, Scr, Blk);
  else
    PurCr1(1, N[3], M[3], n1 * n2 * n3, Scr, Blk);
  if (m3 == n3)
    copy(n1 * n2 * m3 * m4, Blk, Scr);
  else
    PurCr1(m4, N[2], M[2], n1 * n2, Blk, Scr);
  if (m2 == n2)
    copy(n1 * m2 * m3 * m4, Scr, Blk);
  else
    PurCr1(m3 * m4, N[1], M[1], n1, Scr, Blk);
  if (m1 != n1) {
    PurCr1(m2 * m3 * m4, N[0], M[0], 1, Blk, Scr);
    copy(m1 * m2 * m3 * m4, Scr, Blk);
  }
  // Back to the block's own form.
  if (ij && kl)
    cttpik(M, Blk, Scr);
  else if (ij)
    cttpij(M, Blk, Scr);
  else if (kl)
    cttpkl(M, Blk, Scr);
  else
    copy(mij * mkl, Blk, Scr);
  if (pr) {
    for (long p = 0; p < mij; ++p) Scr[p * mij + p] *= 0.5;
    linear(Scr, Blk, static_cast<int4>(mij), static_cast<int4>(mij));
  } else {
    copy(mij * mkl, Scr, Blk);
  }
}

}  // namespace mrv
