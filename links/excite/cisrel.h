// The forces of the requested state: its relaxed density and what the
// gradient links read of it (docs/excite.md, "Forces of a state").
#pragma once

#include "morvane/records.h"
#include "util/fock/jk.h"

namespace mrv {

struct RelArgs {
  int4 IUHF = 0;  // 0 closed shell, 1 open shell
  int4 NAE = 0, NBE = 0, NBasis = 0, NBsUse = 0;
  int4 NOccA = 0, NVirA = 0, NOccB = 0, NVirB = 0;  // the window of the vector (active counts)
  int4 IPrint = 0;                                  // IOp(33)
  JkReq Jk;                                         // the Coulomb and exchange builds
  bool TwoPD = true;                                // the two-particle density for link 703 (record 602)
};

// From the orbitals (522, 524, 526) and the state's vector (25, 26): the
// relaxed density (cisrlx, util/scf/cisrlx.h), stored as density 6 of the
// directory 603 (SCF part included: the total density of a closed shell,
// alpha then beta of an open one), the state's energy-weighted density in
// place of the SCF's in 571, and, with TwoPD, the state's two-particle
// density as the stream of record 602 that link 703 contracts (IOp(703/13)
// = 2).  The Z vector's products and the other Coulomb and exchange builds
// go the way of Jk: the forms in memory of the Davidson iteration where it
// held them (a closed shell's singlet from R1 and R3 alone, any other state
// from R1, R2 and R3), else direct.  A window
// that leaves out the lowest occupied (frozen core) or the highest virtual
// orbitals gives the forces of the state over that window, the frozen
// orbitals relaxing with the others.  A window that leaves out different
// numbers of the two spins' orbitals, a closed-shell vector that is neither
// a singlet nor a triplet, or Z-vector equations that do not converge end
// the link.
// W holds LenW words of free memory, where the stream is formed; a stream
// longer than that ends the link with a message before anything is written.
// Without TwoPD record 602 is not written (a road without link 703).
void CISRel(const RelArgs& A, real8* W, wlen LenW);

// The stream of record 602 (docs/records.md) of the two-particle density
//   G(ij|kl) = 1/2 [Pt_ij Pt_kl - sum_s P_ik P_jl] + [Rt_ij Pt_kl - sum_s R_ik P_jl]
//            + [Dt_ij Dt_lk - sum_s D_il D_jk]
// (t: both spins summed, sum_s: over the two spins) of the square densities
// P, R, D of each spin (N x N over the basis of /B/ as used, column by
// column), every canonical shell quartet in the order of the quartet loop,
// into Out (d2count words, util/ints/d2walk.h).
void cis2pd(int N, int IPurD, int IPurF, const real8* PA, const real8* PB, const real8* RA, const real8* RB,
            const real8* DA, const real8* DB, real8* Out);

}  // namespace mrv
