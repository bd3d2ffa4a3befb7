// The unique two-electron integrals over the Cartesian components (erican)
// for the SCF's in-memory integrals.
#include "util/ints/erican.h"

#include <vector>

#include "util/ints/cvbas.h"
#include "util/ints/eriset.h"

namespace mrv {

void erican(int IPurD, int IPurF, real8 Cutoff, real8* R) {
  const CvBas& cb = cvbas(IPurD, IPurF);
  EriSet& es = eriset(cb);
  const int nsh = cb.NSh;
  const double thr = Cutoff > 0.0 ? Cutoff : 1.0e-14;
  // Cartesian blocks: component r of libint2's order is component prm[r] of
  // the suite's, scaled by fc[r].
  std::vector<std::vector<int>> prm(nsh);
  std::vector<std::vector<double>> fc(nsh);
  for (int s = 0; s < nsh; ++s) {
    const int nc = cb.NC[s];
    const std::vector<double> cv = cvblk(cb.L[s], false);
    prm[s].resize(nc);
    fc[s].resize(nc);
    for (int r = 0; r < nc; ++r)
      for (int m = 0; m < nc; ++m)
        if (cv[r * nc + m] != 0.0) {
          prm[s][r] = m;
          fc[s][r] = cv[r * nc + m];
        }
  }
  auto pr = [](long i, long j) { return i >= j ? i * (i - 1) / 2 + j : j * (j - 1) / 2 + i; };
  // Every element of the store belongs to one unique shell quartet: those
  // computed are written from libint2's buffer, the others as zeros, so the
  // store is written once and never cleared beforehand (a cleared store of a
  // few GB costs a pass of page faults and writes of its own).
  auto put = [&](int s1, int s2, int s3, int s4, const double* buf) {
    const int n1 = cb.NC[s1], n2 = cb.NC[s2], n3 = cb.NC[s3], n4 = cb.NC[s4];
    for (int a = 0; a < n1; ++a) {
      const long i = cb.Off6[s1] + prm[s1][a] + 1;
      for (int b = 0; b < n2; ++b) {
        const long j = cb.Off6[s2] + prm[s2][b] + 1;
        const long ij = pr(i, j);
        const double fab = fc[s1][a] * fc[s2][b];
        for (int c = 0; c < n3; ++c) {
          const long k = cb.Off6[s3] + prm[s3][c] + 1;
          const double fabc = fab * fc[s3][c];
          for (int d = 0; d < n4; ++d) {
            const long l = cb.Off6[s4] + prm[s4][d] + 1;
            R[pr(ij, pr(k, l)) - 1] = buf != nullptr ? *buf++ * fabc * fc[s4][d] : 0.0;
          }
        }
      }
    }
  };
  eachuq(es, nsh, thr, put, [&](int s1, int s2, int s3, int s4) { put(s1, s2, s3, s4, nullptr); });
}

}  // namespace mrv
