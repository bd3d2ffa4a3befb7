// The transformation in O(N**2) memory (TrCl80, TrOp80): one first-index
// orbital at a time; the first half makes one pass over the AO integrals
// per block of AO functions and keeps (ij|lambda sigma), all j, on the
// scratch file; the second half reads the records back in blocks of j.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "trntrn.h"
#include "util/base/errend.h"
#include "util/linalg/linalg.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

void tr80(TrnArg& A, const char* Name) {
  if (A.ITrLev > 5) {
    std::printf("  (AB/CD) TRANSFORMED INTEGRALS ARE NOT AVAILABLE.\n\n");
    lnk1e();
  }
  chkmod(A, !A.Open);
  if (A.Open && A.D.NO[1] > A.D.NO[0])
    mrverr("The transformation needs at least as many alpha as beta occupied orbitals.");
  const long ntt = A.NTT, n = A.N;
  BkSink out(bklens(A.ITrLev, A.Open, A.D));
  defbuc(A.IFHT, A.NTTT);
  const long nmublk = A.MDV / ntt;
  if (nmublk < 1) lnk1e();
  real8* y = reinterpret_cast<real8*>(A.Buf);  // one record, in the buffer area after a pass
  Q34Work w;
  const int nspin = A.Open ? 2 : 1;
  for (int i = 1; i <= A.D.NO[0]; ++i)
    for (int s = 0; s < nspin && i <= A.D.NO[s]; ++s) {
      const SpCase same{s, s};
      const Range jr = jrange(A.ITrLev, A.D, same, i);
      if (jr.n() == 0) continue;
      const real8* ci = A.col(s, i);
      // First half: passes over blocks of AO functions nu.
      int npass = 0;
      for (long first = 1; first <= n; first += nmublk) {
        const long last = std::min(n, first + nmublk - 1), nb = last - first + 1;
        ++npass;
        std::fill(A.X, A.X + nb * ntt, 0.0);
        aopass(A, [&](long Nu, long P, long Mu, real8 V) {
          if (Nu >= first && Nu <= last) A.X[(Nu - first) * ntt + P - 1] += V * ci[Mu - 1];
        });
        if (i == 1 && A.IPrint > 0) aoline(A);
        if (A.IPrint >= 3 && A.Open) {
          std::printf(" FIRST-SUFFIX\n");
          for (long k = 0; k < nb * ntt; ++k) std::printf("%s%15.8E", k % 5 == 0 ? "\n " : "", A.X[k]);
          std::printf("\n");
        }
        // Second quarter, added record by record on the scratch file.
        for (int j = jr.f; j <= jr.l; ++j) {
          const wlen pos = wlen(j - jr.f) * ntt;
          if (npass == 1)
            std::fill(y, y + ntt, 0.0);
          else
            fileio(2, -A.IFHT, ntt, y, pos);
          multmv(0, int4(ntt), int4(nb), int4(ntt), A.X, 1, A.col(s, j) + first - 1, y);
          fileio(1, -A.IFHT, ntt, y, pos);
        }
      }
      if (i == 1 && s == 0) std::printf(" %s:%4d passes for each MOI.\n", Name, npass);
      // Second half: the same-spin case, then (open shell) the mixed one.
      const SpCase cases[2] = {same, SpCase{s, 1 - s}};
      for (int c = 0; c < nspin; ++c) {
        const Range jc = jrange(A.ITrLev, A.D, cases[c], i);
        for (int j0 = jc.f; j0 <= jc.l; j0 += int(nmublk)) {
          const int j1 = int(std::min<long>(jc.l, j0 + nmublk - 1));
          fileio(2, -A.IFHT, wlen(j1 - j0 + 1) * ntt, A.X, wlen(j0 - jr.f) * ntt);
          for (int j = j0; j <= j1; ++j) q34(A, cases[c], i, j, A.X + (j - j0) * ntt, 1, w, out);
        }
      }
    }
  out.close();
  fileio(5, A.IFHT, 0, nullptr, 0);
}

}  // namespace

void TrCl80(TrnArg& A) { tr80(A, "TrCl80"); }
void TrOp80(TrnArg& A) { tr80(A, "TrOp80"); }

}  // namespace mrv
