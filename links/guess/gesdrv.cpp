#include "gesdrv.h"

#include <cmath>
#include <cstdio>

#include "coregs.h"
#include "gesopt.h"
#include "rdgues.h"
#include "runtime/drum.h"
#include "sadgs.h"
#include "sys/memory.h"
#include "util/base/errend.h"
#include "util/job/chainx.h"
#include "util/rwf/ilsw.h"

namespace mrv {

void GesDrv(real8* X) {
  drum();
  const GesOpt o = gesopt(IOp);
  const int4 n = Mol.NBasis, m = Mol.NBsUse, nae = Mol.NAE, nbe = Mol.NBE;
  if (n <= 0 || m <= 0 || m > n) mrverr("No basis set for the guess (NBasis or NBsUse unset).");
  if (!o.Err.empty()) mrverr(o.Err);
  int4 open = 0, rohf = 0;
  ilsw(2, 1, open);
  ilsw(2, 22, rohf);
  const bool two = open != 0 || nae != nbe;
  const char* spin = two ? "alpha and beta orbitals" : "closed shell";
  switch (o.From) {
    case GesOpt::Src::Read:
      RdGues(n, m, nae, nbe, two, rohf == 1);
      std::printf(" Initial guess read from the checkpoint file (%s).\n", spin);
      break;
    case GesOpt::Src::Core:
      WrGues(n, m, nae, nbe, two);
      std::printf(" Initial guess from the core Hamiltonian (%s).\n", spin);
      break;
    case GesOpt::Src::Sad: {
      int4 ipurd = 0, ipurf = 0;
      ilsw(2, 2, ipurd);
      ilsw(2, 16, ipurf);
      // The working memory carries the Fock build's parts on the job's
      // processes.
      long mdv = 0;
      GetSCM(-1, X, mdv, "GESDRV", 0);
      for (const SadAtm& k : SadGs(n, m, nae, nbe, two, ipurd, ipurf, X, mdv)) {
        const long z = std::lround(Mol.AtmChg[k.Atom - 1]);
        if (!k.Den.Conv)
          std::printf(
              " The SCF of atom %d (atomic number %d) did not converge in %d cycles: its last density is "
              "taken.\n",
              k.Atom, k.IAn, k.Den.Cycles);
        if (k.Den.NEl < z)
          std::printf(" The basis functions of atom %d (atomic number %d) hold %d of its %ld electrons.\n", k.Atom,
                      k.IAn, k.Den.NEl, z);
      }
      std::printf(" Initial guess from the superposition of atomic densities (%s).\n", spin);
      break;
    }
  }
  chainx(0);
}

}  // namespace mrv
