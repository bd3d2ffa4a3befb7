// The in-core solution of the <AA,BB> block: the whole singles matrix
// from its stored blocks, diagonalised at once.
#pragma once

#include "dgaabb.h"

namespace mrv {

// The header's word 1 (NRoots on return) lowest roots of the matrix of
// A.Mat's blocks plus the diagonal of file A.F.DiagAABB: their vectors to
// A.F.Vec1 and their eigenvalues to A.F.Eig; for a closed shell the lowest
// roots of the kind A.ISpin asks for (half of each for singlets and
// triplets together), made exactly singlets or triplets (FixSSV).  Print
// level above 5: the matrix before and after its diagonal, the
// eigenvectors.  W must hold 2N^2 + 2N + 1
// words ("DgAABB-2"), N the length of a vector.
void DgInC(const AABBArgs& A, int4& NRoots, CISHead& H, real8* W, wlen LenW);

}  // namespace mrv
