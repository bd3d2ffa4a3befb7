// The SCI-PCM reaction field of one SCF cycle: the solute's electrostatics
// on the cavity surface, the surface charges, the solvation energy and the
// reaction-field term of the Fock matrix (docs/solvation.md).
#pragma once

#include <vector>

#include "morvane/records.h"
#include "util/scipcm/getcgx.h"
#include "util/scipcm/getdat.h"
#include "util/scipcm/scisrf.h"
#include "util/scipcm/surder.h"

namespace mrv {

// What SciFoc leaves besides the Fock term.
struct SciFocOut {
  real8 EPol = 0.0;          // (1/2) sum q V, the polarisation energy
  real8 Fnuc = 0.0;          // flux of the nuclear field / (4 pi)
  real8 Fsol = 0.0;          // flux of the solute field / (4 pi)
  real8 Qscl = 0.0, Qraw = 0.0;  // total charges, times 1 / (1 - 1/epsi)
  std::vector<real8> FldSrf;  // NPts x 10 x NSets (denbas columns)
  std::vector<real8> VSrf;    // the total potential
  std::vector<real8> DerSrf, DnSrf;
  SciSol Sol;
};

// Work arrays of SciFoc that a caller may keep from call to call (the SCF
// from cycle to cycle): the coupling matrices (N^2 words and more), the
// solver's work and the basis values of the surface derivatives, so that
// their pages are not taken afresh every call.
struct SciFocWork {
  SciBuf A, V, D;
};

// The reaction field of the packed Cartesian total density P (order NB6)
// on the surface S: the potential, field and field gradient of the NAtoms
// nuclei (AtmChg at C) and of the electrons at the points, the charges
// (GetCGX: Iscal, IMem, Thresh = 10 Thr, SamePts and the solutions in
// record IRec at IPos), EPol, the flux lines (PrtSw; " WARNING!  Serious
// error in surface integrals." and "Surface Problems in SciFoc" when the
// nuclear flux misses the nuclear charge by more than 1 or the charge the
// solute's flux by more than 0.01), record IRwSrf for later links (WrSrf),
// and in FockRF (packed, NB6, overwritten) dW/dP of W = 2 EPol = sum q V:
// the matrix of the charges and of the point dipoles omega n at the points
// and, for Iscal 0, the motion and turning of the surface with the density
// (SurDer).  MDV: words of work for the point kernels.  Keep: work arrays
// kept by the caller (null: the call's own).
SciFocOut SciFoc(int4 IPrint, bool PrtSw, int4 Iscal, real8 epsi, int4 NAtoms, const real8* AtmChg, const real8* C,
                 int4 NB6, const real8* P, const SciSrf& S, SciPar& Par, int4 IMem, real8 Thr, bool SamePts,
                 int4 IRec, wlen IPos, bool WrSrf, real8* FockRF, wlen MDV, SciFocWork* Keep = nullptr);

// Words of record IRwSrf for NPts points: 12 NPts + 2 (Iscal 0) or 19
// NPts + 2 (Iscal 2).
wlen lenSrf(int4 Iscal, int4 NPts);

}  // namespace mrv
