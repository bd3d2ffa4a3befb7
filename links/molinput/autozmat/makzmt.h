// Link 101: the automatic Z-matrix.  A Z-matrix whose rows may include
// dummy centres (the model builder's) is replaced by a clean Z-matrix of the
// real atoms: Cartesian coordinates, dummy centres removed, point group and
// symmetrised coordinates, optionally the atoms reordered along a
// connectivity, references chosen from the geometry, values measured from
// the coordinates, and variables named so that values equal by symmetry
// share one.
#pragma once

#include <string>
#include <vector>

#include "morvane/records.h"
#include "morvane/zmat.h"

namespace mrv {

// A connectivity in atom numbering: NBond per atom, IBond MxBond partners
// per atom (atom i's at IBond[(i - 1) * MxBond ...]), and optionally the
// bond order of each listed partner (same shape, may be empty).  MakZmt
// removes the dummy centres from it and permutes it with the atoms;
// New2Old and Old2New receive the atom maps of the reordering.
struct MZConn {
  int MxBond = 1;
  std::vector<int4> NBond, IBond;
  std::vector<real8> BondOrder;
  std::vector<int4> New2Old, Old2New;
};

// What MakZmt found: the operations as an equivalence table (NOp columns of
// NAtoms rows, IEqv[k * NAtoms + i - 1] the atom that operation k maps atom
// i onto), the point group texts, and whether a point group was used.
struct MZSym {
  bool NoSym = true;
  int NOp = 1;
  std::vector<int4> IEqv;
  std::string Stoich, Frame;
};

// The rows 1..NAtoms of Z (IAnZ, IZ with the bond references in column 1,
// BL in bohr, Alpha and Beta in radians) and Keep (one per row, -1 an atom,
// 0 a dummy centre) in; out: NAtoms the atoms left, Z (NZ, IAnZ, IZ, BL,
// Alpha, Beta, LBl, LAlpha, LBeta, NVar) and S the generated Z-matrix and
// its variables, C the atoms' coordinates (bohr, x, y, z per atom; room for
// the input rows).  DoSym: find and impose the point group, NDOF then the
// number of totally symmetric internal degrees of freedom (not written
// without DoSym).  Conn (may be null): reorder the atoms along it unless
// KeepOrd.  SymTol 0.0 means 1.0e-8 bohr (the tolerance of the mirror and
// axis tests on the symmetrised coordinates).  LenFac is angstrom per bohr,
// for the prints.  Conversion failures end the link with a message.
MZSym MakZmt(int IPrint, bool DoSym, int& NAtoms, int ICharg, int Multip, int& NDOF, ZMatRec& Z, ZSubstRec& S, real8* C,
             real8 LenFac, const int4* Keep, MZConn* Conn, bool KeepOrd, real8 SymTol);

// Reorders the NAtoms atoms along the connectivity: first the atom of the
// smallest orbit (lowest number on ties), then pass by pass every atom
// bonded to an atom placed before the pass, atoms of small orbits first; an
// atom bonded to nothing placed hangs on row 1.  Atomic numbers,
// coordinates, the equivalence table (Sym.IEqv) and the connectivity move
// with their atoms; IZ1 (NAtoms entries) receives each row's bond
// reference, Conn.New2Old and Conn.Old2New the maps (numbers from 1).
void OrdCon(int NAtoms, MZSym& Sym, MZConn& Conn, int4* IAnZ, real8* C, int4* IZ1);

}  // namespace mrv
