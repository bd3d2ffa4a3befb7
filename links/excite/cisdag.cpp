#include "cisdag.h"

#include <algorithm>

#include "morvane/recnums.h"
#include "util/base/errend.h"
#include "util/base/tstcor.h"
#include "util/rwf/rwfile.h"

namespace mrv {

void FilEAI(int4 NFrzO, int4 NFrzV, int4 NOcc, int4 NVir, const real8* E, real8* D) {
  const long nv = NVir;
  std::fill(D, D + long(NOcc) * nv, DagOff);
  for (long i = NFrzO; i < NOcc; ++i)
    for (long a = 0; a < nv - NFrzV; ++a) D[i * nv + a] = E[NOcc + a] - E[i];
}

void CISEAI(int4 NAABB, int4 NAB, int4 NBA, int4 NFrzO, int4 NFrzV, int4 NOccA, int4 NOccB, int4 NVirA, int4 NVirB,
            int FAABB, int FAB, int FBA, real8* W, long LenW) {
  const long norba = NOccA + NVirA, nova = long(NOccA) * NVirA, novb = long(NOccB) * NVirB;
  const long noavb = long(NOccA) * NVirB, nobva = long(NOccB) * NVirA;
  // The energies (2 NOrbA words), a block's energy list (at most NOccA +
  // NVirB words, NAE >= NBE), then the diagonal.
  const long d0 = 2 * norba + NOccA + NVirB;
  tstcor(d0 + std::max({nova + novb, noavb, nobva}), LenW, "CISEAI");
  real8* e = W;
  xread(IRwOrbE, e, 2 * norba);
  real8* eb = e + norba;
  real8* list = W + 2 * norba;
  real8* d = W + d0;
  if (NAABB != 0) {
    FilEAI(NFrzO, NFrzV, NOccA, NVirA, e, d);
    FilEAI(NFrzO, NFrzV, NOccB, NVirB, eb, d + nova);
    conddf(FAABB, nova + novb);
    fileio(1, -FAABB, wlen(nova + novb), d, 0);
  }
  if (NAB != 0 && noavb > 0) {
    std::copy(e, e + NOccA, list);
    std::copy(eb + NOccB, eb + NOccB + NVirB, list + NOccA);
    FilEAI(NFrzO, NFrzV, NOccA, NVirB, list, d);
    conddf(FAB, noavb);
    fileio(1, -FAB, wlen(noavb), d, 0);
  }
  if (NBA != 0 && nobva > 0) {
    std::copy(eb, eb + NOccB, list);
    std::copy(e + NOccA, e + NOccA + NVirA, list + NOccB);
    FilEAI(NFrzO, NFrzV, NOccB, NVirA, list, d);
    conddf(FBA, nobva);
    fileio(1, -FBA, wlen(nobva), d, 0);
  }
}

void GetDag(long N, int IFileM, int IFileD, real8* V, long LenV) {
  const long l = N > 0 ? LenV / N : 0;
  if (l >= N) {
    fileio(2, -IFileM, wlen(N * N), V, 0);
    for (long i = 1; i < N; ++i) V[i] = V[i * N + i];
  } else if (l >= 2) {
    for (long i = 0; i < N; ++i) {
      fileio(2, -IFileM, wlen(N), V + N, i * N);
      V[i] = V[N + i];
    }
  } else if (l == 1) {
    for (long i = 0; i < N; ++i) fileio(2, -IFileM, wlen(1), V + i, i * N + i);
  } else {
    if (IFileD <= 0 || LenV <= 0) mrverr("No room in GetDag.");
    conddf(IFileD, std::max<wlen>(itqry(IFileD), N));
    for (long i = 0; i < N; ++i) {
      fileio(2, -IFileM, wlen(1), V, i * N + i);
      fileio(1, -IFileD, wlen(1), V, i);
    }
    return;
  }
  if (IFileD > 0) fileio(1, -IFileD, wlen(N), V, 0);
}

}  // namespace mrv
