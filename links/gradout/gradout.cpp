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

std::string fcstab(int NAtoms, const int4* IAn, const real8* FC) {
  const int n = 3 * NAtoms;
  static const char ax[3] = {'x', 'y', 'z'};
  auto lab = [&](int i) { return fmtI(i / 3 + 1, 5) + " " + fmtA(elsym(IAn[i / 3]), 2) + " " + ax[i % 3]; };
  std::string s;
  s += " -------------------------------------------------------------------------\n";
  s += " Two-electron part of the force constants, d2E/dXdY (hartree/bohr**2)\n";
  s += " -------------------------------------------------------------------------\n";
  for (int c0 = 0; c0 < n; c0 += 5) {
    const int c1 = std::min(n, c0 + 5);
    s += " Coord     ";
    for (int j = c0; j < c1; ++j) s += "      " + lab(j);
    s += "\n";
    for (int i = c0; i < n; ++i) {
      s += lab(i) + " ";
      for (int j = c0; j < c1 && j <= i; ++j) s += fmtF(FC[static_cast<long>(i) * (i + 1) / 2 + j], 16, 10);
      s += "\n";
    }
  }
  s += " -------------------------------------------------------------------------\n";
  s += " These are not the force constants of the energy: they hold only the second\n";
  s += " derivatives of the two-electron integrals contracted with the SCF density.\n";
  s += " A complete Hessian also needs the one-electron terms (kinetic energy, nuclear\n";
  s += " attraction, energy-weighted overlap), the nuclear repulsion, the orbital\n";
  s += " response (coupled-perturbed SCF) and, for a density functional, the exchange-\n";
  s += " correlation second derivatives; this build computes none of them.\n";
  return s;
}

void GrdOut(real8*) {
  drum();
  int4 sw24 = 0;
  ilsw(2, 24, sw24);
  if (sw24 == -1) chainx(0);
  const int4 nat = Mol.NAtoms;
  // IOp(10): 0 the gradient, 1 the two-electron part of the force
  // constants, 2 both.
  const int4 i10 = IOp(10);
  if (i10 < 0 || i10 > 2) mrverr("Illegal IOp(10)=" + std::to_string(i10) + ": 0, 1 or 2 is wanted.");
  if (i10 != 0) {
    const wlen n3 = 3L * nat, ntt = n3 * (n3 + 1) / 2, len = itqry(IRwFC);
    if (len < ntt)
      mrverr("Link 716: no force constants to print (file " + std::to_string(IRwFC) + " holds " +
             std::to_string(len) + " words, not " + std::to_string(ntt) + ").");
    std::vector<real8> fc(ntt);
    fileio(2, -IRwFC, ntt, fc.data(), 0);
    std::printf("%s", fcstab(nat, Mol.IAn, fc.data()).c_str());
    if (i10 == 1) chainx(0);
  }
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
