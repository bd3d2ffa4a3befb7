// The structure reader: RdStrc, and the prints ptzsym and prtnam.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "links/molinput/autozmat/makzmt.h"
#include "links/molinput/modelbuilder/mbld.h"
#include "links/molinput/paths/intstp.h"
#include "morvane/recnums.h"
#include "rdgeom.h"
#include "util/base/errend.h"
#include "util/molecule/elements.h"
#include "util/molecule/molchk.h"
#include "util/molecule/rdwron.h"
#include "util/molecule/zprint.h"
#include "util/print/fmtnum.h"
#include "util/print/text.h"
#include "util/redund/redund.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

// /Mol/ from the checkpoint's 997, checked (molchk) before the molecule is
// taken.
void rdmolc(int IChk) {
  const int f = filnum(IRwMol, IChk);
  if (itqry(f) < MolWords) mrverr("The checkpoint file holds no molecule (file " + std::to_string(IRwMol) + ").");
  auto m = std::make_unique<MolRec>();
  fileio(2, -f, MolWords, m.get(), 0);
  molchk(*m, IRwMol);
  Mol = *m;
}

// What makes the cards of a Z-matrix read from a file unusable ("" when
// nothing does): an atomic number out of range, or a reference of a
// Z-matrix card to no earlier card.  The variables its values name are
// checked where they are substituted (subvar).
std::string zmbad(const ZMatRec& Z) {
  for (int n = 1; n <= Z.NZ; ++n) {
    const std::string card = "card " + std::to_string(n);
    if (Z.IAnZ[n - 1] < -1 || Z.IAnZ[n - 1] > MaxElem)
      return card + ": atomic number " + std::to_string(Z.IAnZ[n - 1]) + ".";
    if (Z.IZ(n, 1) <= 0) continue;
    for (int k = 1; k <= std::min(n - 1, 3); ++k)
      if (Z.IZ(n, k) < 1 || Z.IZ(n, k) >= n)
        return card + ": reference centre " + std::to_string(Z.IZ(n, k)) + " is not an earlier card.";
  }
  return {};
}

// /ZMat/ from the checkpoint's 507 and, when it has variables, /ZSubst/
// from its 570; the counts and the cards checked before the records are
// taken.
void rdzmtc(int IChk) {
  const int fz = filnum(IRwZ, IChk), fs = filnum(IRwZS, IChk);
  auto z = std::make_unique<ZMatRec>();
  fileio(2, -fz, LenZ, z.get(), 0);
  std::string bad;
  if (z->NZ < 1 || z->NZ > MaxZ || z->NVar < 0 || z->NVar > MaxVar)
    bad = std::to_string(z->NZ) + " cards, " + std::to_string(z->NVar) + " variables.";
  else
    bad = zmbad(*z);
  if (!bad.empty()) {
    std::printf(" Checkpoint file %d (the Z-matrix): %s\n", IRwZ, bad.c_str());
    mrverr("The Z-matrix on the checkpoint file is damaged.");
  }
  if (z->NVar > 0 && itqry(fs) < LenS)
    mrverr("The checkpoint file holds no Z-matrix variables (file " + std::to_string(IRwZS) + ").");
  ZMat = *z;
  if (ZMat.NVar > 0) fileio(2, -fs, LenS, &ZSubst, 0);
}

// The structure of a saved step (IOp(41)) in place of the list's own: the
// step's values of the coordinates, and the Cartesian coordinates built to
// have them.
void redstp(const MolOpt& O, RedSet& R) {
  if (O.Step == 0) return;
  std::vector<real8> q(R.Val.begin(), R.Val.begin() + R.Cnt[0]);
  if (R.Cnt[0] <= 0 || !IntStp(O.IPrint, O.Step, O.ChkUnit, R.Cnt[0], q.data())) return;
  int4 ierr = 0;
  newred(6, O.IPrint, Mol.NAtoms, R.Cnt[0], R.Cnt[1], R.Cnt[2], R.Cnt[3], R.IRed.data(), q.data(), &Mol.C[0][0], ierr,
         PhyCon(1));
  if (ierr != 0) mrverr("The structure of the saved step could not be built from its coordinates.");
  redval(-1, &Mol.C[0][0], R.IRed.data(), R.Val.data(), R.Cnt[0], R.Cnt[1], R.Cnt[2], R.Cnt[3]);
  std::copy(&Mol.C[0][0], &Mol.C[0][0] + 3 * Mol.NAtoms, R.CStr.begin());
}

