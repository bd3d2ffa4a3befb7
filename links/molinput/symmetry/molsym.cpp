#include "molsym.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "morvane/records.h"
#include "util/rwf/route.h"
#include "util/symm/symm.h"
#include "util/symm/symrec.h"

namespace mrv {

namespace {

// The smallest move of an atom by the symmetrisation that the log reports
// (angstrom): what rounds to 0.000001 in the orientation tables.
constexpr real8 SymMoveShown = 0.5e-6;

void putt(char* To, int Len, const std::string& S) {
  std::memset(To, ' ', Len);
  std::memcpy(To, S.data(), std::min<std::size_t>(Len, S.size()));
}

// The internal coordinates without symmetry.
int nofree(int NAtoms, bool Linear) {
  if (NAtoms <= 1) return 0;
  if (NAtoms == 2) return 1;
  return 3 * NAtoms - (Linear ? 5 : 6);
}

// The table of the atoms at C (bohr, x, y, z of each atom in turn) in
// angstrom, under the title Title ("Standard", "Input").
void prori(const char* Title, const real8* C) {
  const std::string dash(69, '-');
  std::printf("                         %s orientation:\n", Title);
  std::printf(" %s\n Center     Atomic                   Coordinates (Angstroms)\n", dash.c_str());
  std::printf(" Number     Number              X           Y           Z\n %s\n", dash.c_str());
  for (int i = 0; i < Mol.NAtoms; ++i)
    std::printf(" %6d %10d       %12.6f%12.6f%12.6f\n", i + 1, Mol.IAn[i], C[3 * i] * PhyCon(1),
                C[3 * i + 1] * PhyCon(1), C[3 * i + 2] * PhyCon(1));
  std::printf(" %s\n", dash.c_str());
}

void prstd(const SymRes& S) {
  std::vector<real8> c(3 * static_cast<std::size_t>(S.NAtoms));
  stdori(S, &Mol.C[0][0], c.data());
  prori("Standard", c.data());
}

// The molecule as the later links hold it (/Mol/: the input's frame,
// symmetrised), when a link of the route prints results in that frame:
// the transition moments of the excited states (914), the gradient, force
// constants and normal modes (716), a state's polarizability and dipole
// (1014).  Printed before the standard orientation, which stays the last
// table of the log.
void prinp() {
  if (rtehas([](const RouteEntry& E) { return E.link == 914 || E.link == 716 || E.link == 1014; }, true))
    prori("Input", &Mol.C[0][0]);
}

}  // namespace

void molsym(bool NoSym) {
  const int n = Mol.NAtoms;
  std::vector<real8> zn(n);
  for (int i = 0; i < n; ++i) zn[i] = Mol.IAn[i];
  SymRes s;
  symm(n, Mol.ICharg, Mol.Multip, Mol.IAn, zn.data(), &Mol.C[0][0], 0.0, s);
  SymRec r{};
  r.NAtoms = n;
  std::vector<int4> map;
  if (NoSym || s.NoSym) {
    std::printf(" Stoichiometry    %s\n", s.Stoich.c_str());
    if (NoSym) std::printf(" Symmetry turned off by external request.\n");
    prinp();
    r.NOp = 1;
    r.NoSym = 1;
    r.Order = 1;
    r.NDOF = nofree(n, s.Order == 0);
    putt(r.PGrp, SymLenT, "C1");
    putt(r.Frame, SymLenF, "");
    for (int k = 0; k < 3; ++k) r.Cen[k] = s.Cen[k];
    std::copy(std::begin(s.Orient), std::end(s.Orient), r.Orient);
    r.Rot[0] = r.Rot[4] = r.Rot[8] = 1.0;
    for (int i = 1; i <= n; ++i) map.push_back(i);
  } else {
    // The largest move of an atom by the symmetrisation (bohr) and its atom.
    real8 moved = 0.0;
    int most = 0;
    if (s.NOp > 1) {
      const std::vector<real8> given(&Mol.C[0][0], &Mol.C[0][0] + 3 * static_cast<std::size_t>(n));
      symcor(s, &Mol.C[0][0]);
      for (int i = 0; i < n; ++i) {
        const real8 d =
            std::hypot(Mol.C[i][0] - given[3 * i], Mol.C[i][1] - given[3 * i + 1], Mol.C[i][2] - given[3 * i + 2]);
        if (d > moved) moved = d, most = i + 1;
      }
      // The centre, the axes and the operations of the symmetrised molecule
      // (found at a tolerance far above its rounding and far below the
      // distances that tell its atoms apart).
      SymRes t;
      symm(n, Mol.ICharg, Mol.Multip, Mol.IAn, zn.data(), &Mol.C[0][0], 1.0e-8, t);
      if (t.PGrp == s.PGrp && t.NOp == s.NOp) s = t;
    }
    r.NOp = s.NOp;
    r.Order = s.Order;
    r.NDOF = numdof(s.Frame);
    r.Cut = static_cast<int>(s.Frame.size()) > SymLenF;
    putt(r.PGrp, SymLenT, s.PGrp);
    putt(r.Frame, SymLenF, s.Frame);
    for (int k = 0; k < 3; ++k) r.Cen[k] = s.Cen[k];
    std::copy(std::begin(s.Orient), std::end(s.Orient), r.Orient);
    std::copy(s.Rot.begin(), s.Rot.end(), r.Rot);
    map = s.IEqv;
    std::printf(" Stoichiometry    %s\n", s.Stoich.c_str());
    std::printf(" Framework group  %s\n", s.Frame.c_str());
    std::printf(" Deg. of freedom %5d\n", r.NDOF);
    std::printf(" Full point group                 %-7s NOp %3d\n", s.PGrp.c_str(), s.NOp);
    // A move the orientation tables show (half their last decimal, 1e-6
    // angstrom): the later links compute the symmetric geometry, not the
    // input's, and a user who wants the input's must know.
    if (moved * PhyCon(1) >= SymMoveShown)
      std::printf(" The geometry was made exactly %s: the atoms moved by up to %.6f Angstrom (atom %d).  NoSymm keeps "
                  "the geometry as given.\n",
                  s.PGrp.c_str(), moved * PhyCon(1), most);
    prinp();
    prstd(s);
  }
  putt(r.Stoich, SymLenT, s.Stoich);
  wrsym(r, map);
}

}  // namespace mrv
