// The densities and results of the Coulomb and exchange builds (fockjk)
// between the basis as used and its Cartesian components (cvbas.h).
#pragma once

#include "morvane/records.h"
#include "util/ints/cvbas.h"

namespace mrv {

// The NDen packed densities P over the basis C as full squares over the
// components, D = Cv P Cv^T (N6 x N6 each, one after the other), and the
// largest |element| of each shell block over all of them in DM (NSh x NSh;
// D and DM have their room and DM holds zeros).
void jkin(const CvBas& C, int NDen, const real8* P, double* D, double* DM);

// The NDen squares A over the components, symmetrised in place as A =
// Scale (A + A^T), taken back to the basis as used: Out = Cv^T A Cv, NDen
// packed triangles.
void jkout(const CvBas& C, int NDen, double* A, double Scale, real8* Out);

}  // namespace mrv
