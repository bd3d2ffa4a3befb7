// The SCI-PCM step of the SCF cycle: the reaction field of the solvent
// around the isodensity cavity of the current density, added to the Fock
// matrices, and its energy (docs/solvation.md).
#pragma once

#include <vector>

#include "morvane/records.h"
#include "util/scipcm/scifoc.h"

namespace mrv {

// What the step keeps from cycle to cycle.
struct SciStep {
  real8 Eps = 0.0;   // the solvent's dielectric constant from the route (0: none)
  real8 Iso = 0.0;   // the isodensity value from the route (0: the model's own)
  int4 IRead = 0;    // odd: the first step reads the reaction-field line of the input
  int4 NCall = 0;    // calls so far
  real8 EPol = 0.0;  // the polarisation energy of the last call
  int4 NPts = 0;     // the surface points of the last call
  std::vector<real8> RRay{};  // the radii of the last call's cavity rays (its start in the next)
  SciFocWork Work{};          // the reaction field's work arrays, kept from call to call
  // The cycles between (SCICyc): the half terms FH1 and FH0 of the last two
  // cycles that computed the field, at the total densities P1 and P0, in
  // cycles NFrsh1 and NFrsh0 (0: none yet); whether the last cycle's field
  // was estimated; the cycles that computed it and those that estimated it.
  std::vector<real8> FH1{}, FH0{}, P1{}, P0{};
  int4 NFrsh1 = 0, NFrsh0 = 0;
  bool Est = false;
  int4 NFresh = 0, NEst = 0;
};

// The reaction field is computed in every SciEvery-th cycle; the cycles
// between estimate it from the last two (SCICyc).
constexpr int4 SciEvery = 3;

// Whether cycle NCyc computes the reaction field: Force (the first cycle
// of a stage, or one that would have ended the SCF on an estimated field),
// no field computed yet (NFrsh1 = 0), or SciEvery cycles after the last
// one (NFrsh1).
bool scifrs(int4 NCyc, int4 NFrsh1, bool Force);

// What the density test's verdict Conv becomes with the reaction field:
// Go (the verdict stands), Field (the last cycle estimated the field: not
// converged, the next cycle computes it) or Restart (not converged: the
// last cycle computed the field, but its DIIS error ErrDIIS, the largest
// element, is above 100 times the RMS criterion CrRMS after estimated
// cycles, so the density stands still on a combination that leans on
// them; the DIIS subspace starts again and the next cycle computes the
// field).
enum class SciCnv { Go, Field, Restart };
SciCnv scicnv(bool Conv, const SciStep& St, real8 ErrDIIS, real8 CrRMS);

// The accuracy of the charges (GetCGX's Thresh) for a cycle whose density
// changed by RMS: 1e-4 RMS within [1e-12, 1e-9], so that the charges of the
// converged density are solved far below the SCF's criterion and the
// converged energy does not depend on the way to it.
real8 scithq(real8 RMS);

// The estimated half term of the reaction field at the total density P
// (packed, NTT words) from the last two computed ones: FH1 + a (FH1 - FH0),
// a the component of P - P1 along P1 - P0 in units of it (within [-1, 1];
// 0 with one computed term).  Fills FH (NTT words); returns the estimated
// polarisation energy EPol1 + tr((FH1 + FH)/2 (P - P1)).
real8 sciest(const SciStep& St, wlen NTT, int4 N, const real8* P, real8* FH);

// The reaction field of one SCF cycle: computed (SCISCF, with the accuracy
// of the charges from RMS) when scifrs says so, else estimated (sciest);
// either way added to FA and FB (FB may be null) and its polarisation
// energy returned.  PA, PB as for SCISCF.  Prints the estimate's line.
real8 SCICyc(SciStep& St, int4 NCyc, bool Force, real8 RMS, int4 IPrint, int4 IPhase, int4 N, int4 IPurD, int4 IPurF,
             const real8* PA, const real8* PB, real8* FA, real8* FB, long LFree);

// One call in cycle phase IPhase: the parameters (record 573: the defaults,
// the route's values and the input line on the first call of the job, the
// stored ones after), words 6 and 7 of record 501 (-epsilon and the
// isodensity value), the cavity of the total density PA + PB (PB null: 2
// PA), the charges and the reaction-field term in the memory mode the free
// memory LFree allows (SciFoc), record 573's header, and half of the term
// added to FA and to FB (FB may be null).  Returns the polarisation energy
// (1/2) sum q V, which belongs to the SCF energy.  IPrint: the print level
// of the link (above 1 the set-up lines in every call, else in the first).
real8 SCISCF(SciStep& St, int4 IPrint, int4 IPhase, int4 N, int4 IPurD, int4 IPurF, const real8* PA, const real8* PB,
             real8* FA, real8* FB, long LFree);

// The lines after the SCF: the polarisation energy in hartree and
// kcal/mol and the energy of the solute without it, for the SCF energy
// ETot, and the cycles that computed the field.
void sciend(const SciStep& St, real8 ETot);

}  // namespace mrv
