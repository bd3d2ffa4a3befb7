// The surface charges of the SCI-PCM reaction field and the auxiliary
// (adjoint) vectors of its Fock term.
#pragma once

#include <vector>

#include "morvane/records.h"
#include "util/scipcm/getdat.h"
#include "util/scipcm/scisrf.h"

namespace mrv {

// The solutions, vectors of NPts (the columns of a set one after the
// other).
struct SciSol {
  std::vector<real8> QSrf;  // the charges (Iscal 2: q2 + q1 o OmX)
  std::vector<real8> Q;     // Iscal 0: q; Iscal 2: q1, q2, q3, q4
  std::vector<real8> PFac;  // d1, d2
  std::vector<real8> AdjA;  // Iscal 0: omega; Iscal 2: beta1, beta2
  std::vector<real8> AdjB;  // Iscal 2: gamma1, gamma2
  std::vector<real8> OmX;   // Iscal 2: omega of each point's representative
  std::vector<real8> AlX;   // Iscal 2: alpha of each point's representative, shared by weight
  int4 NRed = 0;            // Iscal 2: points of the pruned grid
  std::vector<int4> IRep;   // Iscal 2: the point (from 1) that represents each point in the pruned grid
};

// Words of the solution area of record 573 for NPts points: 2 NPts
// (Iscal 0) or 10 NPts (Iscal 2).
wlen lencgx(int4 Iscal, int4 NPts);

// Solves the charge equations on the surface S, with d1 = W / (DSelf +
// CDiel) and d2 = W / (DSelf + CCond):
// Iscal 0: q + d1 (D q) = -d1 En1 and omega + d1 (D^T omega) = d1 V;
// Iscal 2: q1..q4 for the electrons (En1) and the nuclei (En2), each for
// the dielectric (d1) and the conductor (d2); the surface pruned (SolPru,
// repeated with thresholds raised by PtStep and PhiStep while a conductor
// self-potential factor SFact comes out negative, when Par.Merge); the
// scale factors omega and their adjoint alpha on the pruned grid; beta
// and gamma on the whole grid; QSrf = q2 + q1 o OmX.
// EnSrf (NPts x 2): the normal field of set 1 (Iscal 0 the solute, 2 the
// electrons) and of the nuclei; FldSrf (NPts x 10 x NSets): column 1 of
// each set is its potential (Iscal 2: set 1 the electrons, set 2 the
// nuclei); VSrf the total potential.  A: the matrix storage of mode IMem
// (lenrfa(IMem, NPts) words, 2 NPts^2 in mode 3).  Thresh: the criterion of
// the subspace solver (ThrRes = 10 Thresh).  SamePts: start from the
// solutions stored in record IRec (573) at word IPos; the new ones are
// stored there.  Tol: equal values in the pruning.  XSrfT (3 NPts words)
// and V (LenV words) are work.  Par's PtThr and PhiThr return as raised.
// Error ends: "Illegal Iscal in GetCGX", "Something wrong with solvent
// grid.", the surface warning with "Surface Problems in SciFoc" where a
// factor of the equations divides by zero, and those of SolPru and LinEqS.
// The scratch files go on every path out.
void GetCGX(int4 IOut, int4 IPrint, const SciSrf& S, const real8* EnSrf, const real8* FldSrf, const real8* VSrf,
            real8 CDiel, real8 CCond, int4 Iscal, int4 IMem, real8* A, real8 Thresh, SciPar& Par, bool SamePts,
            int4 IRec, wlen IPos, real8 Tol, real8* XSrfT, real8* V, wlen LenV, SciSol& Sol);

}  // namespace mrv
