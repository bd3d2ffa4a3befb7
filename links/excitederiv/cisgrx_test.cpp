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


TEST(CISGrX, FirstOrderBlocksOfBothPasses) {
  int pd = 0, pf = 0;
  const int n = jkcase::water(pd, pf);
  std::vector<double> eri(long(n) * n * n * n);
  interi(pd, pf, eri.data());
  const Mat c0 = intfix::coreorb(pd, pf, n, intfix::H2O).C;
  const long n2 = long(n) * n;
  const int nd = 5, nfld = 3;
  struct Case {
    const char* name;
    int iu, code, nbe;
  };
  for (const Case& cs : {Case{"closed-shell singlet", 0, 0, 5}, Case{"closed-shell triplet", 0, 2, 5},
                         Case{"open shell", 1, 0, 4}}) {
    SCOPED_TRACE(cs.name);
    TestRwf rwf;
    const int ns = cs.iu + 1;
    const int no[2] = {5, cs.nbe}, nv[2] = {n - 5, n - cs.nbe};
    Mat c[2] = {c0, c0};
    const double cr = std::cos(0.3), sr = std::sin(0.3);
    c[1].col(2) = cr * c0.col(2) + sr * c0.col(7);
    c[1].col(7) = -sr * c0.col(2) + cr * c0.col(7);
    xwrite(IRwCA, c[0].data(), n2);
    xwrite(IRwCB, c[1].data(), n2);
    const std::vector<double> u = rnd(ns * nd * n2, 1), g667 = rnd(ns * n2, 2), g668 = rnd(ns * (nd - nfld) * n2, 3);
    xwrite(IRwUx, u.data(), long(u.size()));
    xwrite(IRwCAO, g667.data(), long(g667.size()));
    xwrite(IRwGTx, g668.data(), long(g668.size()));
    Mat t[2], tx[2][nd];
    for (int s = 0; s < 2; ++s) {
      t[s] = rmat(nv[s], no[s], 4 + s);
      xwrite(s == 0 ? IRwCISA : IRwCISB, t[s].data(), t[s].size());
    }
    GrxArgs a;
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
    // G of AO densities of both spins as loops: a closed-shell singlet 2J - K,
    // a triplet -K, an open shell J[a + b] - K[s].
    auto gmat = [&](const Mat& Pa, const Mat& Pb, int S) {
      const intfix::JKRef ja = intfix::jkref(eri, Pa), jb = intfix::jkref(eri, Pb);
      if (cs.iu == 1) return Mat(ja.J + jb.J - (S == 0 ? ja.K : jb.K));
      return cs.code == 2 ? Mat(-ja.K) : Mat(2.0 * ja.J - ja.K);
    };
    auto xm = [&](const Mat& V, int S) {
      Mat x = Mat::Zero(n, n);
      x.block(no[S], 0, nv[S], no[S]) = V;
      return x;
    };
    std::vector<double> x(100000);
    for (int pass : {3, 4}) {
      SCOPED_TRACE("pass " + std::to_string(pass));
      a.IGrad = pass;
      if (pass == 4)
        for (int s = 0; s < ns; ++s) {
          std::vector<double> all;
          for (int d = 0; d < nd; ++d) {
            tx[s][d] = rmat(nv[s], no[s], 40 + 10 * s + d);
            all.insert(all.end(), tx[s][d].data(), tx[s][d].data() + tx[s][d].size());
          }
          put(s == 0 ? a.TxA : a.TxB, all);
        }
      testing::internal::CaptureStdout();
      const int4 nsing = CISGrX(a, x.data(), long(x.size()));
      const std::string out = testing::internal::GetCapturedStdout();
      EXPECT_EQ(nsing, cs.iu == 0 && cs.code == 0 ? nd : 0);
      EXPECT_NE(out.find(cs.code == 2 ? " The selected state is a triplet" : " The selected state is a singlet"),
                std::string::npos)
          << out;
      const std::vector<double> sq = get(a.SqF, ns * nd * n2);
      for (int s = 0; s < ns; ++s) {
        const std::vector<double> txf = get(s == 0 ? a.TxA : a.TxB, nd * long(no[s]) * nv[s]);
        const Mat f0 = a.GScale * c[s].transpose() * Eigen::Map<const Mat>(g667.data() + s * n2, n, n).transpose() * c[s];
        for (int d = 0; d < nd; ++d) {
          SCOPED_TRACE("spin " + std::to_string(s) + " degree " + std::to_string(d));
          Mat f;
          Mat pd2[2];
          for (int q = 0; q < 2; ++q) {
            const int sq2 = cs.iu == 1 ? q : 0;
            const Mat um = Eigen::Map<const Mat>(u.data() + (sq2 * nd + d) * n2, n, n);
            const Mat xs = pass == 3 ? Mat(um * xm(t[sq2], sq2) + xm(t[sq2], sq2) * um.transpose())
                                     : xm(tx[sq2][d], sq2);
            pd2[q] = c[sq2] * xs * c[sq2].transpose();
          }
          const Mat g = gmat(pd2[0], pd2[1], s);
          if (pass == 3) {
            const Mat um = Eigen::Map<const Mat>(u.data() + (s * nd + d) * n2, n, n);
            f = c[s].transpose() * g * c[s] + um.transpose() * f0 + f0 * um;
            if (d >= nfld)
              f += a.GScale * c[s].transpose() *
                   Eigen::Map<const Mat>(g668.data() + (s * (nd - nfld) + d - nfld) * n2, n, n).transpose() * c[s];
          } else {
            f = c[s].transpose() * g * c[s];
          }
          std::vector<double> negf;
          const std::vector<double> ref = blocks(no[s], nv[s], t[s], f, negf);
          near(std::vector<double>(sq.begin() + (s * nd + d) * n2, sq.begin() + (s * nd + d + 1) * n2), ref, 1e-10);
          if (pass == 3) {
            const long ov = long(no[s]) * nv[s];
            near(std::vector<double>(txf.begin() + d * ov, txf.begin() + (d + 1) * ov), negf, 1e-10);
          }
        }
      }
    }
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
