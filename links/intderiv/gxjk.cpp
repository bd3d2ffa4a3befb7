// The derivative Coulomb and exchange matrices of given densities: the
// derivative integrals of every canonical quartet from the Rys assembly of
// the first-derivative pass (a block of ones, DAsmE), each spread over the
// distinct index orders it stands for.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "canloop.h"
#include "intderiv.h"
#include "qloop.h"
#include "morvane/basis.h"
#include "util/base/errend.h"
#include "util/basis/purtab.h"

namespace mrv {

// Fills JX, and KX when it is not null, laid out as (x NDen + m) NB6^2 with x = 3 (atom - 1) +
// direction; for each derivative value v of an element (pq|rs), J^x_m(p,q) gains v D_m(r,s) and
// K^x_m(p,r) gains v D_m(q,s).
void gxjk(int NAtoms, int NB6, int NDen, const real8* D, real8* JX, real8* KX, int LoTyp, int HiTyp) {
  if (B.MaxTyp > 3) mrverr("MaxTyp>3 in gxjk.");
  const long nb2 = static_cast<long>(NB6) * NB6, n3 = 3L * NAtoms;
  // Zeroed first because the quartet callback below only adds into these matrices.
  std::fill(JX, JX + n3 * NDen * nb2, 0.0);
  if (KX) std::fill(KX, KX + n3 * NDen * nb2, 0.0);
  D1Pass P;
  P.NAtoms = NAtoms;
  P.NB6 = NB6;
  P.LoTyp = LoTyp;
  P.HiTyp = HiTyp;
  P.Ones = true;
  const int nsh = B.NShell;
  std::vector<std::array<int, 2>> units;
  // The canonical shell pairs, j <= i and 1-based; three shells give six units.
  for (int i = 1; i <= nsh; ++i)
    for (int j = 1; j <= i; ++j) units.push_back({i, j});
  // Blocks of ones, one per shell pair, handed to qloop with the units.
  const std::vector<double> dm(static_cast<size_t>(nsh) * nsh, 1.0), q(dm.size(), 1.0);
  RysCom R;
  rysini(R, 0, false);
  const size_t maxel = static_cast<size_t>(std::pow(cmplst(3) - cmpfst(3) + 1, 4));
  std::vector<double> dq(maxel), fe(9 * maxel, 0.0);
  auto prim = [&](int IPatt, int NRoots, const double* U, const double* W, double Rho, double PreF) {
    int cnt = 0;
    d2zer(R, IPatt, NRoots, cnt, U, W, 2.0 * Rho, PreF);
    DAsmE(R, IPatt, cnt, fe.data());
  };
  auto done = [&](const int (&S)[4], const int (&A)[4], int, const int*, int) {
    canloop(R, S, [&](long i, long j, long k, long l, long, long, long, long, long, long, real8, long n) {
      // The distinct orders (pq|rs) the element stands for.
      const long o[8][4] = {{i, j, k, l}, {j, i, k, l}, {i, j, l, k}, {j, i, l, k},
                            {k, l, i, j}, {l, k, i, j}, {k, l, j, i}, {l, k, j, i}};
      int no = 0, use[8];
      // Keeps the first of each run of equal index orders, so no order is counted twice; i = j = k
      // = l leaves only one.
      for (int a = 0; a < 8; ++a) {
        bool dup = false;
        for (int b = 0; b < no && !dup; ++b)
          dup = std::equal(o[a], o[a] + 4, o[use[b]]);
        if (!dup) use[no++] = a;
      }
      // Nine words per element: three directions by the first three centres.
      const double* w = &fe[9 * static_cast<size_t>(n)];
      for (int d = 0; d < 3; ++d) {
        // The fourth centre's value is minus the sum of the other three, since the four add to
        // zero.
        const double v[4] = {w[3 * d], w[3 * d + 1], w[3 * d + 2], -(w[3 * d] + w[3 * d + 1] + w[3 * d + 2])};
        for (int s = 0; s < 4; ++s) {
          if (v[s] == 0.0) continue;
          const long x = 3L * (A[s] - 1) + d;
          for (int m = 0; m < NDen; ++m) {
            const real8* dm1 = D + m * nb2;
            real8* jx = JX + (x * NDen + m) * nb2;
            real8* kx = KX ? KX + (x * NDen + m) * nb2 : nullptr;
            for (int u = 0; u < no; ++u) {
              const long* t = o[use[u]];
              const long p = t[0] - 1, qq = t[1] - 1, r = t[2] - 1, ss = t[3] - 1;
              jx[p + qq * NB6] += v[s] * dm1[r + ss * NB6];
              if (kx) kx[p + r * NB6] += v[s] * dm1[qq + ss * NB6];
            }
          }
        }
      }
    });
    // Clears the words the quartet's elements used before the next quartet adds into fe.
    std::fill(fe.begin(), fe.begin() + 9L * R.Limit[17], 0.0);
  };
  long nq = 0;
  qloop(P, units, dm, q, 1, R, dq.data(), nq, [](int) { return false; }, prim, done);
}

}  // namespace mrv
