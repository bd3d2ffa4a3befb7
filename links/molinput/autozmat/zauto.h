// Link 101: the references and variables of a Z-matrix built from
// Cartesian coordinates (reference rebuilding, symmetry-equal and
// symmetry-fixed values, generated variable names).
//
// Rows are numbered from 1.  ZRow holds IZ(i, 1..4) of row i; C holds x, y,
// z of each row (bohr); IEqv holds NOp columns of NAt rows, IEqv[k * NAt +
// i - 1] the row onto which operation k maps row i (util/symm).
#pragma once

#include <array>
#include <vector>

#include "morvane/records.h"
#include "morvane/zmat.h"

namespace mrv {

using ZRow = std::array<int4, 4>;

// The geometry the routines share.
struct ZGeo {
  int NAt = 0;             // rows
  std::vector<int4> IAnZ;  // atomic number of each row
  std::vector<real8> C;    // 3 per row
  std::vector<ZRow> IZ;    // references of each row
  int NOp = 1;             // operations
  std::vector<int4> IEqv;  // NAt per operation
  real8 SymTol = 1.0e-8;   // tolerance of the mirror and axis tests (bohr)
  int4 img(int I, int K) const { return IEqv[static_cast<std::size_t>(K) * NAt + I - 1]; }
};

// True when the angle at B between I and A lies within [Tol, pi - Tol].
bool AngOK(const ZGeo& G, int I, int B, int A, real8 Tol);
// True when the plane through rows I, J, K maps the molecule onto itself.
bool MirPln(const ZGeo& G, int I, int J, int K);
// Exchanges rows P and Q: coordinates, atomic numbers, bond references
// (renamed everywhere) and the rows and entries of IEqv.
void SwpRow(ZGeo& G, int P, int Q);
// Completes the rows whose bond references (column 1) are given: every
// bond reference an earlier row, angle references away from linear
// angles, dihedral references in mirror planes where there are some (with
// DoSym and more than one operation); column 4 becomes 0.
void rebldz(bool DoSym, ZGeo& G);

// Per row: whether its bond, angle and third value are variables of their
// own, the row whose value each equals (a negative RefD: minus that row's
// dihedral), and whether the angle or third value is fixed by symmetry.
struct ZVars {
  std::vector<bool> NewR, NewA, NewD, FixA, FixD;
  std::vector<int> RefR, RefA, RefD;
};

// Values the symmetry makes equal share a reference (Beta the third values).
void EqVals(const ZGeo& G, const std::vector<real8>& Beta, ZVars& V);
// True when turning the molecule by Ang about the line from row I to row J
// maps it onto itself.
bool RotAx(const ZGeo& G, int I, int J, real8 Ang);
// Angles between two rotation axes (FixAng: both arms of the angle on
// axes of the molecule, a linear angle among them) and dihedrals in mirror planes
// (FixDih, which makes them exactly 0, pi or +-pi/2) are fixed.
void FixAng(const ZGeo& G, ZVars& V);
int FixDih(const ZGeo& G, std::vector<real8>& Beta, ZVars& V);
// Names the variables ("R", "A", "D" and the row) into S and the value
// references of Z (BL, Alpha, Beta and IZ of Z are the values and rows).
void VarBld(const ZVars& V, ZMatRec& Z, ZSubstRec& S);

}  // namespace mrv
