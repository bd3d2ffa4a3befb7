#include "util/scipcm/lineqs.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "testing/datadirs.h"
#include "testing/errcapt.h"
#include "testing/pcmsph.h"
#include "testing/testrwf.h"
#include "util/rwf/rwfile.h"
#include "util/print/fmtnum.h"
#include "util/scipcm/getrfa.h"

extern "C" void dgesv_(const int* n, const int* nrhs, double* a, const int* lda, int* ipiv, double* b,
                       const int* ldb, int* info);

namespace mrv {
namespace {

using Mat = Eigen::MatrixXd;
using Vec = Eigen::VectorXd;

class LinEqSTest : public DataDirs {
 protected:
  void SetUp() override {
    DataDirs::SetUp();
    init(302);
  }
  // The sphere of NAng points and the factors of its equations.
  void init(int NAng) {
    const double cen[3] = {0.2, -0.1, 0.4};
    s = pcmsph(NAng, 3.0, cen);
    n = s.NPts;
    // PFac: the dielectric and the conductor factors of the surface.
    const double pi = std::acos(-1.0), eps = 78.39;
    pfac.resize(2 * n);
    for (int i = 0; i < n; ++i) {
      pfac[i] = s.WSrf[i] / (s.DSelf[i] + 2 * pi * (eps + 1) / (eps - 1));
      pfac[n + i] = s.WSrf[i] / (s.DSelf[i] + 2 * pi);
    }
    // The second point set: every other point, with self-potential factors
    // Z of a Coulomb matrix and weights W near 1.
    m = n / 2;
    xr.assign(3 * n, 0.0);
    z.resize(n), w.resize(n), imap.resize(n);
    std::uniform_real_distribution<double> u(0.5, 1.5);
    for (int a = 0; a < m; ++a) {
      imap[a] = 2 * a + 1;
      for (int d = 0; d < 3; ++d) xr[d * n + a] = s.XSrf[d * n + 2 * a];
      z[a] = 3.8 / std::sqrt(2.0 * s.WSrf[2 * a]);
      w[a] = u(gen);
    }
  }
  double r(int a, int b, const double* x) const {
    double q = 0.0;
    for (int d = 0; d < 3; ++d) q += (x[d * n + a] - x[d * n + b]) * (x[d * n + a] - x[d * n + b]);
    return std::sqrt(q);
  }
  Mat dmat() const {
    Mat D = Mat::Zero(n, n);
    const double* x = s.XSrf.data();
    for (int a = 0; a < n; ++a)
      for (int b = 0; b < n; ++b) {
        if (a == b) continue;
        double dn = 0.0;
        for (int d = 0; d < 3; ++d) dn += s.NrmSrf[d * n + a] * (x[d * n + a] - x[d * n + b]);
        D(a, b) = dn / std::pow(r(a, b, x), 3);
      }
    return D;
  }
  Mat smat() const {
    Mat S(m, m);
    for (int a = 0; a < m; ++a)
      for (int b = 0; b < m; ++b) S(a, b) = a == b ? (w[a] - 1.0) * z[a] : w[b] / r(a, b, xr.data());
    return S;
  }
  Mat rnd(int r, int c) {
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Mat x(r, c);
    for (int j = 0; j < c; ++j)
      for (int i = 0; i < r; ++i) x(i, j) = u(gen);
    return x;
  }

