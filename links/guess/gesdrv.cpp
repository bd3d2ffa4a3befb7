#include "gesdrv.h"

#include <cstdio>

#include "chainx.h"
#include "coregs.h"
#include "drum.h"
#include "errend.h"
#include "ilsw.h"

namespace mrv {

void GesDrv(real8*) {
  drum();
  const int4 n = Mol.NBasis, m = Mol.NBsUse, nae = Mol.NAE, nbe = Mol.NBE;
  if (n <= 0 || m <= 0 || m > n) mrverr("No basis set for the guess (NBasis or NBsUse unset).");
  int4 open = 0;
  ilsw(2, 1, open);
  const bool two = open != 0 || nae != nbe;
  WrGues(n, m, nae, nbe, two);
  std::printf(" Initial guess from the core Hamiltonian (%s).\n",
              two ? "alpha and beta orbitals" : "closed shell");
  chainx(0);
}

}  // namespace mrv
