// The first-order terms of link 1014 (CISGrX passes 3 and 4) on water
// 6-31G* with core-Hamiltonian orbitals and random amplitudes, orbital
// responses (651), state products (667) and derivative products (668):
// the square-matrix blocks and the Tx files against the formulas written
// out as loops, the AO products by Coulomb and exchange sums over the whole
// integral array; a closed-shell singlet and triplet and an open shell.
#include "cisgrx.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "exdfix.h"
#include "morvane/recnums.h"
#include "testing/errcapt.h"
#include "testing/intfix.h"
#include "testing/jkcase.h"
#include "testing/testrwf.h"
#include "util/ints/interi.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

using Mat = Eigen::MatrixXd;
using namespace exdfix;


// Water 6-31G* with core-Hamiltonian orbitals (the beta set turned in one
// occupied-virtual plane), random orbital responses (651), state products
// (667), derivative products (668), amplitudes and response vectors, as
// the passes read them, for one kind of reference and state.
struct GrxCase {
  const char* name;
  int iu, code, nbe;
};
constexpr GrxCase GrxCases[] = {{"closed-shell singlet", 0, 0, 5}, {"closed-shell triplet", 0, 2, 5},
                                {"open shell", 1, 0, 4}};
struct GrxFix {
  static constexpr int nd = 5, nfld = 3;
  int pd = 0, pf = 0, n = 0, ns = 0;
  long n2 = 0;
  std::vector<double> eri, u, g667, g668;
  GrxCase cs;
  int no[2] = {}, nv[2] = {};
  Mat c[2], t[2], tx[2][nd];
  GrxArgs a;
  explicit GrxFix(const GrxCase& Cs) : cs(Cs) {
    n = jkcase::water(pd, pf);
    eri.resize(long(n) * n * n * n);
    interi(pd, pf, eri.data());
    const Mat c0 = intfix::coreorb(pd, pf, n, intfix::H2O).C;
    n2 = long(n) * n;
    ns = cs.iu + 1;
    no[0] = 5, no[1] = cs.nbe, nv[0] = n - 5, nv[1] = n - cs.nbe;
    c[0] = c[1] = c0;
    const double cr = std::cos(0.3), sr = std::sin(0.3);
    c[1].col(2) = cr * c0.col(2) + sr * c0.col(7);
    c[1].col(7) = -sr * c0.col(2) + cr * c0.col(7);
    xwrite(IRwCA, c[0].data(), n2);
    xwrite(IRwCB, c[1].data(), n2);
    u = rnd(ns * nd * n2, 1), g667 = rnd(ns * n2, 2), g668 = rnd(ns * (nd - nfld) * n2, 3);
    xwrite(IRwUx, u.data(), long(u.size()));
    xwrite(IRwCAO, g667.data(), long(g667.size()));
    xwrite(IRwGTx, g668.data(), long(g668.size()));
    for (int s = 0; s < 2; ++s) {
      t[s] = rmat(nv[s], no[s], 4 + s);
      xwrite(s == 0 ? IRwCISA : IRwCISB, t[s].data(), t[s].size());
    }
    a.IUnres = cs.iu, a.NDOF = nd, a.NFld = nfld;
    a.NAE = 5, a.NBE = cs.nbe, a.NBasis = n, a.NBsUse = n;
    a.NOccA = no[0], a.NVirA = nv[0], a.NOccB = no[1], a.NVirB = nv[1];
    a.Code = cs.code;
    // The driver's scale of 667 and 668 (the amplitudes times sqrt(2)):
    // both products enter with it, as the derivative of F0 = GScale C^T
    // 667^T C at fixed amplitudes holds 668 at F0's scale.
    a.GScale = std::sqrt(2.0);
    a.TxA = igetrw(nd * long(no[0]) * nv[0], 0);
    a.TxB = cs.iu == 1 ? igetrw(nd * long(no[1]) * nv[1], 0) : a.TxA;
    a.SqF = igetrw(ns * nd * n2, 0);
    a.Jk.IPurD = pd, a.Jk.IPurF = pf, a.Jk.Thr = 1.0e-16, a.Jk.NProc = 1;
  }
  // The response vectors of pass 4 on the Tx files.
  void puttx() {
    for (int s = 0; s < ns; ++s) {
      std::vector<double> all;
      for (int d = 0; d < nd; ++d) {
        tx[s][d] = rmat(nv[s], no[s], 40 + 10 * s + d);
        all.insert(all.end(), tx[s][d].data(), tx[s][d].data() + tx[s][d].size());
      }
      put(s == 0 ? a.TxA : a.TxB, all);
    }
  }
  // The AO product of degree D and spin S of a pass as loops over the
  // integrals: the density of the pass (pass 3 C (U X + X U^T) C^T, pass 4
  // C X_x C^T) of both spins through a closed-shell singlet's 2J - K, a
  // triplet's -K, an open shell's J[a + b] - K[s].
  Mat gao(int Pass, int D, int S) const {
    Mat pd2[2];
    for (int q = 0; q < 2; ++q) {
      const int sq2 = cs.iu == 1 ? q : 0;
      const Mat um = Eigen::Map<const Mat>(u.data() + (sq2 * nd + D) * n2, n, n);
      Mat xt = Mat::Zero(n, n);
      xt.block(no[sq2], 0, nv[sq2], no[sq2]) = Pass == 3 ? t[sq2] : tx[sq2][D];
      const Mat xs = Pass == 3 ? Mat(um * xt + xt * um.transpose()) : xt;
      pd2[q] = c[sq2] * xs * c[sq2].transpose();
    }
    const intfix::JKRef ja = intfix::jkref(eri, pd2[0]), jb = intfix::jkref(eri, pd2[1]);
    if (cs.iu == 1) return Mat(ja.J + jb.J - (S == 0 ? ja.K : jb.K));
    return cs.code == 2 ? Mat(-ja.K) : Mat(2.0 * ja.J - ja.K);
  }
};

