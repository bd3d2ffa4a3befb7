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
};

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
// ETot.
void sciend(const SciStep& St, real8 ETot);

}  // namespace mrv
