#include "scfpol.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bacdrv.h"
#include "exdopt.h"
#include "exdprt.h"
#include "morvane/iops/l1014.h"
#include "morvane/recnums.h"
#include "secphase.h"
#include "util/base/errend.h"
#include "util/base/tstcor.h"
#include "util/fock/jkfill.h"
#include "util/fock/rfmem.h"
#include "util/linalg/linalg.h"
#include "util/print/tstamp.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/rdneed.h"
#include "util/rwf/savdp.h"
#include "util/scf/cmodrv.h"
#include "util/scf/trden.h"

namespace mrv {

namespace {

// Words of the working memory kept free beside the integrals in memory
// (the service's processes, the traces after the solver).
constexpr long PolReserve = 1L << 24;

}  // namespace

void scfpol(real8* X, long MDV) {
  const ExdOpt o = exdopt(IOp);
  std::printf(" Doing the SCF polarizability.\n");
  if (!o.DoFld || o.DoNuc)
    mrverr(
        "Link 1014 computes the field derivatives of the SCF alone (IOp(13) = 10, Polar), not its nuclear "
        "ones (IOp(13)=" +
        std::to_string(IOp(l1014::Degrees)) + ").");
  int4 iu = 0;
  ilsw(2, 1, iu);
  // The response equations of cmodrv are those of one closed-shell set or
  // of two unrestricted sets; a restricted open shell has neither form.
  if (iu != 0 && iu != 1) mrverr("Link 1014 takes an RHF or UHF reference.");
  if (iu == 0 && Mol.NAE != Mol.NBE)
    mrverr(
        "The polarizability of a restricted open-shell (ROHF) wavefunction is not computed in this build: "
        "that of UHF is (UHF Polar).");
  const int4 nb = Mol.NBasis;
  const long ntt = long(nb) * (nb + 1) / 2;

  CmoArgs a;
  a.IPrint = o.IPrint;
  a.IUnres = iu;
  a.IOrbTp = o.IOrbTp;
  a.NFld = 3;
  a.NAE = Mol.NAE, a.NBE = Mol.NBE, a.NBasis = nb, a.NBsUse = Mol.NBsUse;
  a.Conv = 1.0e-9;
  ilsw(2, 2, a.Jk.IPurD);
  ilsw(2, 16, a.Jk.IPurF);
  a.Jk.X = X;
  a.Jk.MDV = MDV;
  // The products of the response equations from the integrals held in
  // memory, filled once, where they fit beside what the link needs after
  // them and unless the direct build is asked for (IOp(20) units digit
  // 2): a closed shell's products, 2 (2J - K) of each symmetric density,
  // are R1's alone; the unrestricted ones, J of both spins and K of each
  // apart, R1's and R2's (docs/excitederiv.md, "Polarizability of the SCF").
  const int nform = iu == 0 ? 1 : 2;
  const long held = o.ForceDir ? 0 : jkfill(a.Jk, nform, X, MDV, std::max(PolReserve, 16 + 4 * ntt));
  if (held > 0)
    prforms(nform, held);
  else
    prnoforms(o.ForceDir ? NoForms::Asked : NoForms::Fit, nform, jkfneed(a.Jk, nform),
              std::max(PolReserve, 16 + 4 * ntt), MDV);
  const CpRes res = cmodrv(a);
  if (held > 0) rfmend(true);
  tstamp(1, "After the response equations");
  std::printf(" Response equations of the 3 field components: converged in %d iterations, largest residual %.2E"
              " (wanted %.2E).\n",
              res.NIt, res.Resid, a.Conv);

  // alpha_kl = -d tr(P r_k)/dF_l over the density derivatives of 592 (a
  // closed shell's total, or alpha then beta), the dipole matrices beside
  // them in the work area.
  tstcor(16 + 4 * ntt, MDV, "CisSec");
  real8 pol[9] = {};
  PolTrc(iu, IRwDip, IRwDPx, 3, nb, ntt, (MDV - 16) / ntt, pol, X + 16);
  // The symmetric part (the two orders differ by the response's residual).
  fcsym(3, pol);
  real8 p6[6];
  linear(pol, p6, 3, 3);
  addpol(3 * Mol.NAtoms, p6);
  const std::vector<real8> pt = rdneed(IRwPT, ntt, "Link 1014", "total density of the SCF");
  stodip(nb, pt.data(), o.IPrint, "ground state");
  prpol("ground state", 3 * Mol.NAtoms);
}

}  // namespace mrv
