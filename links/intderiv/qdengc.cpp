// The separable part of a GVB-CAS quartet block (QDenGC), and the GVB data
// of the Rys passes: the count of open-shell orbitals (ocount) and the
// closed-shell density with the open shells' coupling coefficients (newfjk).
#include <algorithm>
#include <vector>

#include "canloop.h"
#include "intderiv.h"

namespace mrv {

void QDenGC(RysCom& R, const int (&S)[4], const real8* G3, real8* DQ, const real8* G1, const real8* G2) {
  // S = G1 + G2 + G3 and G1, element by element.
  auto sm = [&](long p) { return G1[p - 1] + G2[p - 1] + G3[p - 1]; };
  auto g1 = [&](long p) { return G1[p - 1]; };
  canloop(R, S, [&](long, long, long, long, long ij, long kl, long ik, long jk, long jl, long il, real8 f, long n) {
    const real8 t = sm(ij) * sm(kl) - g1(ij) * g1(kl) -
                    0.25 * ((sm(ik) * sm(jl) - g1(ik) * g1(jl)) + (sm(il) * sm(jk) - g1(il) * g1(jk)));
    DQ[n] = f * (t + DQ[n]);
  });
}

int ocount(int NGOrb, const int* IOrb) {
  return static_cast<int>(std::count_if(IOrb, IOrb + NGOrb, [](int s) { return s > 1; }));
}

void newfjk(int NGOrb, int NGShl, int NB6, int NBasis, int NOpen, int IPr, const int* IOrb, const real8* F,
            const real8* AJ, const real8* AK, real8* CGVB, real8* Dens, real8* FOpen, real8* AOpen, real8* BOpen) {
  // The open-shell orbitals first, in their order, then the closed ones.
  std::vector<int> ord, shl;
  for (int pass = 0; pass < 2; ++pass)
    for (int k = 0; k < NGOrb; ++k)
      if ((IOrb[k] > 1) == (pass == 0)) ord.push_back(k);
  std::vector<real8> c(CGVB, CGVB + static_cast<long>(NB6) * NGOrb);
  for (int m = 0; m < NGOrb; ++m)
    std::copy(c.begin() + static_cast<long>(NB6) * ord[m], c.begin() + static_cast<long>(NB6) * (ord[m] + 1),
              CGVB + static_cast<long>(NB6) * m);
  // The closed-shell density, sum of C C^T over the closed orbitals.
  std::fill(Dens, Dens + static_cast<long>(NBasis) * (NBasis + 1) / 2, 0.0);
  for (int m = NOpen; m < NGOrb; ++m) {
    const real8* x = CGVB + static_cast<long>(NB6) * m;
    for (long p = 0, e = 0; p < NBasis; ++p)
      for (long q = 0; q <= p; ++q, ++e) Dens[e] += x[p] * x[q];
  }
  // The couplings of the open orbitals from those of their shells.
  std::fill(FOpen, FOpen + IPr, 0.0);
  std::fill(AOpen, AOpen + static_cast<long>(IPr) * IPr, 0.0);
  std::fill(BOpen, BOpen + static_cast<long>(IPr) * IPr, 0.0);
  for (int p = 0; p < NOpen; ++p) {
    const int sp = IOrb[ord[p]] - 1;
    FOpen[p] = F[sp];
    for (int q = 0; q < NOpen; ++q) {
      const int sq = IOrb[ord[q]] - 1;
      AOpen[p + IPr * q] = AJ[sp + NGShl * sq];
      BOpen[p + IPr * q] = AK[sp + NGShl * sq];
    }
  }
}

}  // namespace mrv
