// The densities and results of the Coulomb and exchange build (fockjs)
// between the basis as used and its Cartesian components (cvbas.h).
#pragma once

#include "morvane/records.h"
#include "util/ints/cvbas.h"

namespace mrv {

// The NDen densities P over the basis C (N x N squares, column by column,
// one after the other) as squares over the components, D = Cv P Cv^T (N6 x
// N6 each, row by row, one after the other), and the largest |element| of
// each shell block over all of them in DM (NSh x NSh; D and DM have their
// room and DM holds zeros).
void jkin(const CvBas& C, int NDen, const real8* P, double* D, double* DM);

// The NDen squares A over the components (row by row), made symmetric (Sign
// 1) or antisymmetric (Sign -1) in place as A = Scale (A + Sign A^T), taken
// back to the basis as used: Out = Cv^T A Cv, N x N squares column by
// column.  The lower triangle is computed and the upper one is its mirror
// times Sign (an antisymmetric result has an exact zero diagonal).
void jkout(const CvBas& C, int NDen, double* A, double Scale, double Sign, real8* Out);

}  // namespace mrv
