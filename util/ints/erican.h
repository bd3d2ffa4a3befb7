// The two-electron integrals of the integral layer kept in memory by the
// SCF (conventions in integrals.h).
#pragma once

#include <vector>

#include "morvane/records.h"

namespace mrv {

// The unique two-electron integrals over the NB6 Cartesian components of /B/
// (their numbering AOS(MaxShl + s), each component normalised on its own,
// whatever the pure choice IPurD, IPurF that numbers the basis as used), for
// the SCF's in-memory integrals.
// Pairs i >= j are numbered ij = i(i-1)/2 + j, NB6TT = NB6(NB6+1)/2 of them;
// (ij|kl) with ij >= kl is stored at ij(ij-1)/2 + kl (1-based), NB6TT(NB6TT+1)/2
// reals in all.  Quartets whose Schwarz bound is below Cutoff (<= 0:
// 1.0D-14) are stored as zeros.  Every element is written once (R need not
// be cleared).  The quartets of groups of shells (an sp shell of the basis
// file or the contractions of a general contraction one group) that osown
// gives the suite's own kernel (erios.h) come from it, the rest from
// libint2, as in the direct builds.
void erican(int IPurD, int IPurF, real8 Cutoff, real8* R);

// erican in units that may run in any order and on any process: unit G
// (0 to ericnu - 1) writes every element whose first index i (the larger
// of the bra pair) lies in group G of the shells, that is the stored rows
// ij of the components of G.  Units with a larger G cost more.
// The unit's elements may be made elsewhere than in one whole store: R
// holds the store from its element First (0-based) on, and with T the
// elements from Split on go to T instead (element E at T[E - Split]), so
// that a unit's rows can be made in a buffer of their own, or in two
// pieces.
// Pure: the store over the N functions of the basis as used instead (pure
// d and f where IPurD and IPurF make them so), laid out the same way with
// N for NB6: each kernel's block is taken across to the functions (cvbas's
// conversion blocks) before it is written, so that a basis with pure
// functions keeps (N/NB6)**4 of the words (0.6 for cc-pVTZ), and a Fock
// build contracts the functions' density directly.
// Sym, when given (erisym), makes the skeleton of the integrals under the
// molecule's symmetry instead: of each set of quartets whose four groups of
// shells the operations carry into one another, only those of one set of
// four groups are made (the others are stored as zeros), multiplied by the
// number of such sets.  A Fock matrix built from the skeleton with a
// density that has the molecule's symmetry is the full one once averaged
// over the operations (each D^T F D, D the functions' matrix of the
// operation).  Whole sets of four groups are kept or dropped, so that the
// three pairings of one set (which the Raffenetti forms combine) always
// carry the same factor.
// Zeroed: the store's words read as zeros already (pgzero, util/base): the
// runs of a row that hold only zeros (quartets left out of the skeleton or
// screened out) are then not written, so that pages holding nothing but
// such runs are never touched.
struct EriSym;
int ericnu(int IPurD, int IPurF);
void ericun(int IPurD, int IPurF, real8 Cutoff, real8* R, int G, long First = 0, real8* T = nullptr, long Split = 0,
            bool Pure = false, const EriSym* Sym = nullptr, bool Zeroed = false);
// The first Cartesian component (0-based) of each unit, and NB6 after the
// last: unit G writes the rows of components Off[G] to Off[G + 1] - 1
// (Pure: the first function of each unit, and N after the last).
std::vector<int> ericof(int IPurD, int IPurF, bool Pure = false);

// The images of the groups of shells of ericun under the operations of the
// molecule's symmetry.
struct EriSym {
  int NOp = 0;            // operations of a group, the identity first (0: none to use)
  int NG = 0;             // groups of shells
  std::vector<int> GImg;  // the image of group g under operation k at k NG + g
};

// The groups' images under NOp operations (Rot: 9 reals per operation,
// column by column; an atom at x goes to Cen + R (x - Cen)), in the basis of
// ericun for IPurD, IPurF.  NOp 0 in the result when an operation does not
// carry every shell onto a shell of the same type, exponents and
// coefficients at the image of its centre (within Tol bohr) in the same
// place among that centre's shells, or not every group onto a group.
EriSym erisym(int IPurD, int IPurF, int NOp, const real8* Rot, const real8* Cen, real8 Tol);

// The factor of the quartet of groups (G1 G2|G3 G4) in the skeleton: 0 when
// its set of four groups is not the one its images' sets are represented
// by (the largest, sorted in descending order and compared in turn), else
// the number of distinct sets among its images.
int eriswt(const EriSym& S, int G1, int G2, int G3, int G4);

// Whether each group's unit of ericun (the stored rows of its components)
// holds anything in the skeleton: 0 where an operation carries the group
// to a later one, since every quartet of the unit has it for its largest
// group and then an image set that sorts higher (eriswt 0).  Such rows are
// all zeros; a caller that never reads them need not make them.
std::vector<char> eriliv(const EriSym& S);

}  // namespace mrv
