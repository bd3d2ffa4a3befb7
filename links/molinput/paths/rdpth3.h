// Link 101, several input structures or a path: the structures of a
// transition-state search between a reactant and a product (QST), or of a
// path run, described by one common list of redundant internal coordinates
// (Union2), each structure's values over it, and the structure that
// becomes the molecule: the transition-state structure, given as a third
// input structure or interpolated between the first two (GTrans), or the
// next point of the path.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "links/molinput/molopt.h"
#include "links/molinput/rdgeom.h"
#include "links/molinput/redundant/redin.h"

namespace mrv {

// Merges the lists A and B into Out (its own room, Out.MaxRed entries):
// the bonds of A, the bonds of B that A lacks (the same two atoms in either
// order), the angles and linear-bend components of A, those of B that A
// lacks (the same middle atom and end atoms in either order), the
// dihedrals of A and those of B that A lacks (the same four atoms, or in
// reverse).  An entry of B is compared with A only.  Each entry keeps the
// flag code, second value and value to hold of the list it came from; an
// entry in both lists takes B's when A's is active (flag 0), so that an
// edit of either structure stays with its coordinate.  Counts that do not
// add up end the link with "Consistency failure in Union2.", more entries
// than Out.MaxRed with "Allocation failure in Union2.".
void Union2(const RedLst& A, const RedLst& B, const RedLst& Out);

// The structure X (3*NAtoms, bohr) whose values over the list L are
// Q = QB + Frac (QA - QB) (dihedral differences taken the short way round,
// the result brought into (-pi, pi]), reached from structure XA with
// values QA by the back-transformation redcar.  Frac 1 gives XA, 0 the
// values QB.  When the back-transformation does not converge the link ends
// with " ***** Convergence failure in GTrans *****" and the advice to give
// the third structure.
void GTrans(int4 IPrint, int NAtoms, const real8* XA, real8* X, const RedLst& L, real8 Frac, const real8* QA,
            const real8* QB);

// Ends the link, naming the pair, when two of the NAtoms atoms (atomic
// numbers IAn, coordinates C in bohr, ToAng angstrom per bohr) of a
// structure interpolated between input structures lie closer than 0.6
// times the sum of their covalent radii (0.5 angstrom for elements without
// one): linear ends (HCN and HNC) pass their atoms through one another.
void chkint(int NAtoms, const int4* IAn, const real8* C, real8 ToAng);

// What makes the input structures unfit for one coordinate list ("" when
// nothing does): a structure whose atom count, atomic numbers (in order),
// charge or multiplicity differ from the first's.
std::string strdif(const std::vector<std::unique_ptr<RedSet>>& S);

// The structures of a transition-state search (two or three input
// structures in S, each with its own list) or of a path (O.PathMd, one to
// three): refused with a message when strdif finds them unfit; otherwise a
// new slot T (returned) holds the merged list of all the input structures
// and the values of each input structure over it (T.Ends), and its
// structure is the one that becomes the molecule.  Transition-state
// search: the third input structure, or the one at O.Frac between the
// second (0) and the first (1).  Path: a copy of the first structure
// (O.CopyFst, or a single structure), else the one at O.Frac between the
// last input structure (0) and the first (1); T.Path then holds the path's
// structures (the input ones, and the copy after a single one) and T.Ends
// their values.  The merged list is printed with the values of every
// structure.
RedSet& RdPth3(const MolOpt& O, const std::vector<std::unique_ptr<RedSet>>& S, std::unique_ptr<RedSet>& T);

}  // namespace mrv
