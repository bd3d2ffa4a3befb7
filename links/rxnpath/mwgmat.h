// Mass-weighted internal coordinates: the metric of the space of the
// Z-matrix variables in which link 115 follows the path.
#pragma once

#include <vector>

#include "morvane/records.h"
#include "morvane/zmat.h"
#include "rxmem.h"

namespace mrv {

// The Wilson B matrix of the NVar variables of the Z-matrix Z (the
// derivatives of each variable by the Cartesian coordinates of the real
// atoms, cards of atomic number above 0), its generalised inverse and G = B
// M^-1 B^T with its eigenvalues and eigenvectors, into the block-2 arrays of
// M:
//   CZCrd the coordinates of all centres, CAtCrd those of the real atoms;
//   BComp, IB the compact B of the listed values (formb1), IP the variable
//   link of each, XP 1/sqrt(number of values of each variable);
//   BFull B (NVar x NX, by columns), BInv its inverse (NX x NVar), NX = 3
//   real atoms;
//   GIntQ G (NVar x NVar), GEVal, GEVec its eigenvalues (ascending) and
//   eigenvectors.
// UseMass (metric kinds 0, 1 and 3): the atoms weighted by the inverse
// masses Mass (one per card; metric kind 1 sets them all to 1.0 first), and
// the dummy centres following the real atoms so that the listed values
// outside the variables change as little as possible.  Without (kind 2):
// the weights are 1 but for the six coordinates the Z-matrix frame fixes;
// B and its inverse are those of the listed values gathered by variable,
// while G and its eigenvectors stay those of the listed values.  Returns NX.
// A Z-matrix that ztoc cannot place, or a variable that no value uses, ends
// the link.
int rfrmb1(const ZMatRec& Z, int NVar, const RxMem& M, bool UseMass, int MKind, real8* Mass);

// With the Z-matrix stored on the read-write file (507, at the values of
// 570): rfrmb1, then, with the eigenpairs (l, u) of G (the identity for
// metric kind 2):
//   GSq G (square), GPk G packed, UPk the packed identity (kind 2);
//   SqLam diag(sqrt l), GHalf G^1/2, GMHalf G^-1/2;
//   FGHalf F G^1/2 and GFG G^1/2 F G^1/2 of the square NVar x NVar matrix F;
//   MEVal, MEVec the eigenvalues (ascending) and eigenvectors of GFG;
//   GUMod G^1/2 MEVec: each mass-weighted mode as a displacement of the
//   variables.
// A G with an eigenvalue not clearly above zero (a variable that moves no
// atom) ends the link.
void mwgmat(int NVar, const RxMem& M, const real8* F, int MKind, real8* Mass);

// The metric of the mass-weighted variables at one structure and the
// eigenpairs of the mass-weighted second-derivative matrix: a displacement
// dx of the variables is G^-1/2 dx mass-weighted, a force F is G^1/2 F.
// Matrices n x n by columns.
struct MwMet {
  long n = 0;
  std::vector<real8> G, GH, GMH;  // G, G^1/2, G^-1/2
  std::vector<real8> GFG;         // G^1/2 F G^1/2
  std::vector<real8> h;           // its eigenvalues, ascending
  std::vector<real8> E;           // its eigenvectors
  std::vector<real8> Q;           // G^1/2 E: the modes as displacements of the variables
};

// The metric of G with its eigenpairs (Gv, Gl ascending) and the square
// second-derivative matrix F of the variables.  A G with an eigenvalue not
// clearly above zero ends the link, as mwgmat says.
MwMet mwmet(long n, const real8* G, const real8* Gv, const real8* Gl, const real8* F);
// The same, G diagonalised here.
MwMet mwmet(long n, const real8* G, const real8* F);

// The Z-matrix and its variables as stored on the read-write file (507,
// 570), the variables' values put into the cards.  Only the used part of
// each record is read (the cards 1..NZ, the variables 1..NVar, the names up
// to the end of their text); the rest of the buffers reads as zeros.  The
// buffers are the link's own and shared by every ZRec: a call of rdzmat
// updates what earlier ones returned.
struct ZRec {
  const ZMatRec* Z;
  const ZSubstRec* S;
};
ZRec rdzmat();

// While a ZScope lives (one pass of the link), rdzmat reads the records once
// and keeps them: the link changes them only through setzv and zrestore,
// which keep the copy in step.  Outside a scope every call reads them anew.
class ZScope {
 public:
  ZScope();
  ~ZScope();
  ZScope(const ZScope&) = delete;
  ZScope& operator=(const ZScope&) = delete;
};

// The variables' values X (NVar) into the stored records (udzsub: 570's
// values, 507's cards, /Mol/'s coordinates); the copy rdzmat keeps takes
// them at its next call.
void setzv(const real8* X, int NVar);

// The path's records taken from the checkpoint file (chkpnt(1)); the copy
// rdzmat keeps is dropped.  Returns chkpnt's count of records.
int zrestore();

}  // namespace mrv
