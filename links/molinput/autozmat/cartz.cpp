// Cartesian Z-matrix builders: CartZ, CartZV, UseStr.
#include <algorithm>
#include <cstring>

#include "links/molinput/rdgeom.h"
#include "util/molecule/subvar.h"

namespace mrv {

namespace {

// Zeroes the four references of every row and the bond, angle and dihedral variable labels, so no
// card refers to a variable.
void clrref() {
  std::fill(&ZMat.IZv[0][0], &ZMat.IZv[0][0] + 4 * MaxZ, 0);
  std::fill(ZMat.LBl, ZMat.LBl + MaxZ, 0);
  std::fill(ZMat.LAlpha, ZMat.LAlpha + MaxZ, 0);
  std::fill(ZMat.LBeta, ZMat.LBeta + MaxZ, 0);
}

// Zeroes the value, flag and step of every variable slot up to MaxVar.
void clrvar() {
  std::fill(ZSubst.ZVals, ZSubst.ZVals + MaxVar, 0.0);
  std::fill(ZSubst.ZFlags, ZSubst.ZFlags + MaxVar, 0);
  std::fill(ZSubst.ZSteps, ZSubst.ZSteps + MaxVar, 0.0);
}

// Card i (from 0) as the Cartesian card of atom i of /Mol/.
void cartcd(int i) {
  // The three value fields of a Cartesian card hold x, y and z, not a length and two angles.
  ZMat.BL[i] = Mol.C[i][0];
  ZMat.Alpha[i] = Mol.C[i][1];
  ZMat.Beta[i] = Mol.C[i][2];
}

}  // namespace

// Rebuilds the Z-matrix as NAtoms Cartesian cards with no variables: atomic numbers and types come
// from /Mol/, charges from Q.
void CartZ(const real8* Q) {
  std::fill(ZMat.IAnZ, ZMat.IAnZ + MaxZ, 0);
  clrref();
  std::fill(ZMat.BL, ZMat.BL + MaxZ, 0.0);
  std::fill(ZMat.Alpha, ZMat.Alpha + MaxZ, 0.0);
  std::fill(ZMat.Beta, ZMat.Beta + MaxZ, 0.0);
  ZMat.ZW3 = ZMat.ZW4 = 0;
  std::fill(ZMat.IAtTyZ, ZMat.IAtTyZ + MaxZ, 0);
  std::fill(ZMat.ZChg, ZMat.ZChg + MaxZ, 0.0);
  ZMat.NZ = Mol.NAtoms;
  ZMat.NVar = 0;
  for (int i = 0; i < Mol.NAtoms; ++i) {
    ZMat.IAnZ[i] = Mol.IAn[i];
    ZMat.IAtTyZ[i] = Mol.IAtTyp[i];
    ZMat.ZChg[i] = Q[i];
    cartcd(i);
  }
}

void CartZV(bool FromMol) {
  if (FromMol) {
    std::fill(ZMat.IAnZ, ZMat.IAnZ + MaxZ, 0);
    std::fill(ZMat.IAtTyZ, ZMat.IAtTyZ + MaxZ, 0);
    std::fill(ZMat.ZChg, ZMat.ZChg + MaxZ, 0.0);
    std::copy(Mol.IAn, Mol.IAn + Mol.NAtoms, ZMat.IAnZ);
    std::copy(Mol.IAtTyp, Mol.IAtTyp + Mol.NAtoms, ZMat.IAtTyZ);
    std::copy(Mol.AtmPCh, Mol.AtmPCh + Mol.NAtoms, ZMat.ZChg);
    ZMat.NZ = Mol.NAtoms;
  }
  // Without FromMol the existing NZ and cards are kept; either way every coordinate becomes a
  // variable.
  ZMat.NVar = 3 * ZMat.NZ;
  std::fill(&ZMat.IZv[0][0], &ZMat.IZv[0][0] + 4 * MaxZ, 0);
  clrvar();
  for (int i = 0; i < ZMat.NZ; ++i) {
    if (FromMol) cartcd(i);
    // Atom i (from 0) gets variables 3i+1 to 3i+3; atom 1, for example, has 4, 5 and 6, with
    // values in ZVals[3..5].
    ZMat.LBl[i] = 3 * i + 1;
    ZMat.LAlpha[i] = 3 * i + 2;
    ZMat.LBeta[i] = 3 * i + 3;
    ZSubst.ZVals[3 * i] = ZMat.BL[i];
    ZSubst.ZVals[3 * i + 1] = ZMat.Alpha[i];
    ZSubst.ZVals[3 * i + 2] = ZMat.Beta[i];
  }
  // The names are blank-filled before cartvn writes them.
  std::memset(ZSubst.ZNames, ' ', LenNam);
  cartvn(ZMat.NVar, ZSubst.ZNames, LenNam);
}

void UseStr(int ISel, int MaxRed, const int4* IAnStr, const real8* CStr) {
  // Both arrays start structure ISel (from 1) MaxRed entries after the previous one: ISel 3 with
  // MaxRed 100 reads from 200, and the coordinates are the 3n reals from there.
  const long off = static_cast<long>(MaxRed) * (ISel - 1);
  // The atom count is the one already in /Mol/; atom types, charges and NVar are not touched.
  const int n = Mol.NAtoms;
  std::fill(Mol.IAn, Mol.IAn + MaxAtoms, 0);
  std::copy(IAnStr + off, IAnStr + off + n, Mol.IAn);
  std::fill(&Mol.C[0][0], &Mol.C[0][0] + 3 * MaxAtoms, 0.0);
  std::copy(CStr + off, CStr + off + 3 * n, &Mol.C[0][0]);
  ZMat.NZ = n;
  std::fill(ZMat.IAnZ, ZMat.IAnZ + MaxZ, 0);
  std::copy(Mol.IAn, Mol.IAn + n, ZMat.IAnZ);
  std::fill(&ZMat.IZv[0][0], &ZMat.IZv[0][0] + 4 * MaxZ, 0);
  std::fill(ZMat.BL, ZMat.BL + MaxZ, 0.0);
  std::fill(ZMat.Alpha, ZMat.Alpha + MaxZ, 0.0);
  std::fill(ZMat.Beta, ZMat.Beta + MaxZ, 0.0);
  for (int i = 0; i < n; ++i) cartcd(i);
  std::fill(ZMat.LBl, ZMat.LBl + MaxZ, 0);
  std::fill(ZMat.LAlpha, ZMat.LAlpha + MaxZ, 0);
  std::fill(ZMat.LBeta, ZMat.LBeta + MaxZ, 0);
  clrvar();
}

}  // namespace mrv
