#include "util/basis/p2cart.h"

#include <algorithm>
#include <vector>

#include "morvane/basis.h"
#include "util/basis/basisset.h"
#include "util/basis/purtab.h"
#include "util/linalg/linalg.h"

namespace mrv {

namespace {

// The transformation of shell s: its nc x nf matrix (column-major), or null
// for a Cartesian shell.
const real8* shltr(int s, int IPurD, int IPurF, const BRec& Bs = B) {
  const int l = Bs.ShellT(s);
  return shlpur(l, IPurD, IPurF) ? purtab(l) : nullptr;
}

// Y (c1 x c2 or f1 x f2, leading dimension ldy) from the block X of leading
// dimension ldx: Forward Y = T1 X T2^T, else Y = T1^T X T2.
void blk(bool Forward, const real8* T1, int nc1, int nf1, const real8* T2, int nc2, int nf2, const real8* X, long ldx,
         real8* Y, long ldy, std::vector<real8>& w) {
  const int ri = Forward ? nf1 : nc1, ci = Forward ? nf2 : nc2;  // shape of X
  const int ro = Forward ? nc1 : nf1, co = Forward ? nc2 : nf2;  // shape of Y
  // w = X op(T2): ri x co
  w.assign(static_cast<size_t>(ri) * co, 0.0);
  for (int b = 0; b < co; ++b)
    for (int a = 0; a < ri; ++a) {
      real8 s = 0.0;
      if (T2 == nullptr)
        s = X[a * ldx + b];
      else if (Forward)
        for (int k = 0; k < ci; ++k) s += X[a * ldx + k] * T2[b + nc2 * k];
      else
        for (int k = 0; k < ci; ++k) s += X[a * ldx + k] * T2[k + nc2 * b];
      w[a * co + b] = s;
    }
  for (int a = 0; a < ro; ++a)
    for (int b = 0; b < co; ++b) {
      real8 s = 0.0;
      if (T1 == nullptr)
        s = w[a * co + b];
      else if (Forward)
        for (int k = 0; k < ri; ++k) s += T1[a + nc1 * k] * w[k * co + b];
      else
        for (int k = 0; k < ri; ++k) s += T1[k + nc1 * a] * w[k * co + b];
      Y[a * ldy + b] = s;
    }
}

void trans(bool Forward, int IPurD, int IPurF, int NMat, const real8* In, real8* Out) {
  const int n = nbasb(IPurD, IPurF), n6 = getnb6();
  const long nin = Forward ? n : n6, nout = Forward ? n6 : n;
  const long tin = nin * (nin + 1) / 2, tout = nout * (nout + 1) / 2;
  if (n == n6) {
    bool cart = true;
    for (int s = 1; s <= B.NShell && cart; ++s) cart = shltr(s, IPurD, IPurF) == nullptr;
    if (cart) {
      std::copy(In, In + NMat * tin, Out);
      return;
    }
  }
  std::vector<real8> sq(nin * nin), so(nout * nout), w;
  for (int m = 0; m < NMat; ++m) {
    square(In + m * tin, sq.data(), static_cast<int4>(nin), static_cast<int4>(nin), 0);
    for (int s1 = 1; s1 <= B.NShell; ++s1)
      for (int s2 = 1; s2 <= s1; ++s2) {
        const int l1 = B.ShellT(s1), l2 = B.ShellT(s2);
        const int nc1 = (l1 + 1) * (l1 + 2) / 2, nc2 = (l2 + 1) * (l2 + 2) / 2;
        const int nf1 = shlfun(l1, IPurD, IPurF), nf2 = shlfun(l2, IPurD, IPurF);
        const long a1 = B.AOS(s1) - 1, a2 = B.AOS(s2) - 1, c1 = B.AOS(MaxShl + s1) - 1, c2 = B.AOS(MaxShl + s2) - 1;
        const long i1 = Forward ? a1 : c1, i2 = Forward ? a2 : c2, o1 = Forward ? c1 : a1, o2 = Forward ? c2 : a2;
        blk(Forward, shltr(s1, IPurD, IPurF), nc1, nf1, shltr(s2, IPurD, IPurF), nc2, nf2, sq.data() + i1 * nin + i2,
            nin, so.data() + o1 * nout + o2, nout, w);
      }
    // Only blocks s1 >= s2 were formed: their lower triangles make the result.
    real8* o = Out + m * tout;
    for (long i = 0; i < nout; ++i)
      for (long j = 0; j <= i; ++j) o[i * (i + 1) / 2 + j] = so[i * nout + j];
  }
}

// Squares, every block of every pair of shells: the square stored column by
// column is the transpose stored row by row, and the transform of the
// transpose is the transpose of the transform.
void transq(bool Forward, const BRec& Bs, int IPurD, int IPurF, int NMat, const real8* In, real8* Out) {
  long n = 0, n6 = 0;
  for (int s = 1; s <= Bs.NShell; ++s) {
    n += shlfun(Bs.ShellT(s), IPurD, IPurF);
    n6 += shlfun(Bs.ShellT(s), 1, 1);
  }
  const long nin = Forward ? n : n6, nout = Forward ? n6 : n;
  std::vector<real8> w;
  for (int m = 0; m < NMat; ++m) {
    const real8* in = In + m * nin * nin;
    real8* out = Out + m * nout * nout;
    for (int s1 = 1; s1 <= Bs.NShell; ++s1)
      for (int s2 = 1; s2 <= Bs.NShell; ++s2) {
        const int l1 = Bs.ShellT(s1), l2 = Bs.ShellT(s2);
        const int nc1 = (l1 + 1) * (l1 + 2) / 2, nc2 = (l2 + 1) * (l2 + 2) / 2;
        const int nf1 = shlfun(l1, IPurD, IPurF), nf2 = shlfun(l2, IPurD, IPurF);
        const long a1 = Bs.AOS(s1) - 1, a2 = Bs.AOS(s2) - 1, c1 = Bs.AOS(MaxShl + s1) - 1, c2 = Bs.AOS(MaxShl + s2) - 1;
        const long i1 = Forward ? a1 : c1, i2 = Forward ? a2 : c2, o1 = Forward ? c1 : a1, o2 = Forward ? c2 : a2;
        blk(Forward, shltr(s1, IPurD, IPurF, Bs), nc1, nf1, shltr(s2, IPurD, IPurF, Bs), nc2, nf2, in + i1 * nin + i2,
            nin, out + o1 * nout + o2, nout, w);
      }
  }
}

}  // namespace

void p2carts(const BRec& Bs, int IPurD, int IPurF, int NMat, const real8* P, real8* P6) {
  transq(true, Bs, IPurD, IPurF, NMat, P, P6);
}

void f2pures(const BRec& Bs, int IPurD, int IPurF, int NMat, const real8* F6, real8* F) {
  transq(false, Bs, IPurD, IPurF, NMat, F6, F);
}

void p2cart(int IPurD, int IPurF, int NMat, const real8* P, real8* P6) { trans(true, IPurD, IPurF, NMat, P, P6); }

void f2pure(int IPurD, int IPurF, int NMat, const real8* F6, real8* F) { trans(false, IPurD, IPurF, NMat, F6, F); }

void v2cart(int IPurD, int IPurF, int NVec, const real8* C, long LdC, real8* C6) {
  const long n6 = getnb6();
  for (int v = 0; v < NVec; ++v) {
    const real8* c = C + v * LdC;
    real8* o = C6 + v * n6;
    for (int s = 1; s <= B.NShell; ++s) {
      const int l = B.ShellT(s), nc = (l + 1) * (l + 2) / 2, nf = shlfun(l, IPurD, IPurF);
      const real8* t = shltr(s, IPurD, IPurF);
      const long a = B.AOS(s) - 1, c6 = B.AOS(MaxShl + s) - 1;
      for (int m = 0; m < nc; ++m) {
        real8 x = 0.0;
        if (t == nullptr)
          x = c[a + m];
        else
          for (int k = 0; k < nf; ++k) x += t[m + nc * k] * c[a + k];
        o[c6 + m] = x;
      }
    }
  }
}

}  // namespace mrv
