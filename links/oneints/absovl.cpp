#include <algorithm>
#include <cmath>
#include <vector>

#include "oneints.h"
#include "util/base/tstcor.h"
#include "util/grid/molgrd.h"
#include "util/print/matout.h"
#include "util/rwf/rwfile.h"

namespace mrv {

namespace {

// The grid callback: |phi| in place, then A(mu,nu) += sum over the points
// of w |phi_mu| |phi_nu| for nu <= mu, A packed by rows.
void absacc(int N, int M, const real8* W, real8* F, real8* A) {
  for (long k = 0; k < static_cast<long>(N) * M; ++k) F[k] = std::fabs(F[k]);
  std::vector<real8> wf(static_cast<size_t>(M));
  for (int mu = 0; mu < N; ++mu) {
    const real8* fm = F + static_cast<long>(mu) * M;
    for (int k = 0; k < M; ++k) wf[k] = W[k] * fm[k];
    real8* row = A + static_cast<long>(mu) * (mu + 1) / 2;
    for (int nu = 0; nu <= mu; ++nu) {
      const real8* fn = F + static_cast<long>(nu) * M;
      real8 s = 0.0;
      for (int k = 0; k < M; ++k) s += wf[k] * fn[k];
      row[nu] += s;
    }
  }
}

}  // namespace

void AbsOvl(int4 IOut, int4 IPrint, int4 IAbs, long NTT, int4 IFile, int4 NAtoms, int4 NB6, int4 NPrf, const int4* IAn,
            const real8* C, real8* A, real8* AP, long MDV) {
  constexpr int4 Code = 99302;
  const long ntt6 = static_cast<long>(NB6) * (NB6 + 1) / 2;
  const long nttp = IAbs == 3 ? static_cast<long>(NPrf) * (NPrf + 1) / 2 : 0;
  std::fill(A, A + ntt6, 0.0);
  nin3su(Code, NAtoms, IAn, C, false, [&](int n, int m, const real8* w, real8* f) { absacc(n, m, w, f, A); });
  if (IAbs == 3) {
    // The uncontracted basis: three real and three integer lists per
    // primitive beside the two matrices.
    const long nprim = NPrf;
    tstcor(ntt6 + nttp + 3 * nprim + 3 * intowp(nprim), MDV, "AbsOvl");
    std::fill(AP, AP + nttp, 0.0);
    nin3su(Code, NAtoms, IAn, C, true, [&](int n, int m, const real8* w, real8* f) { absacc(n, m, w, f, AP); });
  }
  if (IPrint > 0) {
    ltouts(IOut, "Absolute Overlap:", 0, NB6, A, 0);
    if (IAbs == 3) ltouts(IOut, "Absolute Overlap over Primitives:", 0, NPrf, AP, 0);
  }
  if (IFile != 0) {
    fileio(1, -IFile, ntt6, A, NTT);
    if (IAbs == 3) fileio(1, IFile, nttp, AP, 0);
  }
}

}  // namespace mrv
