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
  real8 Eps = 0.0;            // the solvent's dielectric constant from the route (0: none)
  real8 Iso = 0.0;            // the isodensity value from the route (0: the model's own)
  int4 IRead = 0;             // odd: the first step reads the reaction-field line of the input
  int4 Mem = -1;              // the memory mode of the coupling matrices, 0 to 3 (-1: by the free memory)
  int4 NCall = 0;             // calls so far
  real8 EPol = 0.0;           // the polarisation energy of the last call
  real8 FNuc = 0.0;           // (1/(4 pi)) times the nuclear field's flux through the last call's cavity
  real8 ZNuc = 0.0;           // the nuclear charge that cavity encloses
  int4 NPts = 0;              // the surface points of the last call
  std::vector<real8> RRay{};  // the radii of the last call's cavity rays (its start in the next)
  SciFocWork Work{};          // the reaction field's work arrays, kept from call to call
  // The field kept for the cycles that do not compute it (the cycle's
  // field file): the term F (pure functions, packed; half of it goes to
  // each Fock matrix), the total density P it belongs to and the
  // polarisation energy E there.
  bool Saved = false;
  std::vector<real8> FSav{}, PSav{};
  real8 ESav = 0.0;
  std::vector<real8> FNew{}, PNew{};  // those of the last call
  // The pruned grid of the conductor-scaled charges in the last call (its
  // points, thresholds and representatives) and the calls since whose
  // grid changed while the density had nearly settled (prujmp).
  int4 PruNRed = -1;
  real8 PruPt = 0.0, PruPhi = 0.0;
  std::vector<int4> PruRep{};
  int4 PruJump = 0;
  // A gas-phase SCF before the solvated one (IsoSolv=GasPhase): whether it
  // gives the gas-phase energy (converged, or not converged and the job
  // told to go on, GasUnc), its energy and cycles.
  bool GasDone = false;
  bool GasUnc = false;
  real8 EGas = 0.0;
  int4 GasCyc = 0;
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

// The conductor-scaled charges with close points merged (Iscal 2, Merge):
// the grid of this call, pruned to NRed of NPts points at the thresholds
// PtThr and PhiThr with the representatives IRep, against the last call's
// (kept in St), DP the RMS change of the total density since that call.
// Which points merge, and how far the re-pruning raises its thresholds
// before no conductor factor is negative, change with the density, and the
// energy jumps between the grids: the SCF cannot converge on it.  A grid
// changed while the density moved by less than PruDP counts; at PruMax
// such calls the link ends with the remedies that converge (the unscaled
// charges, or a Lebedev rule of directions, on which nothing merges; not
// merging on the product rule leaves conductor factors of either sign and
// scale factors with no stable solution), naming the fields of the
// reaction-field line (LineEps: the line gives the dielectric constant in
// its field 1).
constexpr real8 PruDP = 1.0e-4;
constexpr int4 PruMax = 3;
void prujmp(SciStep& St, int4 NPts, int4 NRed, real8 PtThr, real8 PhiThr, const std::vector<int4>& IRep, real8 DP,
            bool LineEps);

// Saves the field of the last call (and its density and energy) for the
// cycles that keep it.
void scisav(SciStep& St);

// A cycle that keeps the field: the saved term's half added to FA and FB
// (FB may be null) and the polarisation energy at PA + PB (PB null: 2 PA)
// to first order from the saved one, E + (1/2) sum F (P - P_saved), which
// is what SCISCF would give to within the square of the density's change
// (F is the derivative of 2 EPol).  With Average (the update digit 5) the
// field just computed is averaged with the saved one instead: half the
// difference of the two goes to FA and FB, the average is saved, and the
// energy returned is the average of the new one (ENew) and the saved one
// at this density.
real8 scikep(SciStep& St, int4 N, const real8* PA, const real8* PB, real8* FA, real8* FB, bool Average = false,
             real8 ENew = 0.0);

// The memory mode of the coupling matrices for NPts points when Free words
// are left beside the step's vectors: Mem (0 to 3) when the job asks for
// one, else 3 (D and the potential matrix, 2 NPts^2 words) or 2 (one
// square matrix) for the scaled charges (Iscal 2), 1 (the inverse
// distances, NPts(NPts-1)/2) when it fits, else 0.  A mode asked for that
// does not fit ends the link with a message that names the words.
int4 sciimem(int4 Mem, int4 Iscal, int4 NPts, long Free);

// The line after the gas-phase SCF of IsoSolv=GasPhase: its energy and
// cycles, or that it did not converge and what follows: the job goes on
// to the SCF in the solvent under IOp(502/13=1) (GoOn), else it ends on
// the failed pass.
void gasend(const SciStep& St, bool GoOn);

// The lines after the SCF, for the SCF energy ETot (the solute in
// solution): the polarisation energy (1/2) sum q V in hartree and kcal/mol,
// the energy in solution and that without the polarisation (the gas-phase
// Hamiltonian's energy of the solvated wavefunction); with a converged
// gas-phase SCF (IsoSolv=GasPhase) also its energy and the solvation energy
// E(solution) - E(gas phase) in hartree and kcal/mol, else a line that
// says the job did not compute it.  An energy that rests on an SCF that
// did not converge (the job told to go on) is marked.  The polarisation energy is not the
// solvation energy: that also holds the cost of polarising the solute,
// E(without the polarisation) - E(gas phase), which is positive.
void sciend(const SciStep& St, real8 ETot);

// The warning of a cavity whose nuclear flux FNuc misses the enclosed
// nuclear charge ZNuc by more than 0.1 % (nothing otherwise).
void sciflx(real8 FNuc, real8 ZNuc);

}  // namespace mrv
