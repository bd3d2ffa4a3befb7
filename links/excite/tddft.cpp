/*
 * Builds the Kohn-Sham reference that the TDDFT products need, then adds the exchange-correlation
 * kernel's part to those products. tdxcset moves the window's orbitals to Cartesian components and
 * forms the ground-state densities of every occupied orbital. tdxcax takes a batch of trial
 * vectors and forms their symmetrised transition densities. It then runs one CalDFx quadrature for
 * the whole batch and projects each response back onto the occupied-virtual blocks. The TDXC that
 * tdxcset returns must exist before any tdxcax call, and it holds everything tdxcax reads apart
 * from the molecule.
 */
#include "tddft.h"

#include <vector>

#include "cisax.h"
#include "morvane/records.h"
#include "util/base/errend.h"
#include "util/base/prfrm.h"
#include "util/basis/basisset.h"
#include "util/basis/p2cart.h"
#include "util/grid/molgrd.h"
#include "util/linalg/linalg.h"

namespace mrv {

TDXC tdxcset(const XCFun& F, int4 Grid, int4 IPurD, int4 IPurF, const CISOrb& O, int4 NAE, int4 NBE,
             const real8* CA, const real8* CB) {
  // The check comes first, so no Cartesian arrays are built for a functional whose kernel cannot
  // be evaluated.
  if (!xchasfxc(F))
    mrverr("The functional " + F.Name + " has no exchange-correlation kernel in libxc; its excited states cannot "
           "be formed.");
  TDXC t;
  t.F = F;
  t.Grid = Grid;
  t.NB6 = getnb6();
  t.NE = NAE + NBE;
  const long nb6 = t.NB6, n = O.N;
  const int4 norba = O.NOccA + O.NVirA, norbb = O.NOccB + O.NVirB;
  t.CA6.resize(nb6 * norba);
  t.CB6.resize(nb6 * norbb);
  v2cart(IPurD, IPurF, norba, O.CA, n, t.CA6.data());
  v2cart(IPurD, IPurF, norbb, O.CB, n, t.CB6.data());
  // The densities of all occupied orbitals, the window's frozen core too.
  for (int s = 0; s < 2; ++s) {
    const int4 nocc = s == 0 ? NAE : NBE;
    // c6 is sized for at least one column so that its data pointer is usable when the spin has no
    // occupied orbitals; p then stays all zero.
    std::vector<real8> c6(nb6 * std::max(nocc, 1));
    if (nocc > 0) v2cart(IPurD, IPurF, nocc, s == 0 ? CA : CB, n, c6.data());
    std::vector<real8>& p = s == 0 ? t.Pa : t.Pb;
    p.assign(nb6 * nb6, 0.0);
    // P = C C^T over the occupied Cartesian columns; for example, nocc 5 and nb6 20 give a 20 x 20
    // sum of five outer products.
    if (nocc > 0) gemm('N', 'T', nb6, nb6, nocc, 1.0, c6.data(), nb6, c6.data(), nb6, 0.0, p.data(), nb6);
  }
  return t;
}

void tdxcax(const TDXC& T, const CISOrb& O, int NVec, const real8* X, real8 Fac, real8* AX, real8* W, long MDV) {
  if (NVec <= 0) return;
  const long nb6 = T.NB6, nsq = nb6 * nb6, nova = long(O.NOccA) * O.NVirA, novb = long(O.NOccB) * O.NVirB;
  const long nov = nova + novb;
  // da and db hold NVec square densities each, with vector v at offset v*nsq; g is sized for the
  // larger spin's block so that both spins can reuse it.
  std::vector<real8> da(NVec * nsq), db(NVec * nsq), d(nsq), g(std::max(nova, novb));
  for (int v = 0; v < NVec; ++v)
    for (int s = 0; s < 2; ++s) {
      const bool a = s == 0;
      real8* out = (a ? da.data() : db.data()) + v * nsq;
      // Each vector in X is its alpha block followed by its beta block, so the beta part starts
      // nova words after the alpha part.
      CISXAO(T.NB6, a ? O.NOccA : O.NOccB, a ? O.NVirA : O.NVirB, a ? T.CA6.data() : T.CB6.data(),
             X + v * nov + (a ? 0 : nova), d.data());
      // The density phi_mu phi_nu D(mu,nu) depends on the symmetric part alone.
      for (long i = 0; i < nb6; ++i)
        for (long j = 0; j < nb6; ++j) out[j * nb6 + i] = 0.5 * (d[j * nb6 + i] + d[i * nb6 + j]);
    }
  CalDOpt o;
  // Without a shared work area the options keep their defaults.
  if (W != nullptr) {
    o.NProc = shmproc(W);
    o.X = W;
    o.MDV = MDV;
  }
  const std::vector<int4> ian = grdian(Mol.NAtoms, Mol.IAn, Mol.IAtTyp);
  const DFTRes r = CalDFx(T.F, T.Grid, Mol.NAtoms, ian.data(), &Mol.C[0][0], T.NB6, T.Pa.data(), T.Pb.data(), NVec,
                          da.data(), db.data(), T.NE, o);
  for (int v = 0; v < NVec; ++v)
    for (int s = 0; s < 2; ++s) {
      const bool a = s == 0;
      const int4 nocc = a ? O.NOccA : O.NOccB, nvir = a ? O.NVirA : O.NVirB;
      RdOVBk(T.NB6, nocc, nvir, a ? T.CA6.data() : T.CB6.data(), (a ? r.Va : r.Vb).data() + v * nsq, g.data());
      real8* y = AX + v * nov + (a ? 0 : nova);
      // The result is added, not stored, so AX may already hold the other parts of the products.
      for (long p = 0; p < long(nocc) * nvir; ++p) y[p] += Fac * g[p];
    }
}

}  // namespace mrv
