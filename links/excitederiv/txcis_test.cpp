// The response step of link 1014 (TxCis) on the states of water 6-31G*
// (closed-shell singlet) and of the NH2 doublet (UHF), with random orbital
// responses (651), derivative Fock-type matrices (590) and first-order
// vectors: 649 (makfx) against its formula with the Coulomb and exchange
// sums as loops over the integrals; the right-hand sides (E(x) - H(x)) T
// as loops; the solved Tx satisfies its equations to 1e-8 with the
// products formed afresh; the blocks of Tx with the state's F as loops.
// CISRHS and BlkDia with room for one vector and for all.
#include "txcis.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <string>
#include <vector>

#include "exdfix.h"
#include "morvane/recnums.h"
#include "testing/intfix.h"
#include "testing/testrwf.h"
#include "util/ints/interi.h"
#include "util/rwf/rwfile.h"
#include "util/scf/cphf.h"
#include "util/scf/scffix.h"

namespace mrv {
namespace {

using Mat = Eigen::MatrixXd;
using namespace exdfix;


TEST(TxCis, RightHandSidesSolutionAndBlocks) {
  struct Case {
    const char* name;
    intfix::Mol3 mol;
    int iu;
  };
  for (const Case& cs : {Case{"water singlet", scffix::CisWat, 0}, Case{"NH2 doublet", scffix::CisNH2, 1}}) {
    SCOPED_TRACE(cs.name);
    TestRwf rwf;
    const scffix::Scf w = scffix::scf631(cs.mol);
    const int n = w.N, ns = cs.iu + 1, nd = 4, nfld = 3;
    const long n2 = long(n) * n, ntt = long(n) * (n + 1) / 2;
    std::vector<double> eri(n2 * n2);
    interi(w.PurD, w.PurF, eri.data());
    const int no[2] = {w.NA, w.NB}, nv[2] = {n - w.NA, n - w.NB};
    const Mat c[2] = {w.CA, w.CB};
    const Eigen::VectorXd e[2] = {w.EA, w.EB};
    xwrite(IRwCA, w.CA.data(), n2);
    xwrite(IRwCB, w.CB.data(), n2);
    std::vector<double> ev(w.EA.data(), w.EA.data() + n);
    ev.insert(ev.end(), w.EB.data(), w.EB.data() + n);
    xwrite(IRwEig, ev.data(), 2 * n);
    xwrite(IRwOrbE, ev.data(), 2 * n);
    // The state: the lowest root, stored as link 914 does (a closed shell's
    // alpha half of norm 1/sqrt(2)); its AO product 667.
    const int ispin = cs.iu == 1 ? 1 : 0;
    CpReq q = scffix::cpreq(w, CpKind::A, ispin);
    const auto [om, tv] = scffix::lowcis(w, ispin);
    Mat t[2];
    const long nova = long(no[0]) * nv[0];
    t[0] = Eigen::Map<const Mat>(tv.data(), nv[0], no[0]);
    t[1] = cs.iu == 1 ? Mat(Eigen::Map<const Mat>(tv.data() + nova, nv[1], no[1])) : t[0];
    if (cs.iu == 0) t[0] /= std::sqrt(2.0), t[1] = t[0];
    xwrite(IRwCISA, t[0].data(), t[0].size());
    xwrite(IRwCISB, t[1].data(), t[1].size());
    std::vector<double> g667;
    {
      const Mat da = c[0].leftCols(no[0]) * t[0].transpose() * c[0].rightCols(nv[0]).transpose();
      const Mat db = c[1].leftCols(no[1]) * t[1].transpose() * c[1].rightCols(nv[1]).transpose();
      const intfix::JKRef ja = intfix::jkref(eri, da), jb = intfix::jkref(eri, db);
      const Mat ga = ja.J + jb.J - ja.K, gb = ja.J + jb.J - jb.K;
      g667.assign(ga.data(), ga.data() + n2);
      if (cs.iu == 1) g667.insert(g667.end(), gb.data(), gb.data() + n2);
    }
    xwrite(IRwCAO, g667.data(), long(g667.size()));
    std::vector<double> e501(47, 0.0);
    e501[31] = -75.0, e501[24] = -75.0 + om;
    xwrite(IRwEn, e501.data(), 47);
    // The perturbations: the dipole integrals and a random 590.
    const auto dip = scffix::dipints(w.PurD, w.PurF, n);
    std::vector<double> d518;
    for (int k = 0; k < 3; ++k)
      for (double x : pk(dip[k])) d518.push_back(x);
    xwrite(IRwDip, d518.data(), 3 * ntt);
    const std::vector<double> f590 = rnd(ns * (nd - nfld) * ntt, 7);
    xwrite(IRwFx, f590.data(), long(f590.size()));
    std::vector<double> u;
    for (int s = 0; s < ns; ++s)
      for (int d = 0; d < nd; ++d) {
        const Mat um = 0.1 * rmat(n, n, 20 + 10 * s + d);
        u.insert(u.end(), um.data(), um.data() + n2);
      }
    xwrite(IRwUx, u.data(), long(u.size()));
    // 649 as loops: -(C^T h C + U^T e + e U + C^T G[P^x] C).
    std::vector<Mat> fx(ns * nd);
    {
      std::vector<Mat> px(ns * nd);
      for (int s = 0; s < ns; ++s)
        for (int d = 0; d < nd; ++d) {
          const Mat um = Eigen::Map<const Mat>(u.data() + (s * nd + d) * n2, n, n);
          const Mat cx = c[s] * um;
          px[s * nd + d] = cx.leftCols(no[s]) * c[s].leftCols(no[s]).transpose() +
                           c[s].leftCols(no[s]) * cx.leftCols(no[s]).transpose();
        }
      for (int s = 0; s < ns; ++s)
        for (int d = 0; d < nd; ++d) {
          const Mat um = Eigen::Map<const Mat>(u.data() + (s * nd + d) * n2, n, n);
          const intfix::JKRef ja = intfix::jkref(eri, px[d]), jb = intfix::jkref(eri, px[(ns - 1) * nd + d]);
          const Mat g = cs.iu == 0 ? Mat(2.0 * ja.J - ja.K) : Mat(ja.J + jb.J - (s == 0 ? ja.K : jb.K));
          const Mat h = d < nfld ? dip[d] : unpk(f590.data() + (s * (nd - nfld) + d - nfld) * ntt, n);
          fx[s * nd + d] = -(c[s].transpose() * (h + g) * c[s] + um.transpose() * e[s].asDiagonal() +
                             e[s].asDiagonal() * um);
        }
    }
    // The first-order vectors as pass 3 leaves them, and the right-hand
    // sides they give: w - E(x) T with w = I - (T M_oo^T - M_vv^T T), M
    // the matrices of 649.
    TxArgs a;
    a.IUnres = cs.iu, a.NDOF = nd, a.NFld = nfld;
    a.NOccA = a.NOccAw = no[0], a.NVirA = a.NVirAw = nv[0], a.NOccB = a.NOccBw = no[1], a.NVirB = a.NVirBw = nv[1];
    a.NAE = w.NA, a.NBE = w.NB, a.NBasis = n, a.NBsUse = n;
    a.TxA = igetrw(nd * nova, 0);
    a.TxB = cs.iu == 1 ? igetrw(nd * long(no[1]) * nv[1], 0) : a.TxA;
    a.SqF = igetrw(ns * nd * n2, 0);
    a.Jk = q.Jk;
    a.Conv = 1.0e-9;
    std::vector<Mat> r(ns * nd);
    Eigen::VectorXd ex = Eigen::VectorXd::Zero(nd);
    for (int s = 0; s < ns; ++s) {
      std::vector<double> all;
      for (int d = 0; d < nd; ++d) {
        const Mat i0 = rmat(nv[s], no[s], 60 + 10 * s + d);
        all.insert(all.end(), i0.data(), i0.data() + i0.size());
        const Mat& m = fx[s * nd + d];
        r[s * nd + d] =
            i0 - (t[s] * m.topLeftCorner(no[s], no[s]).transpose() - m.bottomRightCorner(nv[s], nv[s]).transpose() * t[s]);
        ex(d) += (cs.iu == 0 ? 2.0 : 1.0) * t[s].cwiseProduct(r[s * nd + d]).sum();
      }
      put(s == 0 ? a.TxA : a.TxB, all);
    }
    for (int s = 0; s < ns; ++s)
      for (int d = 0; d < nd; ++d) r[s * nd + d] -= ex(d) * t[s];
    std::vector<double> v(200000);
    testing::internal::CaptureStdout();
    TxCis(a, v.data(), long(v.size()));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" Max Tx.T ="), std::string::npos) << out;
    for (int s = 0; s < ns; ++s)
      for (int d = 0; d < nd; ++d) {
        const std::vector<double> m(fx[s * nd + d].data(), fx[s * nd + d].data() + n2);
        const std::vector<double> f649 = get(649);
        near(std::vector<double>(f649.begin() + n2 * (s * nd + d), f649.begin() + n2 * (s * nd + d + 1)), m, 1e-9);
      }
    // The residuals (A - w) Tx - P R over the vector of both spins (the
    // closed shell's alpha half with the singlet matrix), P the projector
    // off the state.
    const long len = cplen(q);
    std::vector<double> tx(nd * len), rr(nd * len), tt(len);
    const long nvb = long(no[1]) * nv[1];
    // Tx is the negative of the solution.
    std::vector<double> xa = get(a.TxA, nd * nova), xb = cs.iu == 1 ? get(a.TxB, nd * nvb) : xa;
    for (double& v : xa) v = -v;
    for (double& v : xb) v = -v;
    for (int d = 0; d < nd; ++d) {
      std::copy(xa.begin() + d * nova, xa.begin() + (d + 1) * nova, tx.begin() + d * len);
      std::copy(r[d].data(), r[d].data() + nova, rr.begin() + d * len);
      if (cs.iu == 1) {
        std::copy(xb.begin() + d * nvb, xb.begin() + (d + 1) * nvb, tx.begin() + d * len + nova);
        std::copy(r[nd + d].data(), r[nd + d].data() + nvb, rr.begin() + d * len + nova);
      }
    }
    std::copy(t[0].data(), t[0].data() + nova, tt.begin());
    if (cs.iu == 1) std::copy(t[1].data(), t[1].data() + nvb, tt.begin() + nova);
    const Eigen::Map<const Eigen::VectorXd> th(tt.data(), len);
    const Eigen::VectorXd tn = th.normalized();
    std::vector<double> m(nd * len);
    q.Shift = om;
    cpprod(q, nd, tx.data(), m.data());
    for (int d = 0; d < nd; ++d) {
      const Eigen::Map<const Eigen::VectorXd> ud(tx.data() + d * len, len), rd(rr.data() + d * len, len),
          md(m.data() + d * len, len);
      EXPECT_LT(std::abs(ud.dot(tn)), 1e-10) << d;
      EXPECT_LT((md - (rd - rd.dot(tn) * tn)).cwiseAbs().maxCoeff(), 1e-8) << d;
    }
    // The blocks of Tx with the state's F = C^T G C.
    const std::vector<double> sq = get(a.SqF, ns * nd * n2);
    for (int s = 0; s < ns; ++s) {
      const Mat f0 = c[s].transpose() * Eigen::Map<const Mat>(g667.data() + s * n2, n, n).transpose() * c[s];
      for (int d = 0; d < nd; ++d) {
        const Mat x = -Eigen::Map<const Mat>(tx.data() + d * len + (s == 0 ? 0 : nova), nv[s], no[s]);
        std::vector<double> negf;
        near(std::vector<double>(sq.begin() + (s * nd + d) * n2, sq.begin() + (s * nd + d + 1) * n2),
             blocks(no[s], nv[s], x, f0, negf), 1e-10);
      }
    }
  }
}

