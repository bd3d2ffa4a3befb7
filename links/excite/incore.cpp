#include "incore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "cismat.h"
#include "cissep.h"
#include "util/base/errend.h"
#include "util/base/tstcor.h"
#include "util/linalg/linalg.h"
#include "util/print/matout.h"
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
  real8* mat = W;              // the matrix, its eigenvectors on return
  real8* eig = W + 2 * n * n;  // the diagonal, then the eigenvalues
  fileio(2, -A.F.DiagAABB, n, eig, 0);
  if (A.IPrint > 5) {
    // The blocks alone (a zero diagonal), then with the diagonal.
    std::vector<real8> zero(n, 0.0);
    FrmAAB(m, zero.data(), mat);
    outmts(6, "<AA,BB|AA,BB> matrix before diagonals:", mat, int4(n), int4(n), int4(n));
    for (wlen i = 0; i < n; ++i) mat[i * n + i] += eig[i];
    outmts(6, "<AA,BB|AA,BB> matrix after diagonals:", mat, int4(n), int4(n), int4(n));
  } else {
    FrmAAB(m, eig, mat);
  }
  syevd(int4(n), mat, int4(n), eig);
  if (A.IPrint > 5) {
    std::printf(" Eigenvectors of <AA,BB|AA,BB> matrix:\n");
    matpt1(6, mat, eig, int4(n), int4(n));
  }
  // A closed shell's roots are singlets (beta half the alpha half) and
  // triplets (its negative), interleaved: the lowest of the kind asked
  // for are kept (half the roots of each kind, in the order of their
  // energies, when both are sought), not the lowest of either.
  if (A.IUHF == 0) {
    const wlen nova = n / 2;
    const int4 want[2] = {A.ISpin == 3 ? 0 : (A.ISpin == 0 ? NRoots / 2 : NRoots),
                          A.ISpin == 1 ? 0 : (A.ISpin == 0 ? NRoots - NRoots / 2 : NRoots)};
    int4 got[2] = {0, 0}, kept = 0;
    for (wlen k = 0; k < n && kept < NRoots; ++k) {
      const real8* v = mat + k * n;
      real8 dif = 0.0, sum = 0.0;
      for (wlen p = 0; p < nova; ++p) {
        dif += std::abs(v[p] - v[nova + p]);
        sum += std::abs(v[p] + v[nova + p]);
      }
      const int kind = dif < sum ? 0 : 1;
      if (got[kind] >= want[kind]) continue;
      ++got[kind];
      if (kept != k) {
        std::copy(v, v + n, mat + kept * n);
        eig[kept] = eig[k];
      }
      ++kept;
    }
    NRoots = kept;
  }
  fileio(1, -A.F.Vec1, wlen(NRoots) * n, mat, 0);
  fileio(1, -A.F.Eig, wlen(NRoots), eig, 0);
  if (A.IUHF == 0) FixSSV(6, A.PrtThr, n, NRoots, A.F.Vec1, W, LenW);
  H(1) = NRoots;
}

}  // namespace mrv
