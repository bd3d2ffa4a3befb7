/*
 * Adds orbital-energy-weighted density blocks into the matching W blocks, and folds W blocks into
 * a packed triangle over all orbitals, both streamed in batches of degrees. edpass splits X into a
 * W half and a D half, reads a batch into each, applies the kernel and rewrites W in place. SFXpq
 * reads triangles into the first half and the three W blocks behind MDV/2.
 */
#include "ewdb.h"

#include <algorithm>

#include "exdio.h"

namespace mrv {

using namespace exd;

void WEDTri(long N, int4 n, long nt, const real8* E, real8* W, const real8* D) {
  const long n2 = long(n) * n;
  for (long d = 0; d < N; ++d)
    for (int4 j = 0; j < n; ++j)
      for (int4 k = 0; k <= j; ++k)
        W[d * nt + long(j) * (j + 1) / 2 + k] += (E[j] + E[k]) * 0.5 * D[d * n2 + j + long(n) * k];
}

void WEDVO(long N, int4 NOcc, int4 NVir, const real8* E, real8* W, const real8* D) {
  const long ov = long(NOcc) * NVir;
  for (long d = 0; d < N; ++d)
    for (int4 i = 0; i < NOcc; ++i)
      for (int4 a = 0; a < NVir; ++a) W[d * ov + a + long(NVir) * i] += E[i] * 0.5 * D[d * ov + a + long(NVir) * i];
}

namespace {

// One block kind of W0xEDx: W blocks of lw words with D blocks of ld.
template <class K>
void edpass(int IFD, int IFW, long lw, long ld, int4 NDOF, real8* X, long MDV, K Kernel) {
  const long half = MDV / 2;
  // Each half must hold a batch of the larger block, because W sits at X and D at X + half.
  const long nblk = exd::nbatch(half, std::max(lw, ld), NDOF, "No memory in W0xEDx: one degree's blocks do not fit.");
  rpos(IFD, 0);
  rpos(IFW, 0);
  wpos(IFW, 0);
  for (long done = 0; done < NDOF;) {
    const long n = std::min<long>(nblk, NDOF - done);
    rd(IFD, n * ld, X + half);
    rd(IFW, n * lw, X);
    Kernel(n, X, X + half);
    wr(IFW, n * lw, X);
    done += n;
  }
}

}  // namespace

void W0xEDx(const real8* E, int4 NDOF, int4 NOcc, int4 NVir, long NOccT, long NVirT, int IFDIJ, int IFDAB, int IFDVO,
            int IFWIJ, int IFWAB, int IFWVO, real8* X, long MDV) {
  if (NOcc > 0)
    edpass(IFDIJ, IFWIJ, NOccT, long(NOcc) * NOcc, NDOF, X, MDV,
           [&](long n, real8* w, const real8* d) { WEDTri(n, NOcc, NOccT, E, w, d); });
  if (NVir > 0)
    edpass(IFDAB, IFWAB, NVirT, long(NVir) * NVir, NDOF, X, MDV,
           [&](long n, real8* w, const real8* d) { WEDTri(n, NVir, NVirT, E + NOcc, w, d); });
  // IFDVO zero skips the virtual-occupied pass.
  if (IFDVO != 0 && long(NOcc) * NVir > 0)
    edpass(IFDVO, IFWVO, long(NOcc) * NVir, long(NOcc) * NVir, NDOF, X, MDV,
           [&](long n, real8* w, const real8* d) { WEDVO(n, NOcc, NVir, E, w, d); });
}

void SFXpq(int IFWIJ, int IFWVO, int IFWAB, int IFPQ, int4 NOcc, int4 NVir, int4 NDOF, real8 S, real8* X, long MDV) {
  const long no = NOcc, nv = NVir, nmo = no + nv;
  const long nt = nmo * (nmo + 1) / 2, not_ = no * (no + 1) / 2, nvt = nv * (nv + 1) / 2, ov = no * nv;
  const long half = MDV / 2;
  // The inputs of a batch lie behind X(half): per degree NOccT + OV + NVirT words.
  const long nblk = std::min(exd::nbatch(half, nt, NDOF, "No memory in SFXpq: one degree's triangle does not fit."),
                             exd::nbatch(MDV - half, not_ + ov + nvt, NDOF,
                                         "No memory in SFXpq: one degree's blocks do not fit."));
  if (no > 0) rpos(IFWIJ, 0);
  if (ov > 0) rpos(IFWVO, 0);
  if (nv > 0) rpos(IFWAB, 0);
  rpos(IFPQ, 0);
  wpos(IFPQ, 0);
  for (long done = 0; done < NDOF;) {
    const long n = std::min<long>(nblk, NDOF - done);
    real8* pq = X;
    real8* wij = X + half;
    real8* wvo = wij + n * not_;
    real8* wab = wvo + n * ov;
    rd(IFPQ, n * nt, pq);
    if (no > 0) rd(IFWIJ, n * not_, wij);
    if (ov > 0) rd(IFWVO, n * ov, wvo);
    if (nv > 0) rd(IFWAB, n * nvt, wab);
    for (long d = 0; d < n; ++d) {
      real8* t = pq + d * nt;
      // Occupied rows come first in the packed triangle, so its first NOccT words are the occupied
      // triangle; only these words are scaled by S.
      for (long k = 0; k < not_; ++k) t[k] = S * (t[k] + wij[d * not_ + k]);
      for (long a = 0; a < nv; ++a) {
        // The row of MO no+a starts at (no+a)(no+a+1)/2, with the no occupied columns first and
        // then virtual b <= a; with no 2 and a 1, these are words 6 and 7, then 8 and 9.
        real8* row = t + (no + a) * (no + a + 1) / 2;
        for (long i = 0; i < no; ++i) row[i] += wvo[d * ov + a + nv * i];
        for (long b = 0; b <= a; ++b) row[no + b] += wab[d * nvt + a * (a + 1) / 2 + b];
      }
    }
    wr(IFPQ, n * nt, pq);
    done += n;
  }
}

}  // namespace mrv
