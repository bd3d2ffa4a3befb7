/*
 * Builds the coupling coefficients of one block. Each kernel walks every string of a spin and
 * applies a generator to it through excite. Each nonzero product goes to add, which always counts
 * it but stores it only on the writing pass. Configuration numbers come from string numbers
 * through p1 (pairs that may be equal), p2 (strictly distinct pairs) or dd (determinants, beta
 * fastest). R = 1/sqrt2 scales for each side of a pair whose two strings differ. The two-electron
 * kernels first record every string's single excitations in Lists, inside the caller's slot table,
 * and then combine them pairwise, so each call overwrites that table.
 */
#include "strcpl.h"

#include <cmath>
#include <cstdio>

#include "util/base/errend.h"
#include "util/ci/pack.h"
#include "util/ci/strings.h"

namespace mrv {

namespace {

const real8 R = 1.0 / std::sqrt(2.0);

// Configuration numbers of a pair of strings.
long p1(long x, long y) {
  // Orders the pair so g >= h and numbers it in the lower triangle with the diagonal, whatever the
  // argument order: (1,1)->1, (2,1)->2, (2,2)->3, (3,2)->5.
  const long g = x > y ? x : y, h = x > y ? y : x;
  return g * (g - 1) / 2 + h;
}
long p2(long x, long y) {
  const long g = x > y ? x : y, h = x > y ? y : x;
  // Strict lower triangle, meaningful only for g > h: (2,1)->1, (3,1)->2, (3,2)->3; every caller
  // skips equal strings before using it.
  return (g - 1) * (g - 2) / 2 + h;
}
// -1 when the first string is the lower-numbered, otherwise +1, so equal strings give +1.
int s2(long x, long y) { return x < y ? -1 : 1; }
// Determinant number with the beta string running fastest: a = 2, b = 3 with nstrb = 4 gives 7.
long dd(long a, long b, long nstrb) { return (a - 1) * nstrb + b; }

void add(SmeBlk& B, long First, long Second, real8 V, const char* Msg) {
  // The count grows on both passes, so a counting pass (IWr not 1) gives the size that the storing
  // pass needs.
  ++B.Count;
  if (B.IWr != 1) return;
  if (B.Count > B.NBuf) {
    std::printf("%s%10ld%10ld\n", Msg, B.Count, B.NBuf);
    lnk1e(0);
  }
  pk2(B.ILab[B.Count - 1], First, Second);
  B.Val[B.Count - 1] = V;
}

// E(i,j) on string number s (1-based) of set S: phase, and the result's number.
int excite(int i, int j, int n, const StrSet& S, long s, long& Res, int Mode) {
  int4 js = 0;
  int ph = 0;
  aiaj(i, j, S.IStr[s - 1], js, ph, Mode);
  // A zero phase means the string has no image under the generator, and Res is then 0.
  Res = ph ? ibi2in(S.NEl, n, js, S.IIZ) : 0;
  return ph;
}

const char* const Msg1 = " INSME1.gt.MaxStr";
const char* const Msg2 = " INuSME.gt.MaxSME";

// The three result lists of a spin, kept in its slot table: entry m of list
// L (1, 2, 3) in the integers 10(m-1) + 3(L-1) .. +2 (result, source, phase).
struct Lists {
  int4* slot;
  long n[3] = {0, 0, 0};
  void put(int L, long a, long b, int ph) {
    // Entry m of every list lives in row m of the slot table, ten integers wide, so the three
    // lists never overlap; each kernel puts at most one entry per string into a list, which keeps
    // m below NStr.
    int4* e = slot + 10 * n[L - 1] + 3 * (L - 1);
    e[0] = static_cast<int4>(a);
    e[1] = static_cast<int4>(b);
    e[2] = ph;
    ++n[L - 1];
  }
  const int4* get(int L, long m) const { return slot + 10 * m + 3 * (L - 1); }
};

}  // namespace

void just1e(int i, int j, int n, const StrSet& A, const StrSet& B, SmeBlk& Blk, int ITyp) {
  for (long I = 1; I <= A.NStr; ++I) {
    long J = 0;
    const int ph = excite(i, j, n, A, I, J, 0);
    if (!ph) continue;
    if (ITyp == 1) {
      for (long K = 1; K <= A.NStr; ++K) {
        const long f = p1(I, K), s = p1(J, K);
        real8 v = ph;
        // Worked case I = 2, J = 1, K = 1: f = p1(2,1) = 2 and s = p1(1,1) = 1 differ, so v = 2ph;
        // J equals K, so only one factor R applies, giving sqrt2 times ph.
        if (f != s) v *= 2.0;
        if (J != K) v *= R;
        if (I != K) v *= R;
        add(Blk, f, s, v, Msg1);
      }
    } else if (ITyp == 2) {
      for (long K = 1; K <= A.NStr; ++K) {
        if (K == J || K == I) continue;
        const long f = p2(I, K), s = p2(J, K);
        real8 v = ph * s2(J, K) * s2(I, K);
        if (f != s) v *= 2.0;
        add(Blk, f, s, v * R * R, Msg1);
      }
    } else {
      for (long b = 1; b <= B.NStr; ++b) {
        const long f = dd(I, b, B.NStr), s = dd(J, b, B.NStr);
        add(Blk, f, s, f == s ? 0.5 * ph : ph, Msg1);
      }
    }
  }
  // Only determinants have beta strings to excite.
  if (ITyp != 3) return;
  for (long b = 1; b <= B.NStr; ++b) {
    long b2 = 0;
    const int ph = excite(i, j, n, B, b, b2, 0);
    if (!ph) continue;
    for (long a = 1; a <= A.NStr; ++a) {
      const long f = dd(a, b, B.NStr), s = dd(a, b2, B.NStr);
      add(Blk, f, s, f == s ? 0.5 * ph : ph, Msg1);
    }
  }
}

void gencli(int i, int j, int k, int l, int4 ISgn, real8 Fac, int n, const StrSet& A, SmeBlk& Blk, int ITyp) {
  Lists L{A.Slot};
  // An odd ISgn adds the occupation term of E(i,i) for each string.
  const bool occ = ISgn % 2 != 0;
  for (long I = 1; I <= A.NStr; ++I) {
    long J1 = 0, J2 = 0, M = 0;
    const int pa = excite(i, j, n, A, I, J1, 0);
    const int pb = excite(k, l, n, A, I, J2, 1);
    const int p3 = occ ? excite(i, i, n, A, I, M, 0) : 0;
    // The lists keep (result, source, phase), so that the loop below can pair excitations of
    // different strings once all are known.
    if (pb) L.put(2, J2, I, pb);
    if (pa) L.put(1, J1, I, pa);
    if (!p3) continue;
    // The occupation term: the diagonal of E(i,i), M = I.
    for (long K = 1; K <= A.NStr; ++K) {
      real8 v = -Fac * p3;
      long f, s;
      if (ITyp == 1) {
        f = p1(I, K), s = p1(M, K);
      } else {
        if (K == M || K == I) continue;
        f = p2(I, K), s = p2(M, K);
        v *= s2(M, K) * s2(I, K);
      }
      if (M != K) v *= R;
      if (I != K) v *= R;
      add(Blk, f, s, v, Msg2);
    }
  }
  // Each E(i,j) image pairs with each E(k,l) image: pair (I1, J2) couples to (J1, I2), one
  // excitation on each string of the pair.
  for (long m1 = 0; m1 < L.n[0]; ++m1) {
    const int4* e1 = L.get(1, m1);
    const long J1 = e1[0], I1 = e1[1];
    const int pa = e1[2];
    for (long m2 = 0; m2 < L.n[1]; ++m2) {
      const int4* e2 = L.get(2, m2);
      const long J2 = e2[0], I2 = e2[1];
      const int pb = e2[2];
      real8 v = pa * Fac * pb;
      long f = 0, s = 0;
      bool skip = false;
      if (ITyp == 1) {
        f = p1(I1, J2), s = p1(J1, I2);
      } else if (J1 == I2 || I1 == J2) {
        skip = true;
      } else {
        f = p2(I1, J2), s = p2(J1, I2);
        v *= s2(J1, I2) * s2(I1, J2);
      }
      if (!skip) {
        if (J1 != I2) v *= R;
        if (I1 != J2) v *= R;
        add(Blk, f, s, v, Msg2);
      }
      if (I1 != I2) continue;
      // Both excitations from one string: E(i,j) E(l,k) within it.
      for (long K = 1; K <= A.NStr; ++K) {
        real8 w = pa * Fac * pb;
        if (ITyp == 1) {
          f = p1(J2, K), s = p1(J1, K);
        } else {
          if (K == J1 || K == J2) continue;
          f = p2(J2, K), s = p2(J1, K);
          w *= s2(J1, K) * s2(J2, K);
        }
        if (J1 != K) w *= R;
        if (J2 != K) w *= R;
        add(Blk, f, s, w, Msg2);
      }
    }
  }
}

void gensd(int i, int j, int k, int l, int4 ISgn, real8 Fac, int n, const StrSet& A, const StrSet& B, SmeBlk& Blk) {
  const bool occ = ISgn % 2 != 0;
  const long nb = B.NStr;
  Lists La{A.Slot}, Lb{B.Slot};
  for (long a = 1; a <= A.NStr; ++a) {
    long a1 = 0, a2 = 0, m = 0;
    const int pa = excite(i, j, n, A, a, a1, 0);
    const int pb = excite(k, l, n, A, a, a2, 1);
    const int p3 = occ ? excite(i, i, n, A, a, m, 0) : 0;
    // The occupation term is diagonal: every determinant with this alpha string gets -p3 times
    // Fac.
    if (p3)
      for (long b = 1; b <= nb; ++b) add(Blk, dd(a, b, nb), dd(a, b, nb), -p3 * Fac, Msg2);
    if (pa) La.put(1, a1, a, pa);
    if (pb) La.put(2, a2, a, pb);
    // List 3 keeps both images of one string, for the product of both generators on the same spin.
    if (pa && pb) La.put(3, a1, a2, pa * pb);
  }
  for (long b = 1; b <= nb; ++b) {
    long b1 = 0, b2 = 0, m = 0;
    const int pa = excite(i, j, n, B, b, b1, 0);
    const int pb = excite(k, l, n, B, b, b2, 1);
    const int p3 = occ ? excite(i, i, n, B, b, m, 0) : 0;
    if (p3)
      for (long a = 1; a <= A.NStr; ++a) add(Blk, dd(a, b, nb), dd(a, b, nb), -p3 * Fac, Msg2);
    if (pa) Lb.put(1, b1, b, pa);
    if (pb) Lb.put(2, b2, b, pb);
    if (pa && pb) Lb.put(3, b1, b2, pa * pb);
  }
  for (long m = 0; m < La.n[2]; ++m) {
    const int4* e = La.get(3, m);
    // Both excitations act on alpha, and every beta string stays.
    for (long b = 1; b <= nb; ++b) add(Blk, dd(e[0], b, nb), dd(e[1], b, nb), Fac * e[2], Msg2);
  }
  for (long m = 0; m < Lb.n[2]; ++m) {
    const int4* e = Lb.get(3, m);
    for (long a = 1; a <= A.NStr; ++a) add(Blk, dd(a, e[0], nb), dd(a, e[1], nb), Fac * e[2], Msg2);
  }
  // E(i,j) on alpha with E(k,l) on beta: the source alpha and beta result against the alpha result
  // and source beta.
  for (long m1 = 0; m1 < La.n[0]; ++m1) {
    const int4* ea = La.get(1, m1);
    for (long m2 = 0; m2 < Lb.n[1]; ++m2) {
      const int4* eb = Lb.get(2, m2);
      add(Blk, dd(ea[1], eb[0], nb), dd(ea[0], eb[1], nb), Fac * eb[2] * ea[2], Msg2);
    }
  }
  // E(i,j) on beta with E(k,l) on alpha, laid out the same way.
  for (long m1 = 0; m1 < Lb.n[0]; ++m1) {
    const int4* eb = Lb.get(1, m1);
    for (long m2 = 0; m2 < La.n[1]; ++m2) {
      const int4* ea = La.get(2, m2);
      add(Blk, dd(ea[1], eb[0], nb), dd(ea[0], eb[1], nb), Fac * ea[2] * eb[2], Msg2);
    }
  }
}

}  // namespace mrv
