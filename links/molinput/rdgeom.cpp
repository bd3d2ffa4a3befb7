// The driver of link 101: RdGeom, RdMol, wrchk.
#include "rdgeom.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "util/job/chainx.h"
#include "runtime/drum.h"
#include "util/base/errend.h"
#include "util/input/ffread.h"
#include "util/rwf/ilsw.h"
#include "util/molecule/rdwron.h"
#include "util/rwf/rwfile.h"
#include "util/molecule/ztoc.h"

namespace mrv {

ZMatRec ZMat;
ZSubstRec ZSubst;

LayArr::LayArr()
    : Layer(MaxZ, 1), LnkIAn(MaxZ, 0), LnkTyp(MaxZ, 0), LnkBnd(MaxZ, 0), LnkChg(MaxZ, 0.0), LnkScl(MaxZ, 0.0) {}

namespace {

// Decimal digit K (0 the units) of V.
int digit(int4 V, int K) {
  for (int i = 0; i < K; ++i) V /= 10;
  return V % 10;
}

[[noreturn]] void nosupp(const char* What) {
  std::printf(" %s\n", What);
  mrverr("Unsupported molecule input.");
}

void delfil(int F) {
  if (itqry(F) > 0) fileio(5, F, 0, nullptr, 0);
}

}  // namespace

void RdGeom(real8*) {
  drum();
  RdMol();
  Info(2) = static_cast<int4>(inpcnt());
  chainx(0);
}

void RdMol() {
  // Options.
  const int red = digit(IOp(18), 1);
  const bool redOn = red == 2 || red == 3 || red == 5;
  const int nstruct = std::clamp(digit(IOp(27), 0), 1, 4);
  const int src = digit(IOp(29), 0);
  GeoOpt o;
  o.Where = src == 1 ? 0 : src;
  o.IOp20 = IOp(20);
  o.IOp32 = IOp(32);
  o.IOp33 = IOp(33);
  o.IOp34 = IOp(34);
  o.Scan = IOp(60) == 1;
  o.ConVar = digit(IOp(29), 4) <= 1;
  o.NLayer = digit(IOp(52), 0) == 0 ? 1 : digit(IOp(52), 0);
  o.ChkUnit = Munit(9);
  const int frz = digit(IOp(29), 3);
  const bool readFrz = frz == 1, unfrz = frz == 2 || frz == 5;
  const bool cartV = digit(IOp(29), 5) == 1;
  const bool tetChk = IOp(24) == 0 || IOp(24) == 1;
  const bool fromChk = o.Where == 2 || o.Where == 3 || o.Where == 6 || o.Where == 7;
  int4 iop20 = IOp(20);
  ilsw(1, 14, iop20);

  // 671 belongs to the structure of an earlier run.
  delfil(671);

  // The molecule starts empty.
  ZMat.NZ = 0;
  ZMat.NVar = 0;
  Mol.NAtoms = 0;
  std::fill(Mol.IAtTyp, Mol.IAtTyp + MaxAtoms, 0);
  std::memset(ZSubst.ZNames, ' ', LenNam);
  std::fill(ZSubst.ZVals, ZSubst.ZVals + MaxVar, 0.0);
  std::fill(ZSubst.ZFlags, ZSubst.ZFlags + MaxVar, 0);
  std::fill(ZSubst.ZSteps, ZSubst.ZSteps + MaxVar, 0.0);

  if (fromChk && nstruct > 1) {
    std::printf(" Only one structure can be retrieved from the checkpoint file.\n");
    lnk1e(0);
  }
  if (fromChk && (o.ChkUnit <= 0 || !jobisopen(o.ChkUnit))) mrverr("There is no checkpoint file to read.");

  // Where the connectivity comes from: the checkpoint's 503 for a structure
  // from the checkpoint, else the route's mode, 3 (from the geometry) when
  // not given.
  int4 iop57 = IOp(57);
  const int f503 = fromChk || digit(iop57, 0) == 4 ? filnum(503, o.ChkUnit) : 503;
  if (digit(iop57, 0) == 0) iop57 += fromChk && itqry(f503) > 0 ? 4 : 3;

  int4 ichgl[MaxLay] = {}, mull[MaxLay] = {};
  if (nstruct > 1 && !redOn) mrverr("More than one input structure requires red. int. coordinates.");

  // What this build does not provide ends the link before any card is read.
  if (redOn) nosupp("Redundant internal coordinates are not available.");
  if (o.NLayer > 1) nosupp("Layered (ONIOM) models are not available.");
  if (o.Where == 4 || o.Where == 5) nosupp("The model builder is not available.");
  if (fromChk && IOp(41) != 0) nosupp("Saved optimization steps from the checkpoint file are not available.");
  if ((o.Where == 2 || o.Where == 6 || o.Where == 7) && itqry(filnum(665, o.ChkUnit)) > 0)
    nosupp("Redundant internal coordinates from the checkpoint file are not available.");

  // The structure.
  LayArr lay;
  bool zread = false;
  RdStrc(o, zread, ichgl, mull, lay);
  if (ZMat.NZ <= 0 && Mol.NAtoms <= 0) mrverr("There are no atoms!");

  // The Z-matrix and its variables (507, 570, 511).
  std::vector<int4> keep(MaxVar, -1);
  savezm(readFrz, unfrz, tetChk, zread, 507, 570, 0, keep.data());

  // The geometry kept as Cartesian variables.
  if (cartV && (itqry(507) <= 0 || AllCon(ZMat))) {
    CartZV(!AllCon(ZMat));
    delfil(665);
    if (o.ChkUnit > 0 && jobisopen(o.ChkUnit)) delfil(filnum(665, o.ChkUnit));
    savezm(false, false, false, true, 507, 570, 0, keep.data());
  }

  // Cartesian coordinates from the Z-matrix.
  if (ZMat.NZ > 0 && (Mol.NAtoms == 0 || src == 1)) {
    int nat = 0;
    if (ztoc(ZMat.NZ, ZMat.IAnZ, &ZMat.IZv[0][0], MaxZ, ZMat.BL, ZMat.Alpha, ZMat.Beta, false, nat, Mol.IAn,
             &Mol.C[0][0]))
      mrverr("Problem with the z-matrix.");
    if (nat <= 0) mrverr("There are no atoms!");
    Mol.NAtoms = nat;
    cpz2ci(ZMat.NZ, ZMat.IAnZ, ZMat.IAtTyZ, Mol.IAtTyp);
    // The value given with each atom's type goes with the atom as well.
    for (int n = 0, k = 0; n < ZMat.NZ; ++n)
      if (ZMat.IAnZ[n] >= 0) Mol.AtmPCh[k++] = ZMat.ZChg[n];
  }

  // Layer data (674) and connectivity (503).
  rdwron(1, 674, Mol.NAtoms, ichgl, mull, lay.Layer.data(), lay.LnkIAn.data(), lay.LnkTyp.data(),
         lay.LnkBnd.data(), lay.LnkChg.data(), lay.LnkScl.data());
  if (iop57 > 1) {
    int maxb = 0;
    std::vector<int4> nbond, ibond;
    std::vector<real8> order;
    DoCon(IOp(33), iop57, f503, 503, Mol.NAtoms, Mol.IAn, &Mol.C[0][0], PhyCon(1), maxb, nbond, ibond, order);
  }

  // Cartesian input keeps no Z-matrix.
  if (src == 1) {
    delfil(507);
    delfil(570);
  }
  if (fromChk && itqry(filnum(689, o.ChkUnit)) > 0) cpyfil(filnum(689, o.ChkUnit), 689, nullptr, 0);
  if (o.ChkUnit > 0 && jobisopen(o.ChkUnit)) wrchk(o.ChkUnit, fromChk);
}

void wrchk(int IChk, bool Same) {
  xwrite(filnum(997, IChk), &Mol, MolWords);
  cpyfil(502, filnum(502, IChk), nullptr, 0);
  for (int f : {503, 507, 570, 674}) {
    if (itqry(f) > 0)
      cpyfil(f, filnum(f, IChk), nullptr, 0);
    else if (!Same)
      delfil(filnum(f, IChk));
  }
  if (!Same) delfil(filnum(665, IChk));
}

}  // namespace mrv
