// The driver of link 101: RdGeom, RdMol, wrchk.
#include "rdgeom.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "morvane/recnums.h"
#include "runtime/drum.h"
#include "util/base/digit.h"
#include "util/base/errend.h"
#include "util/input/ffread.h"
#include "util/job/chainx.h"
#include "util/molecule/rdwron.h"
#include "util/molecule/ztoc.h"
#include "util/rwf/ilsw.h"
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

// The start of a structure: switch 14 gets the units of the input, the G
// matrix of the redundant coordinates (671) goes, as it belongs to the
// structure of an earlier run, and /Mol/, /ZMat/ and /ZSubst/ start empty.
// This comes before the refusals of the options: a refused job leaves the
// read-write file as it always did.
void newmol(const MolOpt& O) {
  ilsw(1, 14, O.IOp20);
  delfil(IRwGRd);
  ZMat.NZ = 0;
  ZMat.NVar = 0;
  Mol.NAtoms = 0;
  std::fill(Mol.IAtTyp, Mol.IAtTyp + MaxAtoms, 0);
  std::memset(ZSubst.ZNames, ' ', LenNam);
  std::fill(ZSubst.ZVals, ZSubst.ZVals + MaxVar, 0.0);
  std::fill(ZSubst.ZFlags, ZSubst.ZFlags + MaxVar, 0);
  std::fill(ZSubst.ZSteps, ZSubst.ZSteps + MaxVar, 0.0);
}

// A Z-matrix from the checkpoint file comes with redundant internal
// coordinates (665 there) that this build does not provide: refused before
// any card is read.
void chkred(const MolOpt& O) {
  if ((O.Where == 2 || O.Where == 6 || O.Where == 7) && itqry(filnum(IRwRed, O.ChkUnit)) > 0)
    mrverr(unsupp("Redundant internal coordinates from the checkpoint file are not available."));
}

// The geometry kept as Cartesian variables, when asked and there is no
// Z-matrix or only constant Cartesian cards; the redundant coordinates of
// either file described the structure before and go.
void cartvz(const MolOpt& O, int4* Keep) {
  if (!O.CartV || (itqry(IRwZ) > 0 && !AllCon(ZMat))) return;
  CartZV(!AllCon(ZMat));
  delfil(IRwRed);
  if (O.ChkOpen) delfil(filnum(IRwRed, O.ChkUnit));
  savezm(false, false, false, true, IRwZ, IRwZS, 0, Keep);
}

// Cartesian coordinates from the Z-matrix, when the structure brought none
// or the input is Cartesian; each atom takes the type and the value given
// on its card.
void zmcart(const MolOpt& O) {
  if (ZMat.NZ <= 0 || (Mol.NAtoms != 0 && !O.Cart)) return;
  int nat = 0;
  if (ztoc(ZMat.NZ, ZMat.IAnZ, &ZMat.IZv[0][0], MaxZ, ZMat.BL, ZMat.Alpha, ZMat.Beta, false, nat, Mol.IAn,
           &Mol.C[0][0]))
    mrverr("Problem with the z-matrix.");
  if (nat <= 0) mrverr("There are no atoms!");
  Mol.NAtoms = nat;
  cpz2ci(ZMat.NZ, ZMat.IAnZ, ZMat.IAtTyZ, Mol.IAtTyp);
  for (int n = 0, k = 0; n < ZMat.NZ; ++n)
    if (ZMat.IAnZ[n] >= 0) Mol.AtmPCh[k++] = ZMat.ZChg[n];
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
  DoCon(O.IOp33, mode, FCon, IRwCon, Mol.NAtoms, Mol.IAn, &Mol.C[0][0], PhyCon(1), maxb, nbond, ibond, order);
}

}  // namespace

void RdGeom(real8*) {
  drum();
  RdMol();
  Info(2) = static_cast<int4>(inpcnt());
  chainx(0);
}

void RdMol() {
  const MolOpt o = molopt(IOp, Munit(9), Munit(9) > 0 && jobisopen(Munit(9)));
  newmol(o);
  if (!o.Err.empty()) mrverr(o.Err);
  const int fcon = o.ConChk ? filnum(IRwCon, o.ChkUnit) : IRwCon;
  chkred(o);

  // The structure.
  int4 ichgl[MaxLay] = {}, mull[MaxLay] = {};
  LayArr lay;
  bool zread = false;
  RdStrc(o, zread, ichgl, mull, lay);
  if (ZMat.NZ <= 0 && Mol.NAtoms <= 0) mrverr("There are no atoms!");

  // The Z-matrix and its variables (507, 570, 511), or Cartesian variables,
  // and the coordinates.
  std::vector<int4> keep(MaxVar, -1);
  savezm(o.ReadFrz, o.Unfrz, o.TetChk, zread, IRwZ, IRwZS, 0, keep.data());
  cartvz(o, keep.data());
  zmcart(o);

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
  if (o.ChkOpen) wrchk(o.ChkUnit, o.FromChk);
}

void wrchk(int IChk, bool Same) {
  xwrite(filnum(IRwMol, IChk), &Mol, MolWords);
  cpyfil(IRwLbl, filnum(IRwLbl, IChk), nullptr, 0);
  for (int f : {IRwCon, IRwZ, IRwZS, IRwLay}) {
    if (itqry(f) > 0)
      cpyfil(f, filnum(f, IChk), nullptr, 0);
    else if (!Same)
      delfil(filnum(f, IChk));
  }
  if (!Same) delfil(filnum(IRwRed, IChk));
}

}  // namespace mrv
