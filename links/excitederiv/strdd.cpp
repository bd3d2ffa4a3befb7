/*
 * Folds one degree matrix M into up to three accumulator records, each read from offset 0, printed
 * at IPrt >= 2, updated from M and written back at offset 0. The sections run in a fixed order:
 * polarizability, then dipole derivatives, then force constants. Each earlier section that runs
 * moves the row offset (kpol) or column offset (kdd) that later sections read from M. Buf is
 * reused by the polarizability and force-constant sections.
 */
#include "strdd.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "exdio.h"
#include "morvane/recnums.h"
#include "util/print/matout.h"

namespace mrv {

using namespace exd;

void savpdf(int4 IOut, int4 IPrt, bool DoPolr, bool DoDD, bool DoNuc, int4 NAt3, int4 NC, int4 NCol, real8* M,
            real8* DDBuf, real8* Buf, int IFM, int IFFC, int IFPol, int IFDD) {
  const long lm = long(NC) * NCol;
  if (IFM != 0) {
    rpos(IFM, 0);
    rd(IFM, lm, M);
  }
  if (IPrt >= 1) {
    std::printf(" Integral derivative terms (NC,NC), DoPolr=%c DoDD=%c DoNuc=%c:\n", DoPolr ? 'T' : 'F',
                DoDD ? 'T' : 'F', DoNuc ? 'T' : 'F');
    outmat(IOut, 0, M, NC, NCol, NC);
  }
  // M is column-major, so element (i,j) sits at i + NC*j; with NC = 9, m(4,1) reads M[13].
  const auto m = [&](long i, long j) { return M[i + long(NC) * j]; };  // 0-based
  int4 kpol = 0, kdd = 0;
  if (DoPolr) {
    rpos(IFPol, 0);
    rd(IFPol, 6, Buf);
    if (IPrt >= 2) ltouts(IOut, "Previous contribution to the Polarizability:", 0, 3, Buf, 0);
    // The lower triangle is packed by rows, so (i,j) with j <= i sits at i(i+1)/2 + j; for example
    // (2,1) lands at 4. Subtracting both orders halved stores the symmetric part of M's leading
    // 3x3 block.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j <= i; ++j) Buf[i * (i + 1) / 2 + j] -= 0.5 * (m(i, j) + m(j, i));
    if (IPrt >= 1) ltouts(IOut, "Incremented contribution to the Polarizability:", 0, 3, Buf, 0);
    wpos(IFPol, 0);
    wr(IFPol, 6, Buf);
    kpol = 3;
  }
  if (DoDD) {
    const long n = 3L * NAt3;
    rpos(IFDD, 0);
    rd(IFDD, n, DDBuf);
    if (IPrt >= 2) outmts(IOut, "Previous contribution to the Dipole Derivatives:", DDBuf, 3, NAt3, 3);
    for (int4 i = 0; i < NAt3; ++i)
      for (int c = 0; c < 3; ++c) DDBuf[c + 3L * i] -= m(kpol + i, c);
    wpos(IFDD, 0);
    wr(IFDD, n, DDBuf);
    if (IPrt >= 1) outmts(IOut, "Incremented contribution to the Dipole Derivatives:", DDBuf, 3, NAt3, 3);
    kdd = 3;
  }
  if (DoNuc) {
    const long nt = long(NAt3) * (NAt3 + 1) / 2;
    rpos(IFFC, 0);
    rd(IFFC, nt, Buf);
    if (IPrt >= 2) ltouts(IOut, "Previous contribution to the force constants:", 0, NAt3, Buf, 0);
    for (int4 i = 0; i < NAt3; ++i)
      for (int4 j = 0; j <= i; ++j) Buf[long(i) * (i + 1) / 2 + j] += 0.5 * (m(kpol + j, kdd + i) + m(kpol + i, kdd + j));
    wpos(IFFC, 0);
    wr(IFFC, nt, Buf);
    if (IPrt >= 1) ltouts(IOut, "Incremented contribution to the force constants:", 0, NAt3, Buf, 0);
  }
}

}  // namespace mrv