// CISRHS and BlkDia stream their vectors: room for one and for all give
// the formulas' files.
TEST(TxCis, RightHandSideAndFrozenRowsInBatches) {
  TestRwf rwf;
  const int nd = 5, no = 3, nv = 4, nfc = 1, nfv = 1;
  const long nov = no * nv;
  const std::vector<double> e = rnd(nd, 1), t = rnd(nov, 2), w0 = rnd(nd * nov, 3);
  for (long len : {long(nd + 2 * nov + 1), 100000L}) {
    SCOPED_TRACE(len);
    const int fe = mk(e), ft = mk(t), fw = mk(w0), fb = mk(w0);
    std::vector<double> v(len);
    CISRHS(nd, nov, fe, ft, fw, v.data(), len);
    BlkDia(0, nd, nfc, nfv, no, no, nv, nv, fb, fb, v.data(), std::min(len, nov));
    std::vector<double> r = w0, z = w0;
    for (int d = 0; d < nd; ++d)
      for (int i = 0; i < no; ++i)
        for (int a = 0; a < nv; ++a) {
          const long k = d * nov + i * nv + a;
          r[k] -= e[d] * t[i * nv + a];
          if (i < nfc || a >= nv - nfv) z[k] = 0.0;
        }
    near(get(fw), r);
    near(get(fb), z);
  }
}

}  // namespace
}  // namespace mrv
