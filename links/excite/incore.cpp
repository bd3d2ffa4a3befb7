#include "incore.h"

#include <algorithm>
#include <cstdio>

#include "cismat.h"
#include "cissep.h"
#include "util/base/errend.h"
#include "util/base/tstcor.h"
#include "util/linalg/linalg.h"
#include "util/rwf/rwfile.h"

namespace mrv {

void DgInC(const AABBArgs& A, int4& NRoots, CISHead& H, real8* W, wlen LenW) {
  if (A.NonHer) mrverr("No TDKS with ICDiag.");
  if (A.Mat == nullptr) mrverr("DgAABB: the in-core solution needs the singles matrices from MO integrals.");
  const MatArgs& m = *A.Mat;
  const wlen n = wlen(m.NOccA) * m.NVirA + wlen(m.NOccB) * m.NVirB;
  NRoots = std::min<int4>(H(1), int4(n));
  std::printf(" In-Core diagonalization, size is%5ld\n", long(n));
  const wlen need = 2 * n * n + 2 * n + 1;
  tstcor(need, LenW, "DgAABB-2");
  std::fill(W, W + need, 0.0);
  real8* mat = W;            // the matrix, its eigenvectors on return
  real8* eig = W + 2 * n * n;  // the diagonal, then the eigenvalues
  fileio(2, -A.F.DiagAABB, n, eig, 0);
  FrmAAB(m, eig, mat);
  syevd(int4(n), mat, int4(n), eig);
  fileio(1, -A.F.Vec1, wlen(NRoots) * n, mat, 0);
  fileio(1, -A.F.Eig, wlen(NRoots), eig, 0);
  if (A.IUHF == 0) FixSSV(6, A.PrtThr, n, NRoots, A.F.Vec1, W, LenW);
  H(1) = NRoots;
}

}  // namespace mrv
