/*
 * Sets up the molecule's side of the basis step. DefBas sets the nuclear charges from the atomic
 * numbers and checks the electron count, then reads the basis. If core potentials are present, it
 * subtracts their core electrons from the charges and counts again. Finally it takes the nuclear
 * repulsion of the resulting charges. prbas prints the summary from /B/ and /Mol/ once DefBas has
 * filled them.
 */
#include "defbas.h"

#include <cmath>
#include <string>

#include "morvane/basis.h"
#include "util/base/errend.h"
#include "util/basis/basisset.h"
#include "util/basis/ecp.h"
#include "util/molecule/gencon.h"

namespace mrv {

// Electrons are the rounded nuclear charges of the non-point-charge atoms less ICharg. NAE is (ne
// + m - 1) / 2 and NBE is the rest. For example, water with Multip 3 gives ne 10, NAE 6 and NBE 4.
void elcnt() {
  long nz = 0, core = 0;
  for (int a = 0; a < Mol.NAtoms; ++a)
    if (Mol.IAtTyp[a] != PtChg) {
      nz += std::lround(Mol.AtmChg[a]);
      // The core count serves only the message. The electrons already exclude the cores through
      // AtmChg.
      core += ecpcor(a + 1);
    }
  const long ne = nz - Mol.ICharg;
  const long m = Mol.Multip;
  // The multiplicity must be at least 1, its unpaired count m - 1 must not exceed ne, and ne + m -
  // 1 must be even. For example, 10 electrons with Multip 2 fails on parity.
  if (ne < 0 || m < 1 || m - 1 > ne || (ne + m - 1) % 2 != 0)
    mrverr("Charge " + std::to_string(Mol.ICharg) + " and multiplicity " + std::to_string(Mol.Multip) + " do not fit " +
           (core > 0 ? "the " + std::to_string(ne) + " electrons outside the " + std::to_string(core) +
                           " core electrons of the core potentials."
                     : std::to_string(ne) + " electrons."));
  Mol.NE = static_cast<int4>(ne);
  Mol.NAE = static_cast<int4>((ne + m - 1) / 2);
  Mol.NBE = Mol.NE - Mol.NAE;
}

real8 nucrep(int NAtoms, const real8* Z, const real8 (*C)[3]) {
  // Coincident atoms end the link here, before the division by a zero distance.
  chksam(NAtoms, &C[0][0]);
  real8 e = 0.0;
  // Each pair is counted once, b < a.
  for (int a = 1; a < NAtoms; ++a)
    for (int b = 0; b < a; ++b) {
      const real8 dx = C[a][0] - C[b][0], dy = C[a][1] - C[b][1], dz = C[a][2] - C[b][2];
      e += Z[a] * Z[b] / std::sqrt(dx * dx + dy * dy + dz * dz);
    }
  return e;
}

void DefBas(std::string_view Name, int IOvrD, int IOvrF, int& IPurD, int& IPurF, real8& ENuc,
            std::vector<AtmEcp>* Ecp) {
  // A point charge of a layered model's system keeps its charge and gets
  // neither functions nor electrons.
  for (int a = 0; a < Mol.NAtoms; ++a)
    if (Mol.IAtTyp[a] != PtChg) Mol.AtmChg[a] = Mol.IAn[a];
  // Checks the charge and multiplicity before the basis file is read, so a bad pair is reported
  // even for an unknown basis.
  elcnt();
  int nbas = 0;
  basisset(Name, IOvrD, IOvrF, IPurD, IPurF, nbas, Ecp);
  // The core of a potential is neither charge nor electrons of its atom
  // for the rest of the job.
  if (Ecp && !Ecp->empty()) {
    // Atom is 1-based.
    for (const AtmEcp& u : *Ecp) Mol.AtmChg[u.Atom - 1] -= u.NCore;
    // Recounted because the cores left the charges.
    elcnt();
  }
  Mol.NBasis = nbas;
  Mol.NBsUse = nbas;
  // The reduced charges enter the repulsion, so an atom with a core potential repels with its
  // valence charge.
  ENuc = nucrep(Mol.NAtoms, Mol.AtmChg, Mol.C);
}

void prbas(std::FILE* Out, std::string_view Name, int IPurD, int IPurF, real8 ENuc, const std::vector<AtmEcp>& Ecp) {
  long nprim = 0;
  for (int s = 1; s <= B.NShell; ++s) nprim += static_cast<long>(B.ShellN(s)) * shlfun(B.ShellT(s), IPurD, IPurF);
  // A nonzero switch value means Cartesian.
  const char* d = IPurD ? "Cartesian" : "pure";
  const char* f = IPurF ? "Cartesian" : "pure";
  // g shells take the form of the f shells.
  const char* fg = B.MaxTyp >= 4 ? " f and g functions" : " f functions";
  // For example, IPurD 1 with IPurF 0 gives "Cartesian d and pure f functions".
  std::string form = IPurD == IPurF ? std::string(d) + (B.MaxTyp >= 4 ? " d, f and g functions" : " d and f functions")
                                    : std::string(d) + " d and " + f + fg;
  std::fprintf(Out, " Basis set %.*s with %s.\n", static_cast<int>(Name.size()), Name.data(), form.c_str());
  // A layer's system of a layered model keeps the atoms outside it as
  // point charges, without basis functions.
  int pts = 0;
  for (int i = 0; i < Mol.NAtoms; ++i) pts += Mol.IAtTyp[i] == PtChg;
  if (pts == 0)
    std::fprintf(Out, " NAtoms=%6d\n", Mol.NAtoms);
  else
    std::fprintf(Out, " NAtoms=%6d (%d with basis functions, %d point charge%s)\n", Mol.NAtoms, Mol.NAtoms - pts, pts,
                 pts == 1 ? "" : "s");
  std::fprintf(Out, " %6d basis functions, %6ld primitive Gaussians, %6d shells\n", Mol.NBasis, nprim, B.NShell);
  if (!Ecp.empty()) {
    long core = 0;
    for (const AtmEcp& u : Ecp) core += u.NCore;
    std::fprintf(Out, " %6ld core electrons replaced by core potentials\n", core);
  }
  std::fprintf(Out, " %6d alpha electrons, %6d beta electrons\n", Mol.NAE, Mol.NBE);
  std::fprintf(Out, " The nuclear repulsion energy is %20.10f hartrees.\n", ENuc);
}

}  // namespace mrv