// The model builder's cards (model A for source 4, model B for 5) give a
// model Z-matrix, which MakZmt replaces by the Z-matrix of the atoms with
// variables named by symmetry.  /Mol/ is left empty: the driver makes the
// coordinates from the Z-matrix, so that /Mol/ and the stored Z-matrix
// describe one structure.
void model(const MolOpt& O, int4* IChgL, int4* MulL) {
  const int imod = O.Where - 4;
  std::printf(" Model %c used to generate z-matrix:\n", imod == 0 ? 'A' : 'B');
  const int pl = O.IPrint + O.ModPrt + O.ChargeFmt + 1;
  SetChg(O.ChargeFmt, false, false, O.NLayer, IChgL, MulL);
  std::vector<int4> ian(MBMaxAt, 0), keep(MBMaxAt, 0);
  int4 nat = 0, endflg = 0;
  mbld2(imod, pl, O.Units, nat, ian.data(), endflg, keep.data());
  if (pl >= 3)
    for (int i = 0; i < nat; i += 50) {
      std::string line(" Keep=");
      for (int j = i; j < std::min(nat, i + 50); ++j) line += (keep[j] & 1) ? 'T' : 'F';
      std::printf("%s\n", line.c_str());
    }
  std::vector<real8> c(3 * MBMaxAt, 0.0);
  mbld3(imod, pl, O.Units, PhyCon(1), nat, ian.data(), c.data(), keep.data(), &ZMat.IZv[0][0], ZMat.BL, ZMat.Alpha,
        ZMat.Beta, ZMat.IAnZ, endflg);
  int n = nat;
  for (int i = 0; i < n; ++i) ZMat.BL[i] /= PhyCon(1);
  int ndf = 0;
  MakZmt(pl, true, n, Mol.ICharg, Mol.Multip, ndf, ZMat, ZSubst, c.data(), PhyCon(1), keep.data(), nullptr, false, 0.0);
  ZMat.NZ = n;
  std::fill(ZMat.IAtTyZ, ZMat.IAtTyZ + MaxZ, 0);
  std::fill(ZMat.ZChg, ZMat.ZChg + MaxZ, 0.0);
  std::fill(ZSubst.ZFlags, ZSubst.ZFlags + MaxVar, 0);
  std::fill(ZSubst.ZSteps, ZSubst.ZSteps + MaxVar, 0.0);
  Mol.NAtoms = 0;
  std::printf(" Generated z-matrix:\n");
  ptzsym(PhyCon(1));
  if (ZMat.NVar != ndf) {
    std::printf(" Generated%s variables but there are only%s degrees of freedom.\n", fmtI(ZMat.NVar, 3).c_str(),
                fmtI(ndf, 3).c_str());
    if (O.GenChk) lnk1e(0);
  }
}

}  // namespace

void prtnam(int IChk) { std::printf(" Checkpoint file: %s\n", jobpath(IChk)); }

void ptzsym(real8 ToAng) { zprint(ZMat, ZSubst, ToAng); }

