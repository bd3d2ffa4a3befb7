// The state's MO terms 655 and 659 against their formulas written out as
// loops over the relaxed difference density and the energy-weighted
// density of the state (cisrlx, from the same vector), and a closed-shell
// singlet against the same state as two equal spins (the records per spin
// are the same).
#include "cisdgw.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <vector>

#include "morvane/recnums.h"
#include "testing/intfix.h"
#include "testing/testrwf.h"
#include "util/rwf/rwfile.h"
#include "util/scf/cisrlx.h"
#include "util/scf/scffix.h"

namespace mrv {
namespace {

using Mat = Eigen::MatrixXd;

struct Recs {
  std::vector<double> g, w;  // 655 and 659 as written
};

// Writes the records of W's state (vector X over both spins as cisrlx takes
// it; the basis of the job set), runs cisdgw as IUnres with code Code, reads 655 and 659 back.
Recs rundgw(const scffix::Scf& W, const Eigen::VectorXd& XA, const Eigen::VectorXd& XB, int IUnres, int Code) {
  const int n = W.N;
  const long ntt = long(n) * (n + 1) / 2, ntu = ntt;
  std::vector<double> e(2 * n);
  for (int k = 0; k < n; ++k) e[k] = W.EA(k), e[n + k] = W.EB(k);
  xwrite(IRwEig, e.data(), 2 * n);
  xwrite(IRwCA, W.CA.data(), long(n) * n);
  xwrite(IRwCB, W.CB.data(), long(n) * n);
  xwrite(IRwCISA, XA.data(), XA.size());
  xwrite(IRwCISB, XB.data(), XB.size());
  DgwArgs a;
  a.IUnres = IUnres, a.Code = Code;
  a.NBasis = n, a.NBsUse = n, a.NAE = W.NA, a.NBE = W.NB;
  a.AmpA = IRwCISA, a.AmpB = IRwCISB;
  a.Jk.IPurD = W.PurD, a.Jk.IPurF = W.PurF, a.Jk.Thr = 1.0e-16;
  Recs r;
  const long len = (IUnres + 1) * ntu;
  r.g.resize(len), r.w.resize(len);
  cisdgw(a);
  EXPECT_EQ(itqry(IRwGDl), len);
  EXPECT_EQ(itqry(IRwWDl), len);
  fileio(2, -IRwGDl, len, r.g.data(), 0);
  fileio(2, -IRwWDl, len, r.w.data(), 0);
  return r;
}

struct DgwCase {
  const char* name;
  const intfix::Mol3* mol;
  int ispin;  // 0 closed-shell singlet, -1 triplet, 1 unrestricted
};

TEST(CisDgw, RecordsAgainstLoopsAndEqualSpins) {
  TestRwf rwf;
  for (const DgwCase& c : {DgwCase{"water singlet", &scffix::CisWat, 0}, DgwCase{"water triplet", &scffix::CisWat, -1},
                        DgwCase{"NH2 doublet", &scffix::CisNH2, 1}}) {
    SCOPED_TRACE(c.name);
    const scffix::Scf w = scffix::scf631(*c.mol);
    int pd = 1, pf = 1;
    const int n = intfix::basis(*c.mol, "6-31G*", 1, pd, pf);
    const int na = w.NA, nb = w.NB, nva = n - na, nvb = n - nb;
    const long ntt = long(n) * (n + 1) / 2;
    const bool open = c.ispin == 1;
    const Eigen::VectorXd x = scffix::lowcis(w, c.ispin).second;
    Eigen::VectorXd va = x.head(long(na) * nva), vb = open ? Eigen::VectorXd(x.tail(long(nb) * nvb)) : va;
    if (!open) va /= std::sqrt(2.0), vb = (c.ispin == -1 ? -1.0 : 1.0) * va;
    const Mat s = intfix::unpack(intfix::onee(pd, pf, n, *c.mol).S, n);
    xwrite(IRwS, std::vector<double>(intfix::onee(pd, pf, n, *c.mol).S).data(), ntt);
    const Recs r = rundgw(w, va, vb, open ? 1 : 0, c.ispin == -1 ? 2 : 0);
    // The densities of the state from the same vector.
    CisRlxIn in;
    in.ISpin = c.ispin;
    in.NBasis = n;
    in.NOA = na, in.NVA = nva, in.NOB = nb, in.NVB = nvb;
    in.CA = w.CA.data(), in.EA = w.EA.data(), in.CB = w.CB.data(), in.EB = w.EB.data();
    in.XA = va.data(), in.XB = vb.data();
    in.Conv = 1.0e-10;
    in.Jk.IPurD = w.PurD, in.Jk.IPurF = w.PurF, in.Jk.Thr = 1.0e-16;
    const CisRlx d = cisrlx(in);
    Mat dd(n, 2 * n), jj(n, 2 * n), kk(n, 2 * n);
    dd.leftCols(n) = Eigen::Map<const Mat>(d.PRA.data(), n, n);
    dd.rightCols(n) = Eigen::Map<const Mat>(d.PRB.data(), n, n);
    scffix::jkmats(pd, pf, 2, dd.data(), JkSym, jj.data(), kk.data());
    for (int sp = 0; sp < (open ? 2 : 1); ++sp) {
      const Mat& cs = sp == 0 ? w.CA : w.CB;
      const Eigen::VectorXd& es = sp == 0 ? w.EA : w.EB;
      const Mat g = jj.leftCols(n) + jj.rightCols(n) - kk.middleCols(sp * n, n);
      const Mat wd = Eigen::Map<const Mat>(sp == 0 ? d.WA.data() : d.WB.data(), n, n);
      const int no = sp == 0 ? na : nb;
      double e655 = 0.0, e659 = 0.0;
      for (int p = 0; p < n; ++p)
        for (int q = 0; q <= p; ++q) {
          double gv = 0.0, wv = 0.0;
          for (int m = 0; m < n; ++m)
            for (int l = 0; l < n; ++l) {
              gv += cs(m, p) * g(m, l) * cs(l, q);
              double sws = 0.0;
              for (int k = 0; k < n; ++k)
                for (int t = 0; t < n; ++t) sws += s(m, k) * wd(k, t) * s(t, l);
              wv += cs(m, p) * sws * cs(l, q);
            }
          if (p == q && p < no) wv -= es(p);
          const long k = sp * ntt + long(p) * (p + 1) / 2 + q;
          e655 = std::max(e655, std::abs(r.g[k] + gv));
          e659 = std::max(e659, std::abs(r.w[k] + wv));
        }
      EXPECT_LT(e655, 1e-9) << sp;
      EXPECT_LT(e659, 1e-9) << sp;
    }
    // The closed-shell singlet as two equal spins: the same per-spin records.
    if (c.ispin == 0) {
      const Recs u = rundgw(w, va, vb, 1, 0);
      for (long k = 0; k < ntt; ++k) {
        EXPECT_NEAR(u.g[k], r.g[k], 1e-9) << k;
        EXPECT_NEAR(u.g[ntt + k], r.g[k], 1e-9) << k;
        EXPECT_NEAR(u.w[k], r.w[k], 1e-9) << k;
        EXPECT_NEAR(u.w[ntt + k], r.w[k], 1e-9) << k;
      }
    }
  }
}

}  // namespace
}  // namespace mrv