  // Runs LinEqS on operation Iop in mode IMem for the right-hand sides B
  // of both subspaces (their start vectors as well) and returns the
  // solutions; NDone gets the trial vectors of each subspace.
  std::vector<Mat> solve(int Iop, int IMem, const std::vector<Mat>& B, int MaxInv, int MaxIt, wlen LenV,
                         int4* NDone, double Thr = 1e-12) {
    const int ld = Iop == 2 ? m : n;
    std::vector<double> a(std::max<wlen>(lenrfa(IMem, n), 1));
    if (Iop == 2)
      GetRFA(IMem, 2, n, m, xr.data(), s.NrmSrf.data(), z.data(), w.data(), a.data());
    if (Iop != 2 || IMem == 1) GetRFA(IMem, 1, n, n, s.XSrf.data(), s.NrmSrf.data(), z.data(), w.data(), a.data());
    std::vector<double> pf = pfac;
    if (Iop == 2)
      for (int i = 0; i < m; ++i) pf[i] = 1.0 / z[i];
    int4 ifb[2], ifx[2], ifs[2], ifv[2], ifp[2], ldim[2] = {ld, ld}, nrhs[2], nst[2], idiis[2];
    std::vector<ScrFile> f;
    f.reserve(10);
    for (int k = 0; k < 2; ++k) {
      nrhs[k] = nst[k] = static_cast<int4>(B[k].cols());
      f.emplace_back(B[k].size()), ifb[k] = f.back().num();
      f.emplace_back(B[k].size()), ifx[k] = f.back().num();
      f.emplace_back(B[k].size()), ifs[k] = f.back().num();
      f.emplace_back(0), ifv[k] = f.back().num();
      f.emplace_back(0), ifp[k] = f.back().num();
      fileio(1, -ifb[k], B[k].size(), const_cast<double*>(B[k].data()), 0);
      fileio(1, -ifs[k], B[k].size(), const_cast<double*>(B[k].data()), 0);
      NDone[k] = 0;
    }
    std::vector<double> v(LenV);
    const wlen before = nfiles();
    LinEqS(Iop, IMem, a.data(), n, Iop == 2 ? m : n, Iop == 2 ? xr.data() : s.XSrf.data(), s.NrmSrf.data(), z.data(), w.data(),
           pf.data(), imap.data(), 6, 0, ifb, ifx, ifs, ifv, ifp, 2, ldim, nrhs, nst, NDone, MaxInv, idiis, Thr,
           Thr, 1e-12, 1e-12, MaxIt, v.data(), LenV);
    EXPECT_EQ(nfiles(), before);  // nothing of the solver's own is left
    std::vector<Mat> x(2);
    for (int k = 0; k < 2; ++k) {
      x[k].resize(ld, B[k].cols());
      fileio(2, -ifx[k], x[k].size(), x[k].data(), 0);
    }
    return x;
  }
  // The dense solutions of the same equations.
  std::vector<Mat> dense(int Iop, int IMem, const std::vector<Mat>& B) const {
    const Mat D = dmat();
    std::vector<Mat> x(2);
    for (int k = 0; k < 2; ++k) {
      Mat T;
      int col = 0;
      switch (Iop) {
        case 0:
          T = k == 0 ? D : Mat(D.transpose());
          break;
        case 1:
          T = D, col = k;
          break;
        case 2:
          T = k == 0 ? smat() : Mat(smat().transpose());
          break;
        default:
          T = D.transpose(), col = k;
      }
      const int ld = static_cast<int>(T.rows());
      Vec p(ld);
      for (int i = 0; i < ld; ++i) p(i) = Iop == 2 ? 1.0 / z[i] : pfac[col * n + i];
      // LAPACK's dense solve.
      Mat a = Mat::Identity(ld, ld) + p.asDiagonal() * T;
      x[k] = B[k];
      std::vector<int> piv(ld);
      int nrhs = static_cast<int>(x[k].cols()), info = 0, nn = ld;
      dgesv_(&nn, &nrhs, a.data(), &nn, piv.data(), x[k].data(), &nn, &info);
      EXPECT_EQ(info, 0);
    }
    (void)IMem;
    return x;
  }