void RdStrc(const MolOpt& O, bool& ZRead, int4* IChgL, int4* MulL, LayArr& L, RedSet& R) {
  const int where = O.Where, ichk = O.ChkUnit;
  const real8 toang = PhyCon(1);
  rdtitl(ichk, where == 7, O.TitleErr);
  const bool chkz = (where == 2 || where == 6 || where == 7) && itqry(filnum(IRwZ, ichk)) >= LenZ;
  ZRead = false;
  auto layers = [&] {
    if (O.NLayer > 1)
      rdwron(2, filnum(IRwLay, ichk), Mol.NAtoms, IChgL, MulL, L.Layer.data(), L.LnkIAn.data(), L.LnkTyp.data(),
             L.LnkBnd.data(), L.LnkChg.data(), L.LnkScl.data());
  };

  if (where == 0) {
    // The molecule cards of the input.
    std::printf(" Symbolic Z-matrix:\n");
    SetChg(O.ChargeFmt, false, false, O.NLayer, IChgL, MulL);
    std::vector<char> sym(LenSym, ' '), lab(LenLab, ' ');
    zget(true, O.Scan, O.Units, PhyCon, true, O.ConVar, ZMat, ZSubst, sym.data(), lab.data(), L.lay());
    ZRead = true;
  } else if (R.ChkRed) {
    // The redundant internal coordinates of the checkpoint file, with its
    // molecule, and its Z-matrix when it kept one.
    std::printf(" Redundant internal coordinates taken from checkpoint file:\n");
    prtnam(ichk);
    rdmolc(ichk);
    layers();
    SetChg(O.ChargeFmt, where == 7, true, O.NLayer, IChgL, MulL);
    rdred(filnum(IRwRed, ichk), R);
    redstp(O, R);
    if (chkz && itqry(filnum(IRwZS, ichk)) > 0)
      rdzmtc(ichk);
    else
      CartZ(Mol.AtmPCh);
    ptzsym(toang);
  } else if (chkz) {
    // The Z-matrix of the checkpoint file.
    std::printf(" Z-Matrix taken from the checkpoint file:\n");
    prtnam(ichk);
    rdmolc(ichk);
    rdzmtc(ichk);
    // A saved step's variables move the atoms: the coordinates are made
    // again from the Z-matrix (below).
    const bool stp = ZMat.NVar > 0 && O.Step != 0 && IntStp(O.IPrint, O.Step, ichk, ZMat.NVar, ZSubst.ZVals);
    for (int k = 0; k < MaxVar; ++k) {
      if (ZSubst.ZFlags[k] > 0) ZSubst.ZFlags[k] = 0;
      ZSubst.ZSteps[k] = 0.0;
    }
    layers();
    SetChg(O.ChargeFmt, where == 7, true, O.NLayer, IChgL, MulL);
    // New values of the variables move the atoms: the coordinates are made
    // again from the Z-matrix (the driver converts it when /Mol/ holds no
    // atoms), so that /Mol/, the Z-matrix stored in 507 and the one printed
    // describe the same structure.  Flags and steps alone leave the
    // checkpoint's coordinates as they are.  With redundant internal
    // coordinates the cards that follow edit those instead.
    if (stp || (where == 6 && !R.On && newvar(O.Units, toang, ZSubst, ZMat))) Mol.NAtoms = 0;
    ptzsym(toang);
    ZRead = true;
  } else if (where == 2 || where == 3 || where == 6 || where == 7) {
    // The Cartesian coordinates of the checkpoint file.
    if (where != 3) std::printf(" No Z-matrix found on checkpoint file.\n");
    std::printf(" Cartesian coordinates read from the checkpoint file:\n");
    prtnam(ichk);
    rdmolc(ichk);
    if (O.Step != 0) IntStp(O.IPrint, O.Step, ichk, 3 * Mol.NAtoms, &Mol.C[0][0]);
    layers();
    SetChg(O.ChargeFmt, where == 7, true, O.NLayer, IChgL, MulL);
    CartZ(Mol.AtmChg);
    ptzsym(toang);
  } else if (where == 4 || where == 5) {
    model(O, IChgL, MulL);
    ZRead = true;
  } else {
    std::printf(" The structure source %d of IOp(101/29) is none of this build's: its units digit is 0 or 1 the\n"
                " input's cards, 2, 6 or 7 the checkpoint file (Geom=CheckPoint), 3 the checkpoint's Cartesian\n"
                " coordinates, 4 or 5 the model builder (Geom=ModelA, Geom=ModelB).\n",
                where);
    lnk1e(0);
  }
  R.NoFrz = R.ChkRed ? R.NoFrz : O.NoFrz;
  if (R.On && !R.ChkRed) redsts(O.IPrint, R);
}

}  // namespace mrv
