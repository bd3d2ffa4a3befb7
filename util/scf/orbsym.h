// The symmetry of the orbitals: the character table and operations that
// label them (internal file 562, /RepCom/), the count of the maps of the
// basis functions under the operations (559, /Maps/), the irreducible
// representation of every orbital (563 alpha, 564 beta), the test of the
// densities' symmetry and the symmetrisation of the orbitals.  Link 502
// makes them from its final orbitals (defsym); link 914 assigns the orbital
// records again (ReadRP).  docs/symmetry.md has the conventions.
#pragma once

#include <string>
#include <vector>

#include "morvane/repcom.h"
#include "morvane/types.h"
#include "util/symm/chartab.h"

namespace mrv {

struct OrbSym {
  ChrTab T;          // the table of the labels
  std::string Full;  // the molecule's point group, of which T's group is a subgroup where they differ
  int NOp = 1;  // operations of the labelling group
  real8 Cen[3] = {0, 0, 0};
  std::vector<real8> Rot;  // 9 per operation, column by column, in the frame of /Mol/
  std::vector<int> Cls;    // the class of each operation (from 0)
  std::vector<int> Rep;    // one operation of each class
  // The maps of the basis functions (rdmap): the image of each shell under
  // each operation, and the matrices of the functions of a shell of each
  // type (rows the functions of the image shell).
  int NBasis = 0;
  int NShell = 0;
  std::vector<int> ShlImg;             // [k * NShell + s], shells from 0
  std::vector<std::vector<real8>> TL;  // [k * 5 + L], nf x nf, column by column
  std::vector<int> NFun;               // functions of a shell of type L
};

// The molecule's symmetry for its orbitals, from /Mol/ (the operations of
// link 101's record 598 while they hold for the atoms, else those symm finds
// now): false when there is none to label (NoSymm, C1).
bool defsym(OrbSym& O);

// The maps of the basis functions of /B/ (the basis as used, pure d and f
// as switches 2 and 16 say) under the operations of O: false when /B/ has no
// Gaussian shells or does not have the symmetry of the operations.
bool rdmap(OrbSym& O);

// /RepCom/ and /Maps/ of O, written (wrrepc) and read back (rdrepc: false
// when either is missing or not of this layout).  rdrepc leaves the maps to
// rdmap.
void wrrepc(const OrbSym& O);
bool rdrepc(OrbSym& O);

// Y = R_k X for NV vectors over the basis (N x NV, column by column): each
// function's coefficients carried to the image of its shell.
void opvec(const OrbSym& O, int K, int NV, const real8* X, real8* Y);

// D_c = C^T S R_c C (NOrb x NOrb, column by column) for the representative
// operation of each class c, one after another: the representation that the
// orbitals C (N x NOrb) span, exact for orthonormal orbitals of the
// molecule's symmetry.  S is packed.
std::vector<real8> orbrep(const OrbSym& O, int NOrb, const real8* C, const real8* S);

// The representation (from 1; 0 for none) of each of the M orbitals C (N x
// M) of energies E: sets of consecutive orbitals (at most five, degenerate
// within DegTol) that the operations carry into themselves and that span
// one representation of the table, possibly several times.  An orbital of
// a broken symmetry, or of an accidental degeneracy that mixes two
// representations, gets 0.
std::vector<int4> symasg(const OrbSym& O, int M, const real8* C, const real8* E, const real8* S);

// True when the packed densities P are carried into themselves by every
// operation within Thr (largest element).
bool pchek4(const OrbSym& O, const std::vector<const real8*>& P, real8 Thr);

// F (packed, N x N) := the mean over the operations of D_k^T F D_k, D_k the
// functions' matrix of operation k (opvec): a Fock matrix built from the
// skeleton of the integrals (erican.h's EriSym) made whole.  D_k^T and not
// D_k^-1, which differ for Cartesian d and f functions.
void symfoc(const OrbSym& O, real8* F);

// Q (packed) := D_K P D_K^T, or D_K^T P D_K with Back, P packed (N x N,
// symmetric).  A Fock matrix of the whole integrals for any density P is
// the mean over the operations k of D_k^T G(D_k P D_k^T) D_k, G the build
// from the skeleton (symfoc is that mean for a density of the molecule's
// symmetry, which every D_k P D_k^T leaves as it is).
void symimg(const OrbSym& O, int K, bool Back, const real8* P, real8* Q);

// Symmetrises the orbitals C (N x M) of energies E: each orbital of a set
// that symasg finds is projected on its representation, a degenerate set
// that holds several representations (the two orbitals of an E of D6h in
// its D2h labels, an accidental degeneracy) is turned within itself into
// orbitals of one representation each; then the M orbitals are
// orthonormalised symmetrically over S (packed).  Orbitals of no set stay.
void absymo(const OrbSym& O, int M, real8* C, const real8* E, const real8* S);

// Where the labels are those of a subgroup of the molecule's point group
// (a group whose table the suite does not hold, as D6h; a linear molecule;
// an atom): "labels of D2H, a subgroup of D6H", which the log prints
// beside the labels; empty when they are the point group's own or the
// point group was not recorded.
std::string subgrp(const OrbSym& O);
std::string subgrp(const RepComRec& R);

// The label of representation K (from 1) of R, "?" for none.
std::string replab(const RepComRec& R, int4 K);
std::string replab(const ChrTab& T, int4 K);

// Stores the labels of the M orbitals in record Rec (NBasis integers, the
// orbitals beyond M 0).
void wrolab(int4 Rec, int NBasis, int M, const std::vector<int4>& Lab);

// The labels of the orbitals of record 563 (Beta false) or 564 (Beta true;
// 563 when there is no 564, a closed shell), NBasis of them as 562 names
// them ("A1", "E'", "?" for none): what a print of the orbital energies
// needs.  Empty when the records are missing (no symmetry, NoSymm).
std::vector<std::string> rdolab(int NBasis, bool Beta);

// The representation of each of the M orbitals (Lab, from 1) for the
// configuration selection of the MCSCF set-up (link 405): record 606 (M
// 4-byte integers in orbital order) and the number of representations in
// /Sym1/ word 1 (577, where link 405 reads it).  Link 405 forms products of
// representations as those of D2h and its subgroups, numbered so that the
// product of i and j is ((i-1) XOR (j-1)) + 1 (util/symm/irrmul.h): the
// records are written when the characters of T multiply so (T is C1, Cs,
// Ci, C2, C2v, C2h, D2 or D2h, whose tables are in that order) and every
// orbital has a representation; otherwise 606 is removed.  True when
// written.
bool wrosy(const ChrTab& T, int M, const std::vector<int4>& Lab);

// Removes 562, 559, 563, 564 and 606 (a molecule without symmetry to
// label).
void nosym();

}  // namespace mrv
