// The stores of derivative terms into the electric-property record 619
// and the force constants 585 (savdp.h).
#include "util/rwf/savdp.h"

#include <cstdio>

#include "morvane/recnums.h"
#include "util/print/matout.h"
#include "util/rwf/bnpack.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

// 619 at its full length, so that every part of its layout can be read.
void need619(int4 NAt3) {
  // Grows the record only when it is shorter: for NAt3 = 9 it must hold 155 words, and a longer
  // record is left as it is.
  const wlen full = 20 + 15L * NAt3;
  if (itqry(IRwPrp) < full) conddf(IRwPrp, full);
}

// Sets flag value V in 619's header and writes the header back.
real8 setflag(int4 V) {
  real8 w = 0.0;
  fileio(2, -IRwPrp, 1, &w, 0);
  int4 flags = 0, second = 0;
  bnupak(&w, flags, second);
  // V is 1, 2 or 4, so the remainder test adds V only if its bit is clear: flags 5 with V 2 gives
  // 5 % 4 = 1, so flags becomes 7. The packed header is returned, not written, and each caller
  // writes it.
  if (flags % (2 * V) < V) flags += V;
  bnpack(flags, second, &w);
  return w;
}

// DipD and FC are the caller's work arrays and are left holding the updated records.
void savdp(int4 IOut, int4 IPrt, bool DoElec, bool DoNuc, int4 NAt3, int4 NC, const real8* A, real8* DipD,
           real8* FC, real8 Sign) {
  if (IPrt >= 1) {
    std::printf(" Integral derivative terms (NAt3,NC), DoElec=%c DoNuc=%c:\n", DoElec ? 'T' : 'F', DoNuc ? 'T' : 'F');
    outmat(IOut, 0, A, NAt3, NC, NAt3);
  }
  int4 k = 0;
  if (DoElec) {
    need619(NAt3);
    real8 w = setflag(2);
    fileio(1, -IRwPrp, 1, &w, 0);
    const wlen n = 3L * NAt3;
    // Dipole derivatives start at word 4, after the header word and the three dipole words that
    // putdip stores.
    fileio(2, -IRwPrp, n, DipD, 4);
    if (IPrt >= 2) outmts(IOut, "Dipole derivatives before:", DipD, 3, NAt3, 3);
    for (int4 i = 0; i < NAt3; ++i)
      for (int4 c = 0; c < 3; ++c) DipD[c + 3L * i] += A[c + long(NC) * i];
    fileio(1, -IRwPrp, n, DipD, 4);
    if (IPrt >= 1) outmts(IOut, "Dipole derivatives after:", DipD, 3, NAt3, 3);
    // When dipole terms were taken, k shifts the force-constant reads in A by three along its
    // second index.
    k = 3;
  }
  if (DoNuc) {
    const wlen nt = long(NAt3) * (NAt3 + 1) / 2;
    if (itqry(IRwFC) < nt) conddf(IRwFC, nt);
    fileio(2, -IRwFC, nt, FC, 0);
    if (IPrt >= 2) {
      std::printf(" Force constants before:\n");
      ltout(IOut, NAt3, FC);
    }
    // FC is a packed lower triangle, with (w, j) at w(w+1)/2 + j, so (2, 1) is at 4. Each element
    // gains Sign times the mean of the two mirrored A entries.
    for (int4 w = 0; w < NAt3; ++w)
      for (int4 j = 0; j <= w; ++j)
        FC[long(w) * (w + 1) / 2 + j] += Sign * 0.5 * (A[j + long(NC) * (w + k)] + A[w + long(NC) * (j + k)]);
    fileio(1, -IRwFC, nt, FC, 0);
    if (IPrt >= 1) {
      std::printf(" Force constants after:\n");
      ltout(IOut, NAt3, FC);
    }
  }
}

}  // namespace

void savdp1(int4 IOut, int4 IPrt, bool DoElec, bool DoNuc, int4 NAt3, int4 NC, const real8* A, real8* DipD,
            real8* FC) {
  savdp(IOut, IPrt, DoElec, DoNuc, NAt3, NC, A, DipD, FC, -1.0);
}

void savdpi(int4 IOut, int4 IPrt, bool DoElec, bool DoNuc, int4 NAt3, int4 NC, const real8* A, real8* DipD,
            real8* FC) {
  savdp(IOut, IPrt, DoElec, DoNuc, NAt3, NC, A, DipD, FC, 1.0);
}

void addpol(int4 NAt3, const real8* Pol) {
  need619(NAt3);
  real8 w = setflag(4);
  fileio(1, -IRwPrp, 1, &w, 0);
  real8 p[6];
  // The polarizabilities follow the dipole derivatives: for NAt3 = 9 they take words 31 to 36.
  const wlen at = 3L * NAt3 + 4;
  fileio(2, -IRwPrp, 6, p, at);
  for (int k = 0; k < 6; ++k) p[k] += Pol[k];
  std::printf(" Incrementing Polarizabilities\n");
  fileio(1, -IRwPrp, 6, p, at);
}

void putdip(int4 NAt3, const real8* D) {
  need619(NAt3);
  real8 w[4] = {setflag(1), D[0], D[1], D[2]};
  fileio(1, -IRwPrp, 4, w, 0);
}

}  // namespace mrv
