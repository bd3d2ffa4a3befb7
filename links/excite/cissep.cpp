#include "cissep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "lassw.h"
#include "util/base/errend.h"
#include "util/base/tstcor.h"
#include "util/bucket/bucket.h"
#include "util/print/fmtnum.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

// Position (from 0) of the largest magnitude among the N values of A, the
// first one on a tie.
long armax(const real8* A, long N) {
  long p = 0;
  for (long k = 1; k < N; ++k)
    if (std::abs(A[k]) > std::abs(A[p])) p = k;
  return p;
}

// The beta half made the alpha half (Sym) or its negative.
void setbeta(real8* V, long Half, bool Sym) {
  for (long k = 0; k < Half; ++k) V[Half + k] = Sym ? V[k] : -V[k];
}

}  // namespace

void FixSSV(int, real8 Thr, long L, long NVec, int IFile, real8* V, long LV) {
  tstcor(L, LV, "FixSSV");
  const long half = L / 2;
  for (long k = 1; k <= NVec; ++k) {
    const wlen pos = (k - 1) * L;
    fileio(2, -IFile, wlen(L), V, pos);
    ipopvc(L, V, Thr, V);
    const long pa = armax(V, half), pb = armax(V + half, half);
    const long p = std::abs(V[pa]) >= std::abs(V[half + pb]) ? pa : pb;
    const real8 a = V[p], b = V[half + p];
    const real8 s = std::abs(a + b), d = std::abs(a - b);
    const bool sym = ((s > d || (s == d && k % 2 == 1)) && s >= Thr) || d < Thr;
    if (a == 0.0 && b == 0.0)
      std::fill(V, V + L, 0.0);
    else
      setbeta(V, half, sym);
    fileio(1, -IFile, wlen(L), V, pos);
  }
}

void sortss(int, real8 Thr, int4 NOcc, int4 NVir, int IFile, long Offset, long NVec, long& Target, long& NSing,
            long& NSing2, long& NTrip, real8* V, long LV) {
  const long nova = long(NOcc) * NVir, L = 2 * nova;
  tstcor(L, LV, "sortss");
  NSing = NTrip = 0;
  if (NVec <= 0) {
    NSing2 = 0;
    Target = 0;
    return;
  }
  ScrFile sing(NVec * L), trip(NVec * L);
  bool tsing = false;
  long tpos = 0;
  for (long i = 1; i <= NVec; ++i) {
    fileio(2, -IFile, wlen(L), V, (Offset + i - 1) * L);
    const long p = armax(V, nova);
    const real8 a = V[p], b = V[nova + p];
    const real8 sdiff = std::abs(a - b), tdiff = std::abs(a + b);
    bool issing;
    if (sdiff < Thr) {
      issing = true;
    } else if (tdiff < Thr) {
      issing = false;
    } else {
      issing = tdiff > sdiff || (tdiff == sdiff && i % 2 == 1);
      std::fputs(fmt("(' Vector',I4,' SDiff=',D8.2,' TDiff=',D8.2,' assumed to be ',A,'.')",
                     {i, sdiff, tdiff, issing ? "singlet" : "triplet"})
                     .c_str(),
                 stdout);
    }
    setbeta(V, nova, issing);
    long& n = issing ? NSing : NTrip;
    fileio(1, -(issing ? sing : trip).num(), wlen(L), V, n * L);
    ++n;
    if (i == Target) {
      tsing = issing;
      tpos = n;
    }
  }
  for (long k = 0; k < NSing; ++k) {
    fileio(2, -sing.num(), wlen(L), V, k * L);
    fileio(1, -IFile, wlen(L), V, (Offset + k) * L);
  }
  for (long k = 0; k < NTrip; ++k) {
    fileio(2, -trip.num(), wlen(L), V, k * L);
    fileio(1, -IFile, wlen(L), V, (Offset + NSing + k) * L);
  }
  NSing2 = NSing;
  Target = tsing ? tpos : NSing + tpos;
}

void DivMsk(int, long NIn, long NOut, int IVec, real8 Thr, int4 NOcc, int4 NVir, long LSub, int ICoef, real8* V,
            long LV, real8* Eig) {
  const long L = 2 * long(NOcc) * NVir;
  tstcor(L + LSub, LV, "DivMsk");
  real8* c = V + L;
  long nsing = 0, ntrip = 0, nunk = 0, kept = 0;
  for (long k = 0; k < NIn && nsing + ntrip + nunk < NOut; ++k) {
    fileio(2, -IVec, wlen(L), V, k * L);
    fileio(2, -ICoef, wlen(LSub), c, k * LSub);
    int4 io = 0, iv = 0, kind = SpinNone;
    LASSW(6, Thr, 1, io, iv, kind, NOcc, NVir, V);
    if (kind == SpinSing || kind == SpinTrip) {
      long& n = kind == SpinSing ? nsing : ntrip;
      if (n >= (NOut - nunk + 1) / 2) continue;
      ++n;
    } else {
      ++nunk;
    }
    fileio(1, -IVec, wlen(L), V, kept * L);
    fileio(1, -ICoef, wlen(LSub), c, kept * LSub);
    if (Eig != nullptr) Eig[kept] = Eig[k];
    ++kept;
  }
  if (nsing + ntrip + nunk != NOut) {
    std::fputs(fmt("(' DivMsk: NUnk=',I4,' NSing=',I4,' NTrip=',I4,' NNew=',I4,'.')", {nunk, nsing, ntrip, NOut})
                   .c_str(),
               stdout);
    lnk1e();
  }
}

}  // namespace mrv
