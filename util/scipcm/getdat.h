// The reaction-field parameters of the SCI-PCM solvation model (the
// polarisable continuum whose cavity is an isodensity surface of the
// solute's own density) and their record 573 (docs/solvation.md).
#pragma once

#include <vector>

#include "morvane/records.h"

namespace mrv {

// The ranges of the parameters a job gives, by the route (IsoSolv=Eps=,
// Iso=) or on the input line alike: the dielectric constant, the
// isodensity value (au), and the directions from one origin (NAng1 *
// NAng2, at most as many as the largest Lebedev rule of data/grids).
constexpr real8 SciEpsMin = 1.0001, SciEpsMax = 200000.0;
constexpr real8 SciIsoMin = 1.0e-6, SciIsoMax = 0.1;
constexpr long SciMaxDir = 5810;

// The parameters, with their defaults.
struct SciPar {
  int4 Iscal = 2;          // charge scaling: 0 none, 2 scaled to zero total potential in a conductor
  real8 epsi = 0.0;        // dielectric constant of the solvent
  real8 RhoIso = 0.0004;   // density value of the cavity surface
  int4 NAng1 = 1;          // NAng1 * NAng2 directions from each origin
  int4 NAng2 = 302;
  real8 RStart = 0.1;      // first radius of the ray search (bohr)
  int4 NSrfIt = 18;        // halving stages of the ray search (25 in later SCF phases)
  int4 ISurf = 3;          // origins: 2 one (the centre of nuclear charge), 3 every nucleus,
                           // 4 every nucleus but hydrogen, 5 the atoms of an input line
  real8 SrfTol = 1.0e-4;   // Becke weight below which an origin's point is dropped
  int4 NPtsOld = 0;        // surface points of the step that wrote record 573 (0: none)
  std::vector<int4> IOrig; // atom numbers of the origins (from 1); NOrig = its size
  bool Merge = true;       // close points merged for the conductor scaling
  real8 PhiThr = 0.03;     // pruning: potential-ratio threshold
  real8 PtThr = 0.15;      // pruning: distance threshold (bohr)
  real8 PtStep = 0.05;     // steps of PtThr and PhiThr when pruning is repeated
  real8 PhiStep = 0.01;
  int4 NOrig() const { return static_cast<int4>(IOrig.size()); }
};

// The parameters of an SCI-PCM step.  INew odd (record IRec, 573, absent):
// the defaults, and with IRead odd one free-format line of the job input
// (unit IInp) that gives in turn epsi (only when the caller's P.epsi is
// 0.0), RhoIso, NAng2, NAng1, ISurf, NoMerge (a logical: Merge is its
// negation) and Iscal, each absent field keeping its default; then the
// origins by ISurf, for 5 from a second line of atom numbers (zeros
// skipped).  INew even: the parameters stored in record IRec by the step
// before (PutDat), with PtThr and PhiThr back at their defaults.  NSrfIt is
// 18 in the first SCF phase (IPhase 0), else 25.  AtmChg: the NAtoms
// nuclear charges (ISurf 4 leaves out the atoms of charge 1 and below).
// Bad input ends the link: "End of File Reading Reaction Field Parameters.",
// "There are no non-H solvent origins.", "There are no solvent origins.",
// "Invalid ISurf in GetDat (SCIPCM)", and an atom number outside the
// molecule, a dielectric constant not above 1 or a density value not above
// 0, each with a message that names it.  Each field of the line is checked
// as it is read, within the ranges above (the counts from 1; one count 1
// and the other the points of a Lebedev rule, or both above 1; the origin
// method 2 to 5; the scaling method 0 or 2): a field out of range ends the
// link with the line shown and a message that names the field, its place
// on the line and what is wanted.  The line's scaling, when it leaves it
// out, is 2 with one origin and 0 with several; the scaled charges asked for
// with several origins, which have no smooth energy, are refused with the
// remedies (one origin, or the unscaled charges).
void GetDat(int4 INew, int4 IRec, int4 IInp, int4 NAtoms, int4 IPhase, int4 IRead, const real8* AtmChg, SciPar& P);

// Writes words 1 to 8 and the origin list of record IRec (the header that
// GetDat reads back) for a step with NPts surface points, at the start of
// the record; the solution area after the header is left as it is.
void PutDat(int4 IRec, const SciPar& P, int4 NPts);

// Words of the header: 8 plus the origin list, intowp(NOrig).
wlen lendat(int4 NOrig);

}  // namespace mrv
