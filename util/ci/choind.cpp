#include "util/ci/choind.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "util/base/errend.h"

namespace mrv {

namespace {

using Quad = std::array<int, 4>;

// The quadruples of integral (ij|kl) with factor Scale on the determinant
// scale (gensd forms F E_cd E_ba).
//
// Each ordered quadruple t = (p,q,r,s) carrying the integral adds 1/2 T_t,
// T_t = E_pq E_rs - delta_qr E_ps.  T_t is the same operator for (r,s,p,q)
// (normal order) and its transpose is T of (s,r,q,p).  A list read
// symmetrised adds X + X^T, so X = 1/4 sum_t T_rep(t), rep(t) any member of
// t's orbit under these two maps, gives the Hamiltonian: at most two orbits.
void quads(int& N, int i, int j, int k, int l, real8 Scale, int4* ISgn, real8* Fac, int4* I1, int4* I2, int4* I3,
           int4* I4) {
  if (j < 1 || l < 1 || j > i || l > k || k > i || (k == i && l > j))
    mrverr("Integral (" + std::to_string(i) + std::to_string(j) + "|" + std::to_string(k) + std::to_string(l) +
           ") is not in canonical order.");
  std::vector<Quad> perm = {{i, j, k, l}, {j, i, k, l}, {i, j, l, k}, {j, i, l, k},
                            {k, l, i, j}, {l, k, i, j}, {k, l, j, i}, {l, k, j, i}};
  std::sort(perm.begin(), perm.end());
  perm.erase(std::unique(perm.begin(), perm.end()), perm.end());
  std::vector<std::pair<Quad, int>> reps;
  for (const Quad& t : perm) {
    const auto [p, q, r, s] = t;
    Quad rep = std::min({t, Quad{r, s, p, q}, Quad{s, r, q, p}, Quad{q, p, s, r}});
    auto it = std::find_if(reps.begin(), reps.end(), [&](const auto& x) { return x.first == rep; });
    if (it == reps.end())
      reps.push_back({rep, 1});
    else
      ++it->second;
  }
  N = 0;
  for (auto [rep, count] : reps) {
    auto [p, q, r, s] = rep;
    // E_pq E_rs - E_ps with q = r and p not s is E_rs E_pq: no one-electron
    // part but on the diagonal (p = s), which the kernels form.
    if (q == r && p != s) rep = {r, s, p, q};
    const auto [a, b, c, d] = rep;
    // Kernel quadruple (d, c, a, b): its product E_ab E_cd.
    I1[N] = d;
    I2[N] = c;
    I3[N] = a;
    I4[N] = b;
    ISgn[N] = (b == c && a == d) ? 1 : 0;
    Fac[N] = Scale * 0.25 * count;
    ++N;
  }
}

}  // namespace

void choind(int& N, int i, int j, int k, int l, int4* ISgn, real8* Fac, int4* I1, int4* I2, int4* I3, int4* I4) {
  quads(N, i, j, k, l, 2.0, ISgn, Fac, I1, I2, I3, I4);
}

void choins(int& N, int i, int j, int k, int l, int4* ISgn, real8* Fac, int4* I1, int4* I2, int4* I3, int4* I4) {
  quads(N, i, j, k, l, 1.0, ISgn, Fac, I1, I2, I3, I4);
}

}  // namespace mrv
