#include "gesdrv.h"

#include <cstdio>

#include "coregs.h"
#include "gesopt.h"
#include "rdgues.h"
#include "runtime/drum.h"
#include "util/base/errend.h"
#include "util/job/chainx.h"
#include "util/rwf/ilsw.h"

namespace mrv {

void GesDrv(real8*) {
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
  if (o.Read) {
    RdGues(n, m, nae, nbe, two, rohf == 1);
    std::printf(" Initial guess read from the checkpoint file (%s).\n", spin);
  } else {
    WrGues(n, m, nae, nbe, two);
    std::printf(" Initial guess from the core Hamiltonian (%s).\n", spin);
  }
  chainx(0);
}

}  // namespace mrv
