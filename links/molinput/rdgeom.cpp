// The driver of link 101: RdGeom, RdMol, wrchk.
#include "rdgeom.h"

#include "links/molinput/symmetry/molsym.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "links/molinput/oniom/fixoni.h"
#include "links/molinput/paths/rdpth3.h"
#include "morvane/iops/l101.h"
#include "morvane/iops/l115.h"
#include "morvane/iops/l914.h"
#include "morvane/recnums.h"
#include "runtime/drum.h"
#include "util/base/digit.h"
#include "util/base/errend.h"
#include "util/input/ffread.h"
#include "util/job/chainx.h"
#include "util/molecule/elements.h"
#include "util/molecule/gencon.h"
#include "util/molecule/rdwron.h"
#include "util/molecule/ztoc.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/route.h"
#include "util/rwf/rwfile.h"

namespace mrv {

ZMatRec ZMat;
ZSubstRec ZSubst;

LayArr::LayArr()
    : Layer(MaxZ, 1), LnkIAn(MaxZ, 0), LnkTyp(MaxZ, 0), LnkBnd(MaxZ, 0), LnkChg(MaxZ, 0.0), LnkScl(MaxZ, 0.0) {}

namespace {

void delfil(int F) {
  if (itqry(F) > 0) fileio(5, F, 0, nullptr, 0);
}

// An empty structure: /Mol/, /ZMat/ and /ZSubst/ hold no atoms, so that a
// structure read after another does not find the atoms of the last one.
void clrmol() {
  ZMat.NZ = 0;
  ZMat.NVar = 0;
  Mol.NAtoms = 0;
  std::fill(Mol.IAtTyp, Mol.IAtTyp + MaxAtoms, 0);
  std::memset(ZSubst.ZNames, ' ', LenNam);
  std::fill(ZSubst.ZVals, ZSubst.ZVals + MaxVar, 0.0);
  std::fill(ZSubst.ZFlags, ZSubst.ZFlags + MaxVar, 0);
  std::fill(ZSubst.ZSteps, ZSubst.ZSteps + MaxVar, 0.0);
}

// Under Units=AU every length of the input is read in bohr.  Lengths
// written in angstrom then come out at 0.53 of what was meant: bonds at
// about half the sum of the covalent radii (O-H 0.96 bohr, 0.51 Angstrom),
// which the close-contact warning, at half that sum, lets pass.  A pair
// below AuFac of it says so once, naming the closest pair in both units:
// the shortest real bonds stay above 0.7 of the sum.
constexpr real8 AuFac = 0.7;

void wrnau(int NAtoms, const int4* IAn, const real8* C, real8 ToAng) {
  const std::vector<ClsPair> p = clspairs(NAtoms, IAn, C, ToAng, AuFac);
  if (p.empty()) return;
  const ClsPair* m = &p[0];
  for (const ClsPair& q : p)
    if (q.R / q.Lim < m->R / m->Lim) m = &q;
  std::printf(
      " Warning: Units=AU reads the coordinates in bohr, and atoms %d (%s) and %d (%s) are then %.4f bohr "
      "(%.4f Angstrom) apart, %.2f times the sum of their covalent radii",
      m->A, std::string(elsym(IAn[m->A - 1])).c_str(), m->B, std::string(elsym(IAn[m->B - 1])).c_str(), m->R / ToAng,
      m->R, AuFac * m->R / m->Lim);
  if (p.size() > 1) std::printf(" (%zu pairs are below %.1f times that sum)", p.size(), AuFac);
  std::printf(".\n Are the numbers in Angstrom?  Then leave Units=AU out: Angstrom is the default.\n");
}

// The start of the molecule: switch 14 gets the units of the input, the G
// matrix of the redundant coordinates (671) goes, as it belongs to the
// structure of an earlier run, and the structure starts empty.  This comes
// before the refusals of the options: a refused job leaves the read-write
// file as it always did.
void newmol(const MolOpt& O) {
  ilsw(1, 14, O.Units);
  delfil(IRwGRd);
  clrmol();
}

// The geometry kept as Cartesian variables, when asked and there is no
// Z-matrix or only constant Cartesian cards; the redundant coordinates of
// either file described the structure before and go: the read-write
// file's now, the checkpoint file's (true returned) only when the link has
// done all else, so that a run that fails later leaves the checkpoint file
// as it was.
bool cartvz(const MolOpt& O, int4* Keep) {
  if (!O.CartV || (itqry(IRwZ) > 0 && !AllCon(ZMat))) return false;
  CartZV(!AllCon(ZMat));
  delfil(IRwRed);
  savezm(false, false, false, true, IRwZ, IRwZS, 0, Keep);
  return true;
}

// Cartesian coordinates from the Z-matrix, when the structure brought none
// or the input is Cartesian; each atom takes the type and the value given
// on its card.
void zmcart(const MolOpt& O) {
  if (ZMat.NZ <= 0 || (Mol.NAtoms != 0 && !O.Cart)) return;
  zmtoc(ZMat);
}

// Redundant internal coordinates: on as the route asks, or when a structure
// from the checkpoint file comes with them (665 there) and the route does
// not turn them off (IOp(18) tens digit 0).  One slot per input structure,
// each with its own list, flag codes, second values and values to hold, so
// that the edits of one structure never land on another's coordinates.
std::vector<std::unique_ptr<RedSet>> redset(const MolOpt& O) {
  const bool chk = (O.Where == 2 || O.Where == 6 || O.Where == 7) && itqry(filnum(IRwRed, O.ChkUnit)) > 0;
  const bool on = O.RedOn || (chk && digit(IOp(l101::Redund), 1) == 0);
  std::vector<std::unique_ptr<RedSet>> slots;
  for (int k = 0; k < (on ? O.NStruct : 1); ++k) {
    slots.push_back(std::make_unique<RedSet>(on ? O.MaxRed : 1));
    slots.back()->On = on;
    slots.back()->ChkRed = chk && on;
    // The lists of the first two structures, the ones a path between
    // structures starts from, are generated with their per-atom codes.
    slots.back()->GenDrv = on && !chk && !O.NoGen && k < 2;
  }
  return slots;
}

// The per-structure steps of the redundant internal coordinates after the
// structure is read: for a list the driver generates (R.GenDrv), the
// per-atom codes from the cards and layers of the structure and then the
// list, whose coordinates among atoms held fixed come frozen; then the
// edit cards.  A list read from the checkpoint file keeps its own frozen
// atoms and flags.
void redstr(const MolOpt& O, RedSet& R, LayArr& L) {
  if (R.GenDrv) {
    std::vector<int4> iz(ZMat.NZ);
    for (int n = 1; n <= ZMat.NZ; ++n) iz[n - 1] = ZMat.IZ(n, 1);
    genitr(O.IPrint, R.NoFrz, ZMat.NZ, iz.data(), ZMat.IAnZ, O.NLayer, L.Layer.data(), L.LnkBnd.data(), L.LnkIAn.data(),
           R.ITRead.data(), R.FrzAt.data());
    gencor(O.IPrint, R, R.ITRead.data());
  }
  if (O.Edits || O.Where == 6) addred(Mol.NAtoms, PhyCon(1), R.lst(), R.CStr.data());
}

// The structure of the list into /Mol/ and /ZMat/ (a symbolic Z-matrix
// kept in 669), its G matrix (671) and the list (665).
void redsav(const MolOpt& O, RedSet& R, bool& ZRead, int4* Keep) {
  if (ZMat.NVar > 0) savezm(false, false, false, true, IRwZCp, IRwZCp, 1, Keep);
  ZMat.NVar = 0;
  UseStr(1, R.MaxRed, R.IAnStr.data(), R.CStr.data());
  ZRead = false;
  if (O.FastTr) wrg671(O.IPrint, R);
  SaveZR(O.ReadFrz, O.Unfrz, R, Keep);
}

// The connectivity (503) by the mode of O.Con, its units digit 0 resolved:
// the checkpoint's 503 (4) for a structure from there that has one, else
// from the geometry (3).  FCon is the record a recovered one is read from.
void molcon(const MolOpt& O, int FCon) {
  int4 mode = O.Con;
  if (digit(mode, 0) == 0) mode += O.FromChk && itqry(FCon) > 0 ? 4 : 3;
  if (mode <= 1) return;
  int maxb = 0;
  std::vector<int4> nbond, ibond;
  std::vector<real8> order;
  DoCon(O.IPrint, mode, FCon, IRwCon, Mol.NAtoms, Mol.IAn, &Mol.C[0][0], PhyCon(1), maxb, nbond, ibond, order);
}

// A reaction path (link 115 on the route, unless IOp(30) = 1 lets it pass
// on quietly) moves the variables of a Z-matrix: a molecule that has none
// is refused here, before the SCF runs for a path that cannot start.  A
// path taken up again (ReactionPath=Restart) brings its own Z-matrix from
// the checkpoint file, and link 115 checks it.
void chkpth() {
  if (!rtehas([](const RouteEntry& E) { return E.link == 115 && E.iop[29] != 1 && E.iop[l115::Restart.n - 1] == 0; }))
    return;
  if (itqry(IRwZ) > 0 && ZMat.NVar > 0) return;
  const std::string why = Mol.NAtoms == 1 ? "a single atom has none"
                                          : "its cards give every coordinate as a number: Cartesian coordinates, or a "
                                            "Z-matrix of constants";
  mrverr("A reaction path follows the variables of a Z-matrix, and this molecule has none (" + why +
         "): give it as a Z-matrix whose bonds and angles the path moves by names, with their values in a section "
         "after it.");
}

}  // namespace

void RdGeom(real8*) {
  drum();
  if (IOp(l101::Product) == 1) {
    RdLst();
  } else {
    RdMol();
    chkpth();
  }
  Info(2) = static_cast<int4>(inpcnt());
  chainx(0);
}

void RdMol() {
  const MolOpt o = molopt(IOp, Munit(9), Munit(9) > 0 && jobisopen(Munit(9)));
  newmol(o);
  if (!o.Err.empty()) mrverr(o.Err);
  const int fcon = o.ConChk ? filnum(IRwCon, o.ChkUnit) : IRwCon;

  // The structures, each with its title, charge and multiplicity, molecule
  // and, with redundant internal coordinates, its list and edit cards.
  int4 ichgl[MaxLay] = {}, mull[MaxLay] = {};
  LayArr lay;
  bool zread = false;
  const std::vector<std::unique_ptr<RedSet>> slots = redset(o);
  for (std::size_t k = 0; k < slots.size(); ++k) {
    if (k > 0) clrmol();
    if (k > 0)
      chgwhat("structure " + std::to_string(k + 1) + " (the route reads " + std::to_string(slots.size()) + ")",
              "each comes with its title, a blank line, the charge and multiplicity card and the molecule cards.");
    RdStrc(o, zread, ichgl, mull, lay, *slots[k]);
    chgwhat("", "");
    nolayr(o, lay);
    onilay(o, ichgl, mull, lay);
    if (slots[k]->On) redstr(o, *slots[k], lay);
  }
  // Several structures, or a path, share one list, and the structure
  // between them (the transition-state structure, or the path's next point)
  // becomes the molecule.
  std::unique_ptr<RedSet> tgt;
  RedSet& red = slots.size() > 1 || o.PathMd ? RdPth3(o, slots, tgt) : *slots[0];
  std::vector<int4> keep(std::max(MaxVar, red.MaxRed), -1);
  if (red.On)
    redsav(o, red, zread, keep.data());
  else
    delfil(IRwRed);  // a list of an earlier structure
  if (ZMat.NZ <= 0 && Mol.NAtoms <= 0) mrverr("There are no atoms!");

  // The Z-matrix and its variables (507, 570, 511), or Cartesian variables,
  // and the coordinates.
  savezm(o.ReadFrz, o.Unfrz, o.TetChk, zread, IRwZ, IRwZS, 0, keep.data());
  const bool cartv = cartvz(o, keep.data());
  zmcart(o);

  // The point group (598), the coordinates symmetrised unless NoSymm.
  int4 nosym = 0;
  ilsw(2, 26, nosym);
  molsym(nosym != 0);
  // Two atoms at one place: no road after this link can compute anything
  // for the molecule (the NDO methods have no basis step to find them).
  chksam(Mol.NAtoms, &Mol.C[0][0]);
  // Atoms far closer than any bond, which the checks above let pass: the
  // job can run, but hardly on the molecule that was meant.
  wrncls(Mol.NAtoms, Mol.IAn, &Mol.C[0][0], PhyCon(1));
  if ((o.Units & 1) != 0 && !o.FromChk) wrnau(Mol.NAtoms, Mol.IAn, &Mol.C[0][0], PhyCon(1));
  if ((o.Units & 1) == 0 && !o.FromChk) std::fputs(wrnlng(Mol.NAtoms, Mol.IAn, &Mol.C[0][0], PhyCon(1)).c_str(), stdout);
  // Singlets or triplets asked of the excited states of an open shell,
  // whose states are neither: link 914 computes the lowest states of the
  // unrestricted reference, each with its <S**2>.
  if (Mol.Multip > 1)
    for (const int4 spin : {1, 3})
      if (rtehas([spin](const RouteEntry& E) { return E.link == l914::Spin.link && E.iop[l914::Spin.n - 1] == spin; }))
        std::printf(" Note: %s asked of the excited states, but the molecule is an open shell (multiplicity %d), "
                    "whose states are neither singlets nor triplets: the lowest states are computed, each with its "
                    "<S**2>.\n",
                    spin == 1 ? "singlets" : "triplets", static_cast<int>(Mol.Multip));

  // Layer data (674) and connectivity (503).
  rdwron(1, IRwLay, Mol.NAtoms, ichgl, mull, lay.Layer.data(), lay.LnkIAn.data(), lay.LnkTyp.data(), lay.LnkBnd.data(),
         lay.LnkChg.data(), lay.LnkScl.data());
  molcon(o, fcon);

  // Cartesian input keeps no Z-matrix.
  if (o.Cart) {
    delfil(IRwZ);
    delfil(IRwZS);
  }
  if (o.FromChk && itqry(filnum(IRwSvd, o.ChkUnit)) > 0) cpyfil(filnum(IRwSvd, o.ChkUnit), IRwSvd, nullptr, 0);
  if (o.ChkOpen) {
    wrchk(o.ChkUnit, o.FromChk);
    if (cartv) delfil(filnum(IRwRed, o.ChkUnit));
  }
}

void RdLst() {
  RdMol();
  const auto r = std::make_unique<MolRec>(Mol);
  std::printf(" The product of the linear synchronous transit:\n");
  chgwhat("product of the linear synchronous transit",
          "LST reads two structures, the reactant and then the product, each with its title, a blank line, the "
          "charge and multiplicity card and the molecule cards.");
  RdMol();
  chgwhat("", "");
  // What may follow the product is the re-ordering list of ReadOrder (one
  // section of cards): a title and a molecule after it (two sections or
  // more) are a third structure, which the path would leave unread.
  {
    const long at = inpcnt();
    int sections = 0;
    bool in = false;
    std::string line;
    while (inprd(line) == 0) {
      const bool blank = line.find_first_not_of(" \t\r") == std::string::npos;
      if (!blank && !in) ++sections;
      in = !blank;
    }
    if (sections >= 2)
      mrverr("The input holds more structures after the product of the linear synchronous transit: LST reads two, "
             "the reactant and the product.");
    long nread = 0;
    inpskp(at, nread);
  }
  if (Mol.NAtoms != r->NAtoms || Mol.ICharg != r->ICharg || Mol.Multip != r->Multip)
    mrverr("The product has " + std::to_string(Mol.NAtoms) + " atoms, charge " + std::to_string(Mol.ICharg) +
           " and multiplicity " + std::to_string(Mol.Multip) + ", the reactant " + std::to_string(r->NAtoms) +
           " atoms, charge " + std::to_string(r->ICharg) + " and multiplicity " + std::to_string(r->Multip) +
           ": the two ends of a linear synchronous transit have the same atoms, charge and multiplicity.");
  // The path interpolates the interatomic distances: between two ends
  // with the same ones it has no length, and its "maximum" would be found
  // at once.
  bool same = true;
  for (int i = 0; i < Mol.NAtoms && same; ++i) {
    same = Mol.IAn[i] == r->IAn[i];
    for (int j = 0; j < i && same; ++j) {
      auto dist = [&](const MolRec& M) {
        const real8 dx = M.C[i][0] - M.C[j][0], dy = M.C[i][1] - M.C[j][1], dz = M.C[i][2] - M.C[j][2];
        return std::sqrt(dx * dx + dy * dy + dz * dz);
      };
      same = std::abs(dist(Mol) - dist(*r)) < 1e-5;
    }
  }
  if (same)
    mrverr("The reactant and the product of the linear synchronous transit are one structure (the same atoms at the "
           "same distances): there is no path between them.");
  xwrite(IRwLSP, &Mol, MolWords);
  Mol = *r;
}

void wrchk(int IChk, bool Same) {
  xwrite(filnum(IRwMol, IChk), &Mol, MolWords);
  cpyfil(IRwLbl, filnum(IRwLbl, IChk), nullptr, 0);
  for (int f : {IRwCon, IRwZ, IRwZS, IRwLay, IRwRed}) {
    if (itqry(f) > 0)
      cpyfil(f, filnum(f, IChk), nullptr, 0);
    else if (!Same)
      delfil(filnum(f, IChk));
  }
}

}  // namespace mrv

namespace mrv {

void zmtoc(const ZMatRec& Z) {
  int nat = 0;
  if (ztoc(Z.NZ, Z.IAnZ, &Z.IZv[0][0], MaxZ, Z.BL, Z.Alpha, Z.Beta, false, nat, Mol.IAn, &Mol.C[0][0]))
    mrverr("Problem with the z-matrix.");
  if (nat <= 0) mrverr("There are no atoms!");
  Mol.NAtoms = nat;
  cpz2ci(Z.NZ, Z.IAnZ, Z.IAtTyZ, Mol.IAtTyp);
  for (int n = 0, k = 0; n < Z.NZ; ++n)
    if (Z.IAnZ[n] >= 0) Mol.AtmPCh[k++] = Z.ZChg[n];
}

}  // namespace mrv
