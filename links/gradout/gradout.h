// Link 716: prints the gradient of record 584 and stores it in the
// checkpoint file (docs/gradient.md).
#pragma once

#include <string>

#include "morvane/records.h"
#include "util/molecule/harmon.h"

namespace mrv {

// The driver: the table of dE/dX, dE/dY, dE/dZ per atom, the largest and
// the root-mean-square component, and record 584 copied to the checkpoint
// file when the job keeps one.
void GrdOut(real8* X);

// The printed table of the NAtoms atoms of atomic numbers IAn and the
// gradient G (3 words an atom), as it appears in the log.
std::string grdtab(int NAtoms, const int4* IAn, const real8* G);

// The printed table of the force constants FC (the lower triangle by rows
// over 3 NAtoms coordinates, record 585), five columns a block.  Not
// Complete (the two-electron part alone): titled so, followed by the lines
// that say what a complete Hessian still needs and that no frequencies
// come from it.
std::string fcstab(int NAtoms, const int4* IAn, const real8* FC, bool Complete);

// The printed harmonic analysis R of the NAtoms atoms of atomic numbers
// IAn: three modes a block, their frequencies, reduced masses, infrared
// intensities (when R has them) and Cartesian displacements.
std::string frqtab(int NAtoms, const int4* IAn, const HarmRes& R);

// The printed table of the dipole derivatives DD (d mu_k / d X_i at k +
// 3i, record 619's layout): a row per coordinate of the NAtoms atoms of
// atomic numbers IAn, the three components of the dipole in columns.
std::string ddtab(int NAtoms, const int4* IAn, const real8* DD);

// The largest gradient component (hartree/bohr) at which a geometry still
// counts as a stationary point for the harmonic analysis (docs/gradient.md).
constexpr real8 StatGrad = 1.0e-3;
// The lines that say the geometry is not a stationary point when a
// component of the gradient G (3 words an atom) exceeds StatGrad, naming
// the largest; empty otherwise.
std::string statwarn(int NAtoms, const real8* G);

// The harmonic analysis of the complete force constants FC of /Mol/'s
// atoms, with the dipole derivatives of record 619 when its flags say it
// holds them: DD as ddtab prints those derivatives (empty without them),
// printed before Harm, the analysis as frqtab prints it.
struct FrqText {
  std::string DD, Harm;
};
FrqText frqout(int NAtoms, const real8* FC);

}  // namespace mrv
