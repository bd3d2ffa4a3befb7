/*
 * Serves the one-electron passes of the basis-density engine. pfl1e names the operators of each
 * pass. denbas checks the pass and the basis size against the d/f switches, then fills one packed
 * triangle per listed operator: S and T come from intst and V from intv.
 */
#include "util/ints/denbas.h"

#include <algorithm>
#include <string>
#include <vector>

#include "util/base/errend.h"
#include "util/basis/basisset.h"
#include "util/ints/intst.h"
#include "util/rwf/ilsw.h"

namespace mrv {

void pfl1e(int4, int4& NST, int4* IST, int4& NV, int4* IV) {
  // All 50 slots are zeroed, so entries past NST and NV read as 0; the shell-type argument does
  // not change the lists.
  std::fill(IST, IST + 50, 0);
  std::fill(IV, IV + 50, 0);
  NST = 2;
  IST[0] = OpOvl;
  IST[1] = OpKin;
  NV = 1;
  IV[0] = OpPot;
}

void denbas(int4 IOper, int4 NBasis, const real8* CXYZ, const real8* CQ, int4 NCen, real8* A, real8 Cutoff, int4 ISym,
            int4 NOpUse, int4, int4 NPfl, const int4* IPfl, bool Sparse) {
  if (Sparse) mrverr("denbas: sparse storage of the integrals is not provided.");
  if (ISym != 0 && NOpUse > 1) mrverr("denbas: one-electron integrals over symmetry operations are not provided.");
  if (IOper != 1 && IOper != 3) mrverr("denbas: operator " + std::to_string(IOper) + " is not a one-electron pass.");
  int4 purd = 0, purf = 0;
  ilsw(2, 2, purd);
  ilsw(2, 16, purf);
  const int4 n = nbasb(purd, purf);
  if (n != NBasis)
    mrverr("denbas: the basis set has " + std::to_string(n) +
           " functions with these d and f functions, but NBasis is " + std::to_string(NBasis) + ".");
  // Each output triangle is ntt words long; with NBasis 18, ntt = 171, so the k-th matrix starts
  // at A + 171k.
  const long ntt = static_cast<long>(NBasis) * (NBasis + 1) / 2;
  std::vector<real8> s, t;
  for (int4 k = 0; k < NPfl; ++k) {
    real8* out = A + k * ntt;
    switch (IPfl[k]) {
      case OpOvl:
      case OpKin:
        if (IOper != 1) mrverr("denbas: overlap or kinetic energy asked of the potential pass.");
        // intst yields S and T in one call, so both are made the first time either is asked for,
        // and the other reuses its result.
        if (s.empty()) {
          s.resize(ntt);
          t.resize(ntt);
          intst(purd, purf, s.data(), t.data());
        }
        std::copy(IPfl[k] == OpOvl ? s.begin() : t.begin(), IPfl[k] == OpOvl ? s.end() : t.end(), out);
        break;
      case OpPot:
        if (IOper != 3) mrverr("denbas: the potential asked of the overlap/kinetic pass.");
        intv(purd, purf, NCen, CQ, CXYZ, out, Cutoff);
        break;
      default:
        mrverr("denbas: unknown one-electron operator " + std::to_string(IPfl[k]) + " in the filter list.");
    }
  }
}

}  // namespace mrv
