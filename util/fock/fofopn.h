// The open-shell Fock build from the stored two-electron integrals.
#pragma once

#include "morvane/records.h"
#include "util/fock/fsymm.h"

namespace mrv {

// The symmetry of a stored build: NOp operations; Sym, the symmetry under
// which the integral file holds the skeleton of the integrals (/IBF/ word
// 30 = 1), whose results fsymm averages; Map, the pairs' map of an
// expansion (ISymM 2): NTT x NOp integers, entry (p, o) at Map[(o - 1)
// NTT + p - 1] the pair (1-based) that operation o carries pair p to,
// negative when the integral changes sign.
struct FoFSym {
  int4 NOp = 1;
  const SkelSym* Sym = nullptr;
  const int4* Map = nullptr;
};

// The two-electron parts G1 (alpha) and G2 (beta) of the Fock matrices
// (packed, order N) of the densities D1 (alpha) and D2 (beta) from one pass
// over the integral file of Ibf (/IBF/):
//   G1 = J(D1 + D2) - K(D1), G2 = J(D1 + D2) - K(D2).
// D1 and D2 are overwritten (combined for Raffenetti-format integrals).
// Buf holds two buffers of /IBF/ word 29 integers; IRMode below 2 reads
// the file (1 becomes 2 on return), 2 or more takes the integrals from the
// two buffers as an earlier pass left them.  Every buffer is offered to the
// library's fast kernels first (raf0op, and raf2op when assmok allows it;
// util/intfile/intfile.h), whose "not taken" leaves it to the portable
// loops.  A wrong integral count ends the link (" Bad integral count:").
// ISupM 3 (canonical) or 4 (square) takes the integrals from the
// Raffenetti forms S1 and S2 that lodraf made of the file instead
// (util/fock/fofclo.h); IRecI, when not 0, from the read-write-file record
// IRecI, which holds those forms in canonical form, S1's then S2's (fof5).
// Symmetry (Sym): a file of the skeleton under symmetry (/IBF/ word 30 =
// 1), and the forms made of it, give the whole integrals' results through
// fskel (fsymm.h): the results averaged over the operations (fsymm), or,
// for densities without the symmetry, built from their images.  ISymM 2
// asks for the integrals to be expanded over the operations of Sym.Map
// instead, which only Raffenetti integrals allow (" FoFOpn cannot
// symmetrize two-electron integrals" / " except for unsorted raffenetti
// integrals." and the error end otherwise).
void FoFOpn(int IOut, int4 N, IBFRec& Ibf, real8* D1, real8* D2, real8* G1, real8* G2, int4* Buf, int4 ISymM,
            int4& IRMode, int4 ISupM = 0, const real8* S1 = nullptr, const real8* S2 = nullptr,
            const FoFSym& Sym = {}, int4 IRecI = 0);

// G += R D, R the next canonical supermatrix of order NTT (NTT(NTT+1)/2
// reals, element (p, q), p >= q, at p(p-1)/2 + q) read from the record Rec
// where its reads stand, through Buf (LBuf reals; its own buffer when
// LBuf is below 1).  NMat 1 density D (packed, order N).
void fof5(int4 N, long NTT, int4 NMat, real8* G, const real8* D, int4 Rec, real8* Buf, long LBuf);

}  // namespace mrv
