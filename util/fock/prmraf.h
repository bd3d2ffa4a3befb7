// One part of the in-memory Raffenetti Fock build: the work unit of the
// parallel driver (prrfsu.h) and, as part 0 of 1, the whole of fofmem.
#pragma once

#include <functional>

#include "morvane/records.h"

namespace mrv {

// The rows [First, Last) of the supermatrix of order T that part IPart of
// NPart multiplies (docs/parallel.md, "In-memory builds on several
// processes"): in the square form (IForm 2) every row costs T products, so
// the rows are shared out evenly; in the canonical form (IForm -2) part p
// takes the stored rows of the packed triangle whose elements, 1 for the
// first row up to T for the last, add up to its share p/NPart of the
// triangle.  The blocks follow one another and cover 0 to T.
struct RowBlk {
  long First, Last;
};
RowBlk rfrows(int IForm, long T, int IPart, int NPart);

// The contribution of part IPart of NPart to y = Fac R x (supmv, fofmem.h):
// y is overwritten, and the parts' y add up to the whole product.
void supmvp(int IForm, long T, const real8* R, real8 Fac, const real8* x, real8* y, int IPart, int NPart);

// y += Fac R x over the rows [First, Last) of the supermatrix R of order T
// in the form IForm: in the canonical form each stored row i also adds to
// y(j) for j < i (y up to Last is read and written), in the square form
// only y(First) to y(Last - 1).  Each element of R is read once.  A
// canonical R may hold the store from its element Off on (element E at
// E - Off).
void supmvr(int IForm, long T, const real8* R, real8 Fac, const real8* x, real8* y, long First, long Last,
            long Off = 0);

// supmvr for NV vectors at once: Y += Fac R X, X and Y T x NV column by
// column (leading dimension T), over the rows [First, Last) as supmvr
// takes them.  The canonical rows go in blocks, each unpacked into a
// rectangle of its own, through two of the library's matrix products (the
// rows themselves, then the elements below the diagonal for the columns
// they stand for), so that each element of R is read from memory once for
// all the vectors.
void supmmr(int IForm, long T, const real8* R, real8 Fac, int NV, const real8* X, real8* Y, long First, long Last);

// fofmem's build around a product supplied by the caller: Prod(ND, D6, G6)
// gets the ND weighted densities over the Cartesian components (T6 =
// NB6(NB6+1)/2 each: the total density, and for an open shell the spin
// density) and writes G6 = R1 D6 (and, for an open shell, after it
// 0.25 R2 D6(spin)).  The results go to FA and FB as fofmem's.
// Pure: the forms are over the N functions themselves, and D6 and G6 over
// them (T = N(N+1)/2 each), with nothing taken across.
using RfProd = std::function<void(int ND, const real8* D6, real8* G6)>;
void rfbuild(int ISpin, int NSet, int IPurD, int IPurF, int N, const real8* PA, const real8* PB, real8* FA,
             real8* FB, const RfProd& Prod, bool Pure = false);

// Part IPart (0 to NPart - 1) of fofmem's build, with fofmem's arguments
// (fofmem.h): FA (and FB where fofmem writes it) are overwritten with the
// part's contributions, the rows rfrows gives it of each supermatrix
// product.  The parts of one split add up to fofmem's results, up to
// rounding.  On completion *Status = DidDone (prfrm.h); an error end leaves
// it as it was.
void prmraf(int IForm, int ISpin, int NSet, int IPurD, int IPurF, int N, const real8* R1, const real8* R2,
            const real8* PA, const real8* PB, real8* FA, real8* FB, real8* Status, int IPart, int NPart);

// Words of one Raffenetti form over NB6 Cartesian components (regraf.h):
// T(T+1)/2 in the canonical form (IForm -2), T**2 in the square form
// (IForm 2), T = NB6(NB6+1)/2.
long rflen(int IForm, int NB6);

// The pair map of pair lists: for i = 1 to N(N+1)/2 the pair (IRow(i),
// ICol(i)), taken as (p, q) with p >= q, is stored as i at Map(p(p-1)/2 + q)
// (1-based, lower-triangle order), so that Map gives every pair's place in
// the lists.  N = 0 leaves Map untouched.  Lists that are not a permutation
// of the pairs of 1 to N (an index outside 1 to N, a pair listed twice) end
// the job: a map with holes would send pairs to wrong places unnoticed.
void rfpmap(int N, const int4* IRow, const int4* ICol, int4* Map);

}  // namespace mrv
