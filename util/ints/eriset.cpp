#include "util/ints/eriset.h"

#include <algorithm>
#include <cmath>

#include "morvane/basis.h"

namespace mrv {

std::vector<OSGrp> osgrps() {
  std::vector<OSGrp> g;
  auto sameexp = [](int s, int t) {
    if (B.ShellN(s) != B.ShellN(t) || B.ShellX(s) != B.ShellX(t) || B.ShellY(s) != B.ShellY(t) ||
        B.ShellZ(s) != B.ShellZ(t))
      return false;
    for (int i = 0; i < B.ShellN(s); ++i)
      if (B.EXX(B.ShellA(s) + i) != B.EXX(B.ShellA(t) + i)) return false;
    return true;
  };
  for (int s = 1; s <= B.NShell; ++s) {
    OSGrp x;
    x.First = s - 1;
    const int l = B.ShellT(s);
    if (l <= 2) {
      x.Own = true;
      OSShl& h = x.Shl;
      h.O[0] = B.ShellX(s), h.O[1] = B.ShellY(s), h.O[2] = B.ShellZ(s);
      h.LMin = h.LMax = l;
      for (int i = 0; i < B.ShellN(s); ++i) {
        h.Alpha.push_back(B.EXX(B.ShellA(s) + i));
        h.C[l].push_back(B.CN(B.ShellA(s) + i));
      }
      if (l == 0 && s < B.NShell && B.ShellT(s + 1) == 1 && sameexp(s, s + 1)) {
        ++s;
        x.NSub = 2;
        h.LMax = 1;
        for (int i = 0; i < B.ShellN(s); ++i) h.C[1].push_back(B.CN(B.ShellA(s) + i));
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
  static EriSet x;
  if (x.Gen == C.Gen) return x;
  x = EriSet{};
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

  x.Grp = osgrps();
  const int ng = static_cast<int>(x.Grp.size());
  x.GOff6.resize(ng);
  x.GNC.assign(ng, 0);
  for (int g = 0; g < ng; ++g) {
    x.GOff6[g] = C.Off6[x.Grp[g].First];
    for (int k = 0; k < x.Grp[g].NSub; ++k) x.GNC[g] += C.NC[x.Grp[g].First + k];
  }
  x.GQ = grpmax(x.Grp, nsh, x.Q);
  x.GKL.assign(ng, {});
  x.GSp.resize(static_cast<size_t>(ng) * (ng + 1) / 2);
  for (int g = 0; g < ng; ++g)
    for (int h = 0; h <= g; ++h)
      if (x.GQ[g * ng + h] > 0.0) {
        x.GKL[g].push_back(h);
        if (x.Grp[g].Own && x.Grp[h].Own) ospair(x.Grp[g].Shl, x.Grp[h].Shl, x.GSp[g * (g + 1) / 2 + h]);
      }
  x.Gen = C.Gen;
  return x;
}

}  // namespace mrv
