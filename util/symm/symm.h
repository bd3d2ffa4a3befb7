// Point-group symmetry of a molecule.
//
// symm finds the point group of a set of atoms (all groups: C1, Cs, Ci, Cn,
// Cnv, Cnh, S2n, Dn, Dnh, Dnd, T, Td, Th, O, Oh, I, Ih, and the linear
// C*v and D*h), its operations with the atom map of each, the stoichiometry
// and the framework group, and the standard orientation; symcor makes a
// nearly symmetric geometry exactly symmetric; numdof counts the totally
// symmetric internal degrees of freedom from the framework group.  The
// conventions (tolerance, texts, orientation) are in docs/symmetry.md.
#pragma once

#include <string>
#include <vector>

#include "morvane/types.h"

namespace mrv {

// The default tolerance of symm, in bohr: an operation is a symmetry when
// every atom's image lies within it of an atom of the same element.
constexpr real8 SymTolD = 2.0e-3;
// The tolerance is at most the shortest distance between two atoms over
// SymNear, so that no image is taken for another atom than its own and the
// symmetrisation keeps every atom apart.
constexpr real8 SymNear = 4.0;
// A geometry is exactly symmetric when the images of its atoms lie within
// SymExact times the largest distance of an atom from the centre (1 bohr at
// least) of their partners: the rounding of the coordinates and of the
// operations, and no more.  The skeleton of the two-electron integrals
// is exact only for such a geometry (its energy moves by some 300 hartree
// per bohr of asymmetry for CF3+), so symcor makes every geometry that is
// not exact so, and leaves one that is as it is, bit for bit.
constexpr real8 SymExact = 1.0e-14;
// The most operations a group has (Ih).
constexpr int SymMxOp = 120;

// What symm finds.  Operations act on the coordinates as given (not the
// standard orientation), about the centre Cen: atom i at x goes to
// Cen + R (x - Cen), which is atom IEqv[k * NAtoms + i] (numbers from 1).
// A linear molecule or a single atom keeps the operations of the finite
// subgroup that the later links can use (C2v for C*v, D2h for D*h and a
// single atom).
struct SymRes {
  int NAtoms = 0;
  bool NoSym = false;                             // no point group (symmetry not used)
  std::string Stoich;                             // "CH4", "H2O(1+,2)"
  std::string PGrp;                               // "C2V", "D*H", "TD"
  std::string Frame;                              // framework group, "C2V[C2(O),SG(H2)]"
  int Order = 1;                                  // order of the point group (0: infinite)
  int NOp = 1;                                    // operations stored
  std::vector<real8> Rot;                         // 9 per operation, column by column
  std::vector<int4> IEqv;                         // NAtoms per operation
  real8 Cen[3] = {0, 0, 0};                       // centre of nuclear charge (bohr)
  real8 Orient[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // axes of the standard orientation (columns x, y, z)
  real8 rot(int K, int I, int J) const { return Rot[9 * K + 3 * J + I]; }
  int4 eqv(int I, int K) const { return IEqv[K * NAtoms + I]; }
};

// The stoichiometry text: the element counts, C and H first, then the
// other elements alphabetically, a count of 1 not written; then "(q+,m)"
// or "(q-,m)" for a charged molecule (",m" only when the multiplicity is not
// 1), "(m)" for a neutral one that is not a singlet.  Dummy centres and
// ghost centres (IAn below 1) are not counted.
std::string stoich(int NAtoms, const int4* IAn, int ICharg, int Multip);

// The point group of the NAtoms atoms at C (x, y, z per atom, bohr) with
// atomic numbers IAn and nuclear charges ZNuc (the weights of the centre
// and of the principal axes).  Tol is the tolerance in bohr (0 or less:
// SymTolD).  With no atoms, NoSym is set.
void symm(int NAtoms, int ICharg, int Multip, const int4* IAn, const real8* ZNuc, const real8* C, real8 Tol, SymRes& S);

// Makes C exactly symmetric under the operations of S (each atom the mean
// of the images of its partners), and the operations exact for the result.
// A linear molecule is put on its axis.  Nothing with NoSym or NOp 1, nor
// when the geometry is exactly symmetric already (symoff within symext).
void symcor(SymRes& S, real8* C);

// The largest distance (bohr, in any coordinate) of an image of an atom at
// C under the NOp operations Rot (9 reals each, column by column, about the
// centre Cen) from its partner IEqv (NAtoms per operation, from 1).
real8 symoff(int NAtoms, int NOp, const real8* Rot, const int4* IEqv, const real8* Cen, const real8* C);

// The largest symoff of an exactly symmetric geometry at C about Cen:
// SymExact times the largest distance of an atom from Cen, 1 bohr at least.
real8 symext(int NAtoms, const real8* Cen, const real8* C);

// The coordinates of C in the standard orientation of S.
void stdori(const SymRes& S, const real8* C, real8* CStd);

// The number of totally symmetric internal degrees of freedom of a
// molecule of framework group Frame (as symm writes it); -1 when the text
// is not one.
int numdof(const std::string& Frame);

}  // namespace mrv
