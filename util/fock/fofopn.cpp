#include "util/fock/fofopn.h"

#include <algorithm>
#include <cstdio>

#include "util/base/errend.h"
#include "util/fock/fofmem.h"
#include "util/intfile/intfile.h"

namespace mrv {

void FoFOpn(int IOut, int4 N, IBFRec& Ibf, real8* D1, real8* D2, real8* G1, real8* G2, int4* Buf, int4 ISymM,
            int4& IRMode, int4 ISupM, const real8* S1, const real8* S2) {
  (void)IOut;
  const long ntt = long(N) * (N + 1) / 2;
  std::fill(G1, G1 + ntt, 0.0);
  std::fill(G2, G2 + ntt, 0.0);
  if (Ibf(1) == 0 && Ibf(30) != 0 && ISymM == 2) {
    std::printf(" FoFOpn cannot symmetrize two-electron integrals\n except for unsorted raffenetti integrals.\n");
    lnk1e();
  }
  if (Ibf(30) != 0) mrverr("Two-electron integral symmetry is not available in this build.");
  if (ISupM == 3 || ISupM == 4) {
    // The in-memory forms are Raffenetti forms whatever the file's format.
    const int form = ISupM == 4 ? 2 : -2;
    rafcmb(ntt, D1, D2, N);
    supmv(form, ntt, S1, 1.0, D1, G1);
    supmv(form, ntt, S2, 1.0, D2, G2);
    rafrec(ntt, G1, G2);
    return;
  }
  const bool raf = Ibf(1) > 0;
  if (raf) rafcmb(ntt, D1, D2, N);
  i2fock(Ibf, Buf, IRMode, N, D1, D2, G1, G2);
  if (raf) rafrec(ntt, G1, G2);
}

}  // namespace mrv
