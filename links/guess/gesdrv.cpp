#include "gesdrv.h"

#include <cstdio>

#include "util/job/chainx.h"
#include "coregs.h"
#include "runtime/drum.h"
#include "util/base/errend.h"
#include "util/rwf/ilsw.h"
#include "rdgues.h"

namespace mrv {

void GesDrv(real8*) {
  drum();
  const int4 n = Mol.NBasis, m = Mol.NBsUse, nae = Mol.NAE, nbe = Mol.NBE;
  if (n <= 0 || m <= 0 || m > n) mrverr("No basis set for the guess (NBasis or NBsUse unset).");
  int4 open = 0, rohf = 0;
  ilsw(2, 1, open);
  ilsw(2, 22, rohf);
  const bool two = open != 0 || nae != nbe;
  switch (IOp(5)) {
    case 0:
      WrGues(n, m, nae, nbe, two);
      std::printf(" Initial guess from the core Hamiltonian (%s).\n",
                  two ? "alpha and beta orbitals" : "closed shell");
      break;
    case 1:
      RdGues(n, m, nae, nbe, two, rohf == 1);
      std::printf(" Initial guess read from the checkpoint file (%s).\n",
                  two ? "alpha and beta orbitals" : "closed shell");
      break;
    default:
      std::printf(" Illegal IOp(5)=%12d.\n", IOp(5));
      lnk1e();
  }
  chainx(0);
}

}  // namespace mrv
