/*
 * Prepares, once per basis, what the two-electron builds need: Schwarz bounds from libint2's
 * diagonal (ab|ab) elements, the shell pairs with a non-zero bound, and a Coulomb engine primed
 * with them. Shells are then grouped with osgrps, and the bounds are lifted to group pairs with
 * grpmax. ospair is called only for group pairs with a positive bound whose groups are both up to
 * f. Set-ups are cached by CvBas::Gen, the most recently used first, and at most four are kept.
 */
#include "util/ints/eriset.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace mrv {

// A shell above f becomes a group of its own with Own false, NSub 1 and an empty Shl.
std::vector<OSGrp> osgrps(const CvBas& C) {
  std::vector<OSGrp> g;
  auto sameexp = [&](int s, int t) { return C.Alpha[s] == C.Alpha[t] && C.O[s] == C.O[t]; };
  for (int s = 0; s < C.NSh; ++s) {
    OSGrp x;
    x.First = s;
    if (C.L[s] <= 3) {
      x.Own = true;
      OSShl& h = x.Shl;
      h.O[0] = C.O[s][0], h.O[1] = C.O[s][1], h.O[2] = C.O[s][2];
      h.Alpha = C.Alpha[s];
      h.L.push_back(C.L[s]);
      h.C.push_back(C.Coef[s]);
      // The shells that follow on the same centre with the same exponents:
      // an sp shell, or the contractions of one angular momentum.
      while (s + 1 < C.NSh && x.NSub < OSMaxSub && C.L[s + 1] <= 3 && sameexp(x.First, s + 1)) {
        ++s;
        ++x.NSub;
        h.L.push_back(C.L[s]);
        h.C.push_back(C.Coef[s]);
      }
    }
    g.push_back(std::move(x));
  }
  return g;
}

std::vector<double> grpmax(const std::vector<OSGrp>& Grp, int NSh, const std::vector<double>& M) {
  const int ng = static_cast<int>(Grp.size());
  std::vector<double> g(static_cast<size_t>(ng) * ng, 0.0);
  for (int i = 0; i < ng; ++i)
    for (int j = 0; j < ng; ++j) {
      double m = 0.0;
      for (int a = 0; a < Grp[i].NSub; ++a)
        for (int b = 0; b < Grp[j].NSub; ++b) m = std::max(m, M[(Grp[i].First + a) * NSh + Grp[j].First + b]);
      g[i * ng + j] = m;
    }
  return g;
}

EriSet& eriset(const CvBas& C) {
  // The set-ups made last, the latest first (as many as cvbas keeps).
  static std::vector<std::unique_ptr<EriSet>> made;
  constexpr std::size_t keep = 4;
  for (std::size_t i = 0; i < made.size(); ++i)
    if (made[i]->Gen == C.Gen) {
      // The hit moves to the front and the others keep their order, so pop_back drops the least
      // recently used set-up.
      std::rotate(made.begin(), made.begin() + i, made.begin() + i + 1);
      return *made.front();
    }
  auto xp = std::make_unique<EriSet>();
  EriSet& x = *xp;
  const int nsh = C.NSh;
  // Schwarz bounds from the diagonal of each (ab|ab) block.
  {
    LbEng e(C, LbOp::Coul);
    e.setprec(0.0);
    x.Q.assign(static_cast<size_t>(nsh) * nsh, 0.0);
    for (int s1 = 0; s1 < nsh; ++s1)
      for (int s2 = 0; s2 <= s1; ++s2) {
        const double* b = e.two(s1, s2, s1, s2);
        double m = 0.0;
        // A null block (the engine finds it zero) leaves a bound of 0, which keeps the pair out of
        // KL.
        if (b != nullptr) {
          int n12 = C.NC[s1] * C.NC[s2];
          for (int i = 0; i < n12; ++i) m = std::max(m, std::abs(b[i * n12 + i]));
        }
        x.Q[s1 * nsh + s2] = x.Q[s2 * nsh + s1] = std::sqrt(m);
        x.QMax = std::max(x.QMax, std::sqrt(m));
      }
  }
  x.KL.assign(nsh, {});
  for (int s1 = 0; s1 < nsh; ++s1)
    for (int s2 = 0; s2 <= s1; ++s2)
      if (x.Q[s1 * nsh + s2] > 0.0) x.KL[s1].push_back(s2);
  x.Coul = std::make_unique<LbEng>(C, LbOp::Coul);
  x.Coul->pairs(x.KL);

  x.Grp = osgrps(C);
  const int ng = static_cast<int>(x.Grp.size());
  x.GOff6.resize(ng);
  x.GNC.assign(ng, 0);
  for (int g = 0; g < ng; ++g) {
    x.GOff6[g] = C.Off6[x.Grp[g].First];
    for (int k = 0; k < x.Grp[g].NSub; ++k) x.GNC[g] += C.NC[x.Grp[g].First + k];
  }
  long gmax = 1;
  for (int n : x.GNC) gmax = std::max<long>(gmax, n);
  // For example, a group of two d shells has 12 components, giving 12^4 = 20736 reals.
  x.MaxBlk = gmax * gmax * gmax * gmax;
  x.GQ = grpmax(x.Grp, nsh, x.Q);
  x.GKL.assign(ng, {});
  // GSp is triangular. Group pairs skipped below stay unmade (Made false), so erios is never given
  // them.
  x.GSp.resize(static_cast<size_t>(ng) * (ng + 1) / 2);
  for (int g = 0; g < ng; ++g)
    for (int h = 0; h <= g; ++h)
      if (x.GQ[g * ng + h] > 0.0) {
        x.GKL[g].push_back(h);
        if (x.Grp[g].Own && x.Grp[h].Own)
          ospair(x.Grp[g].Shl, x.Grp[h].Shl, x.GSp[g * (g + 1) / 2 + h]);
      }
  x.Gen = C.Gen;
  made.insert(made.begin(), std::move(xp));
  if (made.size() > keep) made.pop_back();
  return x;
}

}  // namespace mrv
