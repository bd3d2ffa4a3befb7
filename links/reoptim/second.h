// Link 918: the SCF wavefunction corrected along the instability that the
// stability analysis (link 914) stored in records 1560 and 1561.  Two
// univariate searches in the rotation parameter lambda, one with positive
// and one with negative steps, each fitted by a polynomial whose minimum
// gives the orbitals kept; or one rotation at a given lambda.  The new
// orbitals go to 524 (526), with the densities and Fock matrices of those
// orbitals, and switch 1 takes the new SCF type, so that the SCF after the
// link starts from them (docs/reoptim.md).
#pragma once

#include "morvane/records.h"

namespace mrv {

// The driver: drum, the work on the records of the running job, chainx(0).
void SECOND(real8* X);

// The work of the link on the read-write file that is open (the job's or
// a test's): /Mol/, /IOp/ and the switches current.
void reorun();

}  // namespace mrv