  std::mt19937 gen{5};
  TestRwf rwf;
  SciSrf s;
  int n = 0, m = 0;
  std::vector<double> pfac, xr, z, w;
  std::vector<int4> imap;
};

// A 302-point sphere: every operation in every memory mode gives the
// dense LAPACK solution of its equations to 1e-10.  The reduced problems
// go to DIIS above order 1 as in the charge solution, and once to the
// direct inversion at every order (with the refinement in memory and,
// in a work array too short for that, with the matrix read back).
TEST_F(LinEqSTest, EveryOperationAndMemoryModeGivesTheDenseSolution) {
  for (int iop = 0; iop <= 3; ++iop) {
    const int ld = iop == 2 ? m : n, nr = iop == 1 || iop == 3 ? 2 : 1;
    const std::vector<Mat> b = {rnd(ld, nr), rnd(ld, nr)};
    const std::vector<Mat> ref = dense(iop, 0, b);
    for (int imem = 0; imem <= 3; ++imem) {
      SCOPED_TRACE("Iop " + std::to_string(iop) + " IMem " + std::to_string(imem));
      int4 ndone[2];
      const std::vector<Mat> x = solve(iop, imem, b, 1, n, 400000, ndone);
      for (int k = 0; k < 2; ++k) EXPECT_LT((x[k] - ref[k]).cwiseAbs().maxCoeff(), 1e-10) << k;
      EXPECT_GT(ndone[0], 0);
    }
  }
  const std::vector<Mat> b = {rnd(n, 2), rnd(n, 2)};
  const std::vector<Mat> ref = dense(1, 0, b);
  for (wlen lenv : {400000, 15000}) {
    SCOPED_TRACE(lenv);
    int4 ndone[2];
    const std::vector<Mat> x = solve(1, 0, b, 0, n, lenv, ndone);
    for (int k = 0; k < 2; ++k) EXPECT_LT((x[k] - ref[k]).cwiseAbs().maxCoeff(), 1e-10) << k;
  }
}

// With more points than a block of partners (512) and an odd count of
// rows below the first, the products made as the couplings are made (modes
// 0 and 1: rows two at a time, then the last alone) give the dense
// solution as the stored matrix does.
TEST_F(LinEqSTest, ManyPointsInBlocksOfPartners) {
  init(770);
  ASSERT_GT(n, 513);
  const std::vector<Mat> b = {rnd(n, 1), rnd(n, 1)};
  const std::vector<Mat> ref = dense(0, 0, b);
  for (int imem : {0, 1, 2}) {
    SCOPED_TRACE("IMem " + std::to_string(imem));
    int4 ndone[2];
    const std::vector<Mat> x = solve(0, imem, b, 1, n, 2000000, ndone);
    for (int k = 0; k < 2; ++k) EXPECT_LT((x[k] - ref[k]).cwiseAbs().maxCoeff(), 1e-10) << k;
  }
}

// The edges of the passes: right-hand sides of zero give zero without a
// trial vector; no vector length at all returns at once; too few passes
// or subspaces out of range end the link.
TEST_F(LinEqSTest, EdgesOfTheIteration) {
  int4 ndone[2];
  const std::vector<Mat> b = {rnd(n, 1), Mat::Zero(n, 1)};
  const std::vector<Mat> x = solve(0, 1, b, 1, n, 400000, ndone);
  EXPECT_EQ(x[1].cwiseAbs().maxCoeff(), 0.0);
  EXPECT_EQ(ndone[1], 0);
  EXPECT_NE(errcapt([&] { solve(0, 1, b, 1, 2, 400000, ndone); }).find("Failed to converge in LinEqS"),
            std::string::npos);
  // With two passes enough (a loose criterion), MaxIt 2 is no failure.
  solve(0, 1, b, 1, 2, 400000, ndone, 1e-2);
  int4 zero[11] = {}, one[11] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, f[11] = {};
  double v[100];
  const double* nul = nullptr;
  EXPECT_NE(errcapt([&] {
              LinEqS(0, 0, nul, 1, 1, nul, nul, nul, nul, nul, nullptr, 6, 0, f, f, f, f, f, 11, zero, one, one, zero,
                     1, f, 1e-9, 1e-8, 1e-12, 1e-12, 10, v, 100);
            }).find("Too many subspaces for LinEqS."),
            std::string::npos);
  LinEqS(0, 0, nul, 1, 1, nul, nul, nul, nul, nul, nullptr, 6, 0, f, f, f, f, f, 2, zero, one, one, zero, 1, f, 1e-9,
         1e-8, 1e-12, 1e-12, 10, v, 100);
  EXPECT_NE(errcapt([&] {
              LinEqS(0, 0, nul, 1, 1, nul, nul, nul, nul, nul, nullptr, 6, 0, f, f, f, f, f, 2, one, one, one, zero, 1,
                     f, 1e-9, 1e-8, 1e-12, 1e-12, 10, v, 2);
            }).find("Out of memory in LinEqS"),
            std::string::npos);
}

// The reduced problem of a singular matrix: K v1 = v1 makes 1 - R
// singular; the direct inversion drops v1 (from the vectors, the products
// and the norms) and solves with v2 alone; with v1 alone nothing is left.
// Its scratch files go on both paths.
TEST_F(LinEqSTest, SingularReducedMatrixDropsAVector) {
  const int l = 4;
  Mat v(l, 2), kv(l, 2);
  v << 2, 0, 0, 1, 0, 1, 0, 0;  // orthogonal, lengths 2 and sqrt(2)
  kv.col(0) = v.col(0);
  kv.col(1) = 0.5 * v.col(1);
  const Vec b = v.col(0) + v.col(1);
  ScrFile fb(l), fx(l), fr(l), fv(2 * l), fp(2 * l);
  auto put = [](const ScrFile& f, const Mat& x) { fileio(1, -f.num(), x.size(), const_cast<double*>(x.data()), 0); };
  put(fb, b), put(fv, v), put(fp, kv);
  std::vector<double> nrm = {2.0, std::sqrt(2.0)}, work(200);
  int4 nd = 2, idiis = 0;
  const wlen before = nfiles();
  inveqs(6, 0, fb.num(), fx.num(), fr.num(), fv.num(), fp.num(), l, 1, nd, 0, 1e-12, 1e-12, idiis, nrm.data(),
         work.data(), work.size());
  EXPECT_EQ(nfiles(), before);
  ASSERT_EQ(nd, 1);
  EXPECT_EQ(nrm[0], std::sqrt(2.0));
  Vec x(l), v1(l);
  fileio(2, -fx.num(), l, x.data(), 0);
  fileio(2, -fv.num(), l, v1.data(), 0);
  EXPECT_EQ(v1, v.col(1));
  EXPECT_LT((x - 2.0 * v.col(1)).cwiseAbs().maxCoeff(), 1e-14);
  nd = 1;
  nrm = {2.0};
  put(fv, v), put(fp, kv);
  EXPECT_NE(errcapt([&] {
              inveqs(6, 0, fb.num(), fx.num(), fr.num(), fv.num(), fp.num(), l, 1, nd, 0, 1e-12, 1e-12, idiis,
                     nrm.data(), work.data(), work.size());
            }).find("NDone reduced to 0 in LinEqS."),
            std::string::npos);
  EXPECT_EQ(nfiles(), before);
}

// The product routine's checks, and the small kernels beside it.
TEST_F(LinEqSTest, ProductRoutineChecks) {
  int4 f2[2] = {0, 0}, ld[2] = {n, n}, nd[2] = {0, 0}, nn[2] = {1, 0};
  bool act[2] = {false, false}, on[2] = {true, false};
  double v[4];
  const double* x = s.XSrf.data();
  // Nothing active: nothing read or checked.
  DoRFA(6, 0, 0, 2, n, n, x, x, x, x, x, nullptr, f2, f2, ld, act, nd, nn, nullptr, v, 0);
  EXPECT_NE(errcapt([&] { DoRFA(6, 0, 0, 3, n, n, x, x, x, x, x, nullptr, f2, f2, ld, on, nd, nn, nullptr, v, 4); })
                .find("Wrong number of subspaces in DoRFA"),
            std::string::npos);
  EXPECT_NE(errcapt([&] { DoRFA(6, 0, 0, 2, n, n, x, x, x, x, x, nullptr, f2, f2, ld, on, nd, nn, nullptr, v, 4); })
                .find("Out of memory type 1 in DoRFA"),
            std::string::npos);
  ScrFile fv(n), fp(n);
  int4 ifv[2] = {fv.num(), 0}, ifp[2] = {fp.num(), 0};
  std::vector<double> big(3 * n);
  EXPECT_NE(errcapt([&] {
              DoRFA(6, 0, 0, 2, n, n, x, x, x, x, x, nullptr, ifv, ifp, ld, on, nd, nn, nullptr, big.data(), n + 5);
            }).find("Out of memory type 2 in DoRFA"),
            std::string::npos);
  for (auto [iop, imem, msg] : {std::tuple{7, 0, "Invalid Iop in DoRFA"}, std::tuple{1, 5, "Invalid Imem"}}) {
    const std::string out = errcapt([&, iop = iop, imem = imem] {
      DoRFA(6, iop, imem, 2, n, n, x, x, x, x, x, nullptr, ifv, ifp, ld, on, nd, nn, nullptr, big.data(), big.size());
    });
    EXPECT_NE(out.find(" Offending Iop = " + fmtI(iop, 5) + "  IMem = " + fmtI(imem, 5)), std::string::npos) << out;
    EXPECT_NE(out.find(msg), std::string::npos) << out;
  }
  EXPECT_NE(errcapt([&] { GetRFA(4, 1, n, n, x, x, x, x, big.data()); }).find("Invalid IMem in GetRFA"),
            std::string::npos);
  EXPECT_TRUE(LogArr(1, 0, act));
  EXPECT_FALSE(LogArr(2, 0, on));
  EXPECT_FALSE(LogArr(1, 2, on));
  EXPECT_TRUE(LogArr(2, 2, on));
  EXPECT_NE(errcapt([&] { LogArr(3, 2, on); }).find("Invalid Iop for LogArr"), std::string::npos);
  const double g[6] = {9, 3.0, 9, 0.0, 9, 4.0};
  double ux, uy, uz, ri;
  UnitVc(2, 1, 1, g, &ux, &uy, &uz, &ri);
  EXPECT_DOUBLE_EQ(ri, 0.2);
  EXPECT_DOUBLE_EQ(ux, 0.6);
  EXPECT_DOUBLE_EQ(uy, 0.0);
  EXPECT_DOUBLE_EQ(uz, 0.8);
}

}  // namespace
}  // namespace mrv