TEST(CISGrX, FirstOrderBlocksOfBothPasses) {
  for (const GrxCase& cs : GrxCases) {
    SCOPED_TRACE(cs.name);
    TestRwf rwf;
    GrxFix x0(cs);
    const int nd = GrxFix::nd, nfld = GrxFix::nfld, n = x0.n;
    const long n2 = x0.n2;
    GrxArgs& a = x0.a;
    std::vector<double> x(100000);
    for (int pass : {3, 4}) {
      SCOPED_TRACE("pass " + std::to_string(pass));
      a.IGrad = pass;
      if (pass == 4) x0.puttx();
      testing::internal::CaptureStdout();
      const int4 nsing = CISGrX(a, x.data(), long(x.size()));
      const std::string out = testing::internal::GetCapturedStdout();
      EXPECT_EQ(nsing, cs.iu == 0 && cs.code == 0 ? nd : 0);
      EXPECT_NE(out.find(cs.code == 2 ? " The selected state is a triplet" : " The selected state is a singlet"),
                std::string::npos)
          << out;
      const std::vector<double> sq = get(a.SqF, x0.ns * nd * n2);
      for (int s = 0; s < x0.ns; ++s) {
        const int no = x0.no[s], nv = x0.nv[s];
        const Mat& c = x0.c[s];
        const std::vector<double> txf = get(s == 0 ? a.TxA : a.TxB, nd * long(no) * nv);
        const Mat f0 = a.GScale * c.transpose() * Eigen::Map<const Mat>(x0.g667.data() + s * n2, n, n).transpose() * c;
        for (int d = 0; d < nd; ++d) {
          SCOPED_TRACE("spin " + std::to_string(s) + " degree " + std::to_string(d));
          const Mat g = x0.gao(pass, d, s);
          Mat f = c.transpose() * g * c;
          if (pass == 3) {
            const Mat um = Eigen::Map<const Mat>(x0.u.data() + (s * nd + d) * n2, n, n);
            f += um.transpose() * f0 + f0 * um;
            if (d >= nfld)
              f += a.GScale * c.transpose() *
                   Eigen::Map<const Mat>(x0.g668.data() + (s * (nd - nfld) + d - nfld) * n2, n, n).transpose() * c;
          }
          std::vector<double> negf;
          const std::vector<double> ref = blocks(no, nv, x0.t[s], f, negf);
          near(std::vector<double>(sq.begin() + (s * nd + d) * n2, sq.begin() + (s * nd + d + 1) * n2), ref, 1e-10);
          if (pass == 3) {
            const long ov = long(no) * nv;
            near(std::vector<double>(txf.begin() + d * ov, txf.begin() + (d + 1) * ov), negf, 1e-10);
          }
        }
      }
    }
  }
}

// CISAXD alone: the AO products of both passes on the file it is given, G
// of the pass's densities, NBasis^2 words per degree, the beta set after
// NDOF matrices; the singlet count and the pass are checked.
TEST(CISAXD, AOProductsOfBothPasses) {
  for (const GrxCase& cs : GrxCases) {
    SCOPED_TRACE(cs.name);
    TestRwf rwf;
    GrxFix x0(cs);
    const int nd = GrxFix::nd;
    const long n2 = x0.n2;
    x0.puttx();
    const int nsing = cs.iu == 0 && cs.code == 0 ? nd : 0;
    for (int pass : {3, 4}) {
      SCOPED_TRACE("pass " + std::to_string(pass));
      x0.a.IGrad = pass;
      const int aop = igetrw(x0.ns * nd * n2, 0);
      testing::internal::CaptureStdout();
      CISAXD(x0.a, nsing, aop);
      const std::string out = testing::internal::GetCapturedStdout();
      EXPECT_NE(out.find(" CISAXD will form   5 AO SS matrices at one time.\n NMat=  5 NSing=" +
                         std::string(nsing == 5 ? "  5" : "  0") + ".\n"),
                std::string::npos)
          << out;
      const std::vector<double> got = get(aop, x0.ns * nd * n2);
      for (int s = 0; s < x0.ns; ++s)
        for (int d = 0; d < nd; ++d) {
          SCOPED_TRACE("spin " + std::to_string(s) + " degree " + std::to_string(d));
          const Mat g = x0.gao(pass, d, s);
          near(std::vector<double>(got.begin() + (s * nd + d) * n2, got.begin() + (s * nd + d + 1) * n2),
               std::vector<double>(g.data(), g.data() + n2), 1e-10);
        }
      freerw(aop);
    }
  }
  TestRwf rwf;
  GrxArgs a;
  a.NDOF = 4;
  for (auto [grad, iu, nsing, msg] : {std::tuple{2, 0, 0, "IGrad out of range in CISAXD."},
                                      std::tuple{3, 1, 4, "Illegal NSing in CISAXD."},
                                      std::tuple{3, 0, 3, "Illegal NSing in CISAXD."}}) {
    a.IGrad = grad, a.IUnres = iu;
    EXPECT_NE(errcapt([&] { CISAXD(a, nsing, 1); }).find(msg), std::string::npos) << msg;
  }
}

// A closed-shell state of no definite spin ends the link.
TEST(CISGrX, ClosedShellStateWithoutSpinEnds) {
  TestRwf rwf;
  GrxArgs a;
  a.Code = -1;
  std::vector<double> x(10);
  const std::string out = errcapt([&] { CISGrX(a, x.data(), 10); });
  EXPECT_NE(out.find(" The state does not have a specific multiplicity."), std::string::npos) << out;
}

}  // namespace
}  // namespace mrv
