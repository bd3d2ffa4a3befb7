/*
 * Formats and prints the gradient of IRwFrc and, on request, the packed force constants of IRwFC,
 * the dipole derivatives of IRwPrp and a harmonic analysis. GrdOut checks IOp(10), prints the
 * force constants first and in mode 1 calls chainx(0) before any gradient is read. In mode 3 it
 * prints the stationary-point warning, the dipole table and the harmonic analysis ahead of the
 * gradient table, which is printed last. The table builders only return strings, and the atoms
 * come from /Mol/.
 */
#include "gradout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "morvane/iops/l716.h"
#include "morvane/recnums.h"
#include "runtime/drum.h"
#include "util/base/errend.h"
#include "util/base/finchk.h"
#include "util/job/chainx.h"
#include "util/molecule/elements.h"
#include "util/molecule/harmon.h"
#include "util/print/fmtnum.h"
#include "util/rwf/bnpack.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/rwfile.h"
#include "util/rwf/scfunc.h"

namespace mrv {

// Each row gives the atom number from 1 and three components 20 wide with 12 decimals, while the
// same pass keeps the largest absolute component and the sum of squares. The RMS divides by all 3N
// components: one atom with G = (0.003, -0.004, 0) gives a largest component of 0.004 and an RMS
// of sqrt(2.5e-5 / 3) ≈ 0.002887.
std::string grdtab(int NAtoms, const int4* IAn, const real8* G) {
  std::string s;
  s += " -------------------------------------------------------------------------\n";
  s += " Gradient of the energy, dE/dX (hartree/bohr), in the input orientation\n";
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
  // With no atoms the RMS is set to 0 rather than dividing zero by zero.
  const double rms = NAtoms > 0 ? std::sqrt(ss / (3.0 * NAtoms)) : 0.0;
  s += " Largest component" + fmtF(mx, 18, 12) + "   RMS" + fmtF(rms, 18, 12) + "\n";
  return s;
}

namespace {

// The label of Cartesian coordinate I (from 0) of the atoms of atomic
// numbers IAn: the atom's number, its element and the axis.
std::string crdlab(const int4* IAn, int I) {
  static const char ax[3] = {'x', 'y', 'z'};
  return fmtI(I / 3 + 1, 5) + " " + fmtA(elsym(IAn[I / 3]), 2) + " " + ax[I % 3];
}

}  // namespace

// FC is the lower triangle packed by rows, so element (i, j) with j <= i sits at i(i+1)/2 + j.
// Each block of five columns prints the rows from its first column down, and each row stops at its
// diagonal, so the triangle appears once. With n = 9, the block from column 5 prints row 6 as
// (6,5) at word 26 and (6,6) at word 27.
std::string fcstab(int NAtoms, const int4* IAn, const real8* FC, bool Complete) {
  const int n = 3 * NAtoms;
  auto lab = [&](int i) { return crdlab(IAn, i); };
  std::string s;
  s += " -------------------------------------------------------------------------\n";
  s += Complete ? " Force constants, d2E/dXdY (hartree/bohr**2), in the input orientation\n"
                : " Two-electron part of the force constants, d2E/dXdY (hartree/bohr**2), in the input orientation\n";
  s += " -------------------------------------------------------------------------\n";
  for (int c0 = 0; c0 < n; c0 += 5) {
    const int c1 = std::min(n, c0 + 5);
    s += " Coord     ";
    for (int j = c0; j < c1; ++j) s += "      " + lab(j);
    s += "\n";
    for (int i = c0; i < n; ++i) {
      s += lab(i) + " ";
      // The index is computed in long so that i(i+1)/2 cannot overflow int when n is large.
      for (int j = c0; j < c1 && j <= i; ++j) s += fmtF(FC[static_cast<long>(i) * (i + 1) / 2 + j], 16, 10);
      s += "\n";
    }
  }
  s += " -------------------------------------------------------------------------\n";
  if (Complete) return s;
  s += " These are not the force constants of the energy: they hold only the second\n";
  s += " derivatives of the two-electron integrals contracted with the SCF density\n";
  s += " and, for a density functional, those of the exchange-correlation energy at\n";
  s += " that density.  A complete Hessian also needs the one-electron terms (kinetic\n";
  s += " energy, nuclear attraction, energy-weighted overlap), the nuclear repulsion\n";
  s += " and the orbital response (coupled-perturbed SCF).  This build adds the\n";
  s += " one-electron, nuclear-repulsion and orbital-response terms only to the force\n";
  s += " constants of a CIS state (CIS(Root=N) Freq); those of the SCF energy itself\n";
  s += " are not computed.\n";
  s += " No harmonic frequencies are computed from an incomplete Hessian.\n";
  return s;
}

// Negative frequencies are counted and announced as imaginary. Modes go three to a block, so 7
// vibrations give blocks 1-3, 4-6 and 7. Mode holds n = 3N words per mode, with coordinate i of
// mode k at k·n + i.
std::string frqtab(int NAtoms, const int4* IAn, const HarmRes& R) {
  const int n = 3 * NAtoms;
  static const char ax[3] = {'x', 'y', 'z'};
  std::string s;
  s += " -------------------------------------------------------------------------\n";
  s += " Harmonic analysis (masses of the most abundant isotopes)\n";
  s += " -------------------------------------------------------------------------\n";
  s += " " + std::to_string(R.NTR) + " translations and rotations projected out, " + std::to_string(R.NVib) +
       " vibrations.\n";
  int nimg = 0;
  for (real8 f : R.Freq) nimg += f < 0.0 ? 1 : 0;
  if (nimg > 0) s += " " + std::to_string(nimg) + " imaginary frequencies (printed as negative numbers).\n";
  for (int k0 = 0; k0 < R.NVib; k0 += 3) {
    const int k1 = std::min(R.NVib, k0 + 3);
    s += "\n Mode                  ";
    for (int k = k0; k < k1; ++k) s += fmtI(k + 1, 16);
    s += "\n Frequency (cm**-1)    ";
    for (int k = k0; k < k1; ++k) s += fmtF(R.Freq[k], 16, 4);
    s += "\n Reduced mass (amu)    ";
    for (int k = k0; k < k1; ++k) s += fmtF(R.RedMas[k], 16, 4);
    if (!R.IRInt.empty()) {
      s += "\n IR intensity (km/mol) ";
      for (int k = k0; k < k1; ++k) s += fmtF(R.IRInt[k], 16, 4);
    }
    s += "\n Center  Atom  Axis\n";
    for (int i = 0; i < n; ++i) {
      s += fmtI(i / 3 + 1, 7) + "     " + fmtA(elsym(IAn[i / 3]), 2) + "    " + ax[i % 3] + "     ";
      for (int k = k0; k < k1; ++k) s += fmtF(R.Mode[static_cast<size_t>(k) * n + i], 16, 6);
      s += "\n";
    }
  }
  s += " -------------------------------------------------------------------------\n";
  s += " Normal modes: Cartesian displacements in the input orientation, normalised to 1.\n";
  if (R.IRInt.empty()) s += " No dipole derivatives (file 619): no infrared intensities.\n";
  return s;
}

// Row i is a coordinate and column k a dipole component, taken from DD[k + 3i]: the y coordinate
// of atom 2 (i = 4) prints DD[12], DD[13] and DD[14].
std::string ddtab(int NAtoms, const int4* IAn, const real8* DD) {
  const int n = 3 * NAtoms;
  std::string s;
  s += " -------------------------------------------------------------------------\n";
  s += " Dipole derivatives, dMu/dX (atomic units), in the input orientation\n";
  s += " -------------------------------------------------------------------------\n";
  s += " Coord                  dMu(x)          dMu(y)          dMu(z)\n";
  for (int i = 0; i < n; ++i) {
    s += crdlab(IAn, i) + " ";
    for (int k = 0; k < 3; ++k) s += fmtF(DD[k + 3L * i], 16, 10);
    s += "\n";
  }
  return s;
}

// Masses come from amass and coordinates from /Mol/, flattened atom by atom. IRwPrp must hold 4 +
// 9N words (31 for three atoms). Its word 0 is split by bnupak, and the bit of value 2 in the
// first integer says whether the 9N derivatives from word 4 are present. Without them, harmon gets
// a null pointer and DD comes back empty.
FrqText frqout(int NAtoms, const real8* FC) {
  std::vector<real8> c(3L * NAtoms), m(NAtoms);
  for (int a = 0; a < NAtoms; ++a) {
    m[a] = amass(Mol.IAn[a]);
    for (int k = 0; k < 3; ++k) c[3 * a + k] = Mol.C[a][k];
  }
  // The dipole derivatives of 619 when its flags say they are there.
  const wlen n3 = 3L * NAtoms, need = 4 + 3 * n3;
  std::vector<real8> dd;
  if (itqry(IRwPrp) >= need) {
    real8 w = 0.0;
    fileio(2, -IRwPrp, 1, &w, 0);
    int4 flags = 0, second = 0;
    bnupak(&w, flags, second);
    if ((flags & 2) != 0) {
      dd.resize(3 * n3);
      fileio(2, -IRwPrp, 3 * n3, dd.data(), 4);
    }
  }
  const HarmRes r = harmon(NAtoms, c.data(), m.data(), FC, dd.empty() ? nullptr : dd.data(), PhyCon);
  return {dd.empty() ? std::string() : ddtab(NAtoms, Mol.IAn, dd.data()), frqtab(NAtoms, Mol.IAn, r)};
}

// Only a largest absolute component strictly above StatGrad (1e-3) gives the warning: 0.0015 does,
// while exactly 0.001 returns an empty string.
std::string statwarn(int NAtoms, const real8* G) {
  real8 mx = 0.0;
  for (long i = 0; i < 3L * NAtoms; ++i) mx = std::max(mx, std::abs(G[i]));
  if (mx <= StatGrad) return "";
  return " The geometry is not a stationary point: the largest component of the gradient is" + fmtF(mx, 12, 6) +
         " hartree/bohr,\n above" + fmtF(StatGrad, 9, 6) +
         ". The frequencies and intensities below are not those of a minimum or a\n transition structure "
         "(the translations and rotations projected out are not free motions there).\n";
}

void GrdOut(real8*) {
  drum();
  int4 sw24 = 0;
  ilsw(2, 24, sw24);
  if (sw24 == -1) chainx(0);
  const int4 nat = Mol.NAtoms;
  // IOp(10): 0 the gradient, 1 the two-electron part of the force
  // constants, 2 both, 3 complete force constants, their harmonic
  // analysis and the gradient.
  const int4 i10 = IOp(l716::Mode);
  // Any value outside 0 to 3 ends the link.
  if (i10 < 0 || i10 > 3) mrverr("Illegal IOp(10)=" + std::to_string(i10) + ": 0, 1, 2 or 3 is wanted.");
  std::vector<real8> fc;
  if (i10 != 0) {
    // The triangle over 3N coordinates takes n3(n3+1)/2 words, which is 45 for three atoms. A
    // shorter record ends the link, while a longer one is accepted and only its first ntt words
    // are read.
    const wlen n3 = 3L * nat, ntt = n3 * (n3 + 1) / 2, len = itqry(IRwFC);
    if (len < ntt)
      mrverr("Link 716: no force constants to print (file " + std::to_string(IRwFC) + " holds " +
             std::to_string(len) + " words, not " + std::to_string(ntt) + ").");
    fc.resize(ntt);
    fileio(2, -IRwFC, ntt, fc.data(), 0);
    finchk("The force constants (file " + std::to_string(IRwFC) + ")", fc.data(), ntt);
    // Only mode 3 is titled as complete force constants; modes 1 and 2 get the two-electron
    // caveat.
    std::printf("%s", fcstab(nat, Mol.IAn, fc.data(), i10 == 3).c_str());
    uncflag("the force constants above", true);
    // In mode 1, chainx(0) is called before the gradient record is checked.
    if (i10 == 1) chainx(0);
  }
  const wlen n3 = 3L * nat, len = itqry(IRwFrc);
  if (len < n3)
    mrverr("Link 716: no gradient to print (file " + std::to_string(IRwFrc) + " holds " + std::to_string(len) +
           " words, not " + std::to_string(n3) + ").");
  std::vector<real8> g(n3);
  fileio(2, -IRwFrc, n3, g.data(), 0);
  finchk("The gradient (file " + std::to_string(IRwFrc) + ")", g.data(), n3);
  if (i10 == 3) {
    // fc is filled here, because mode 3 has passed the i10 != 0 branch above.
    const FrqText f = frqout(nat, fc.data());
    std::printf("%s%s", statwarn(nat, g.data()).c_str(), f.DD.c_str());
    if (!f.DD.empty()) uncflag("the dipole derivatives above", true);
    std::printf("%s", f.Harm.c_str());
    uncflag("the harmonic analysis above");
  }
  std::printf("%s", grdtab(nat, Mol.IAn, g.data()).c_str());
  // The SCF ended without converging (a run that asked to go on all the
  // same): the gradient, of the SCF or of a state built on it, is not that
  // of a stationary wavefunction.
  uncflag("this gradient");
  // The copy to the checkpoint needs saving switched on, unit 9 above 1 and that job file open.
  if (SavUnx.SavChk != 0 && Munit(9) > 1 && jobisopen(Munit(9))) {
    xwrite(filnum(IRwFrc, Munit(9)), g.data(), n3);
  }
  chainx(0);
}

}  // namespace mrv
