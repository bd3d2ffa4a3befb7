// Bonds from the geometry: covalent radii, bonded pairs and their types.
#pragma once

#include <string>
#include <vector>

#include "morvane/records.h"

namespace mrv {

// Covalent radius of element Z in angstrom, 0.0 when the table has none
// (Z below 1 or above 96).
real8 covrad(int Z);
// Single-bond length of the pair Z1, Z2 in angstrom: the sum of their
// covalent radii; 0.0 when either has none.
real8 rcov(int Z1, int Z2);
// Default length (angstrom) of a bond between elements Z1 and Z2, for
// bonds that no table of bond kinds covers (the model builder): the sum of
// the covalent radii, rcov(Z1, Z2); 0.0 when either element has no radius.
real8 blmodb(int Z1, int Z2);
// True when atoms of elements Z1 and Z2 at distance R (angstrom) are bonded:
// both have a covalent radius and R is below 1.2 times rcov(Z1, Z2).
bool isbond(int Z1, int Z2, real8 R);

// Finds the bonded atoms of the NAtoms atoms (atomic numbers IAn,
// coordinates C in bohr, x, y, z of each atom in turn; ToAng angstrom per
// bohr).  Atoms I and J are bonded when both have a covalent radius and
// their distance R is below 1.2 times rcov(IAn(I), IAn(J)).  The bond type
// (IBTyp) is 1, or, between two of C, N, O, P and S, 2 when R is below 0.93
// rcov and 3 when R is below 0.83 rcov and the pair is of C, N and O (not
// O-O).  Each atom I gets NBond(I) bonded atoms in IBond and types in
// IBTyp, columns of MxBond entries (entry k of atom I at (I - 1) * MxBond +
// k - 1), in increasing order of J.  More than MxBond bonds on one atom end
// the link with a message.
void gencon(real8 ToAng, int MxBond, int NAtoms, const int4* IAn, const real8* C, int4* NBond, int4* IBond,
            int4* IBTyp);

// Two atoms closer than this (bohr) are at the same place: the nuclear
// repulsion between them is beyond any energy the suite can compute.
constexpr real8 SamePl = 1.0e-6;
// The first pair of the NAtoms atoms (coordinates C, x, y, z of each atom in
// turn) closer than Tol, as atom numbers A < B counted from 1 (B = 2, 3, ...
// and A = 1 to B - 1 in turn); false when there is none.
bool closep(int NAtoms, const real8* C, real8 Tol, int& A, int& B);
// Ends the link with "Atoms A and B are at the same place." when two atoms
// are closer than SamePl (closep).
void chksam(int NAtoms, const real8* C);

// Two atoms whose distance is below this fraction of the sum of their
// covalent radii are too close for a molecule: the shortest bonds (triple
// bonds, compressed transition structures) stay above 0.7 of it.
constexpr real8 ClsFac = 0.5;
// A pair of atoms closer than a fraction of rcov: the atom numbers A < B
// (from 1), their distance R and the bound (the fraction times rcov), in
// angstrom.
struct ClsPair {
  int A, B;
  real8 R, Lim;
};
// Every pair of the NAtoms atoms (atomic numbers IAn, coordinates C in
// bohr, ToAng angstrom per bohr) closer than Fac times the sum of their
// covalent radii, in the order of closep; pairs with an element of no
// radius are not tested.
std::vector<ClsPair> clspairs(int NAtoms, const int4* IAn, const real8* C, real8 ToAng, real8 Fac = ClsFac);
// Prints a warning line for each pair of clspairs, naming the two atoms.
void wrncls(int NAtoms, const int4* IAn, const real8* C, real8 ToAng);

// Numbers in bohr read as angstrom (Units=AU left out) make every bond
// 1.89 times too long.  When every atom's nearest neighbour lies between
// LongLo and LongHi times the sum of their covalent radii (no atom
// bonded, none far away), the line of the warning naming the closest
// pair in both units; empty otherwise (fewer than two atoms, an element of
// no radius, or any atom bonded or isolated).
inline constexpr real8 LongLo = 1.5, LongHi = 2.5;
std::string wrnlng(int NAtoms, const int4* IAn, const real8* C, real8 ToAng);

// 1 when the bond from atom I to atom J (1-based) is amide-like: I is a
// carbon, J a nitrogen, and I has a bond of type 2 to an oxygen; else 0.
// The lists are those of gencon.
int isamid(int I, int J, int MxBond, const int4* IAn, const int4* NBond, const int4* IBond, const int4* IBTyp);

}  // namespace mrv
