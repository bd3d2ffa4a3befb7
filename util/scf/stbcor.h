// The state of the correction loop of Stability=Correct (internal file
// 1563): the analysis (link 914), the correction (link 918) and the SCF
// after it (link 502) go round until the wavefunction is stable.  A
// correction whose SCF goes back to the unstable wavefunction is tried
// again along the instability with larger rotations, then along the
// instability's degenerate partner when the analysis found one, before
// the loop gives up.
#pragma once

#include <string>

#include "morvane/recnums.h"
#include "morvane/records.h"

namespace mrv {

// The record (IRwStbCor): three words, (NTry, NTryAll) and (NCor, 0) as
// pairs of 4-byte integers, then EStart (docs/records.md).
struct StbCor {
  int4 NTry = 0;       // retries made for the instability at hand (0: its correction is the searches)
  int4 NTryAll = 0;    // retries made in the job step
  int4 NCor = 0;       // corrections whose SCF ended below the wavefunction they started from
  real8 EStart = 0.0;  // the energy of the first wavefunction the loop corrected
  bool Found = false;  // the record was there
};

// The most retries in a job step: the rotations of one instability and of
// its partner.  The analysis's pass limit leaves room for them beside the
// corrections.
constexpr int4 StabMaxTry = 6;

// Retry K (1 .. StabMaxTry) rotates the orbitals by tryang(K) pi/2 along
// the unit instability vector (K = 1, 2, 3: 0.5, 0.7, 0.9), or along its
// degenerate partner (K = 4, 5, 6: the same angles) when trypart(K).
real8 tryang(int4 K);
bool trypart(int4 K);
// The retries of one instability: 3, or 6 with a degenerate partner.
int4 trymax(bool Partner);

// The record as the job step left it (Found false and zeros when absent),
// and written back.
StbCor rdstbc();
void wrstbc(const StbCor& S);

// How far the SCF after a correction moved from the unstable
// wavefunction: the largest angle (degrees) between the two occupied
// spaces of either spin (negative: not known, no record 1564), and the
// <S**2> of each.
struct CorMove {
  real8 Angle = -1.0;
  real8 S2Unst = 0.0, S2 = 0.0;
};

// The angle below which the SCF's occupied orbitals are the unstable
// wavefunction's (degrees), and the change of <S**2> that says the same
// when the angle is not known.  An SCF that went back lies within its
// convergence of them, far below the tolerance; the shallowest instability
// followed, H2 in 6-31G just past the point where its UHF leaves the RHF,
// turns them by 2 degrees.
constexpr real8 CorAngTol = 0.1, CorS2Tol = 1.0e-4;

// The largest angle (radians) between the spaces of the first NOcc
// columns of C0 and of C (N x NOcc0 and N x NOcc1, leading dimension N,
// orthonormal over the overlap S, packed; null for the unit matrix).
real8 occang(int4 N, int4 NOcc, const real8* C0, const real8* C, const real8* S);

// The SCF after a correction (EUnst the energy of the unstable
// wavefunction it started from, ETot its own, Mv how far it moved from
// it; the instability record 1560 gives the eigenvalue and whether a
// degenerate partner is stored): true for a correction, counted: an SCF
// that ended below EUnst by more than Tol, or one that reached another
// wavefunction (its orbitals turned by more than CorAngTol) not above
// EUnst, which the log says with the angle and <S**2>.  Otherwise it went
// back (or reached a wavefunction above the unstable one, which the log
// says): with a retry left the log says which rotation comes next, the
// record counts it and false is returned (the loop goes on to the
// analysis of the wavefunction the SCF ended on); with none left the log
// says how far the corrections got and what instability is left, and the
// link ends in error.
bool corend(real8 EUnst, real8 ETot, real8 Tol, const CorMove& Mv = {});

// The line that says how far the corrections got: from the first
// wavefunction's energy (S.EStart) to E in S.NCor corrections.
std::string corgot(const StbCor& S, real8 E);

}  // namespace mrv
