#include "gradout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "runtime/drum.h"
#include "util/base/errend.h"
#include "util/job/chainx.h"
#include "util/molecule/elements.h"
#include "util/print/fmtnum.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/rwfile.h"

namespace mrv {

std::string grdtab(int NAtoms, const int4* IAn, const real8* G) {
  std::string s;
  s += " -------------------------------------------------------------------------\n";
  s += " Gradient of the energy, dE/dX (hartree/bohr)\n";
  s += " Center  Atom            dE/dX               dE/dY               dE/dZ\n";
  s += " -------------------------------------------------------------------------\n";
  double mx = 0.0, ss = 0.0;
  for (int a = 0; a < NAtoms; ++a) {
    s += fmtI(a + 1, 7) + "  " + fmtA(elsym(IAn[a]), 4);
    for (int k = 0; k < 3; ++k) {
      const double g = G[3 * a + k];
      s += fmtF(g, 20, 12);
      mx = std::max(mx, std::abs(g));
      ss += g * g;
    }
    s += "\n";
  }
  s += " -------------------------------------------------------------------------\n";
  const double rms = NAtoms > 0 ? std::sqrt(ss / (3.0 * NAtoms)) : 0.0;
  s += " Largest component" + fmtF(mx, 18, 12) + "   RMS" + fmtF(rms, 18, 12) + "\n";
  return s;
}

void GrdOut(real8*) {
  drum();
  int4 sw24 = 0;
  ilsw(2, 24, sw24);
  if (sw24 == -1) chainx(0);
  const int4 nat = Mol.NAtoms;
  const wlen n3 = 3L * nat, len = itqry(IRwFrc);
  if (len < n3)
    mrverr("Link 716: no gradient to print (file " + std::to_string(IRwFrc) + " holds " + std::to_string(len) +
           " words, not " + std::to_string(n3) + ").");
  std::vector<real8> g(n3);
  fileio(2, -IRwFrc, n3, g.data(), 0);
  std::printf("%s", grdtab(nat, Mol.IAn, g.data()).c_str());
  // Switch 5: the SCF ended without converging (a run that asked to go on
  // all the same): the gradient is not that of a stationary wavefunction.
  int4 sw5 = 0;
  ilsw(2, 5, sw5);
  if (sw5 != 0)
    std::printf(" The SCF did not converge: this gradient is not the derivative of an SCF energy.\n");
  if (SavUnx.SavChk != 0 && Munit(9) > 1 && jobisopen(Munit(9))) {
    xwrite(filnum(IRwFrc, Munit(9)), g.data(), n3);
  }
  chainx(0);
}

}  // namespace mrv
