#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "oneints.h"
#include "stvfix.h"
#include "testing/errcapt.h"
#include "util/ints/fockjk.h"
#include "util/rwf/bnpack.h"
#include "util/sparse/sparse.h"

namespace mrv {
namespace {

using namespace stvfix;
using Eigen::MatrixXd;

// The automatic choice of the ordering from the three fill counts: one
// that is strictly smallest wins, every tie keeps nested dissection.
TEST(ChoOrd, StrictlySmallestElseNestedDissection) {
  const struct {
    long n0, n1, n2;
    int4 want;
  } cases[] = {{5, 7, 9, 0}, {7, 5, 9, 1}, {9, 7, 5, 2}, {5, 5, 5, 2}, {5, 5, 9, 2},
               {5, 9, 5, 2}, {9, 5, 5, 2}, {6, 5, 5, 2}, {4, 5, 4, 2}, {8, 4, 6, 1}};
  for (const auto& c : cases) EXPECT_EQ(choord(c.n0, c.n1, c.n2), c.want) << c.n0 << " " << c.n1 << " " << c.n2;
}

// Twelve hydrogen atoms in a bent line, 2.4 bohr apart (6-31G**, 60
// functions): the overlap between atoms far apart falls below the sparse
// threshold.
const std::vector<Atom> HChain = [] {
  std::vector<Atom> a;
  for (int k = 0; k < 12; ++k) a.push_back({1, {2.4 * k, 0.3 * std::sin(0.7 * k), 0.2 * std::cos(1.3 * k)}});
  return a;
}();

MatrixXd full(const SpMat& M) {
  MatrixXd d = MatrixXd::Zero(M.N, M.N);
  for (int j = 0; j < M.N; ++j)
    for (long k = M.P[j]; k < M.P[j + 1]; ++k) {
      d(M.I[k], j) = M.X[k];
      if (M.Sym) d(j, M.I[k]) = M.X[k];
    }
  return d;
}
MatrixXd full(const std::vector<double>& P, int n) {
  MatrixXd d(n, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) d(i, j) = d(j, i) = P[i * (i + 1) / 2 + j];
  return d;
}

// The closed-shell SCF energy (without the nuclear repulsion) from the
// core Hamiltonian H, the overlap S and orthogonalising vectors X (X^T S X
// = 1): a test-only loop over the integral layer's J and K with DIIS over
// the last six Fock matrices.
double scfe(const MatrixXd& H, const MatrixXd& S, const MatrixXd& X, int NOcc, int PurD, int PurF) {
  const int n = static_cast<int>(H.rows());
  MatrixXd F = H;
  std::vector<MatrixXd> fs, es;
  double e = 0.0, eold = 1.0;
  std::vector<double> pp(n * (n + 1) / 2), jj(pp.size()), kk(pp.size());
  for (int it = 0; it < 100 && std::fabs(e - eold) > 1e-12; ++it) {
    Eigen::SelfAdjointEigenSolver<MatrixXd> es0(X.transpose() * F * X);
    const MatrixXd C = X * es0.eigenvectors().leftCols(NOcc);
    const MatrixXd P = 2.0 * C * C.transpose();
    for (int i = 0; i < n; ++i)
      for (int j = 0; j <= i; ++j) pp[i * (i + 1) / 2 + j] = P(i, j);
    fockjk(PurD, PurF, 1, pp.data(), 1e-14, jj.data(), kk.data());
    const MatrixXd Fn = H + full(jj, n) - 0.5 * full(kk, n);
    eold = e;
    e = 0.5 * (P.cwiseProduct(H + Fn)).sum();
    fs.push_back(Fn);
    es.push_back(X.transpose() * (Fn * P * S - S * P * Fn) * X);
    if (fs.size() > 6) fs.erase(fs.begin()), es.erase(es.begin());
    const int m = static_cast<int>(fs.size());
    MatrixXd B = MatrixXd::Constant(m + 1, m + 1, -1.0);
    B(m, m) = 0.0;
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < m; ++j) B(i, j) = es[i].cwiseProduct(es[j]).sum();
    Eigen::VectorXd r = Eigen::VectorXd::Zero(m + 1);
    r(m) = -1.0;
    const Eigen::VectorXd c = B.completeOrthogonalDecomposition().solve(r);
    F = MatrixXd::Zero(n, n);
    for (int i = 0; i < m; ++i) F += c(i) * fs[i];
  }
  return e;
}

// Sparse mode on either path: 514, 515 and 516 stay empty and the sparse
// storage holds S, T and H = T - V, equal to the dense matrices within the
// sparse threshold; U^T U = S and U U^-1 = I under every ordering; the
// automatic choice says which it took; an SCF on U^-1 gives the energy of
// one on the dense path's vectors.
TEST_F(Stv, SparseMode) {
  const double edense = [&] {
    molecule(HChain, "6-31G**");
    run();
    const int n = Mol.NBasis;
    const MatrixXd H = full(rec(IRwH, ntt(), 0), n), X = Eigen::Map<MatrixXd>(rec(IRwX).data(), n, Mol.NBsUse);
    return scfe(H, full(rec(IRwS), n), X, Mol.NAE, purd, purf);
  }();
  // The Rys path leaves out the pairs of shells more than sqrt(280) bohr
  // apart: their elements reach 7.7e-10 in H here (the diffuse hydrogen
  // functions), so its matrices differ from the dense ones by that much.
  struct Case {
    const char* name;
    int iop40, iop58;
    const char* said;
    double tol;
    bool scf;
  };
  const Case cases[] = {
      {"engine, automatic ordering", 0, 0, " Using ", 1e-12, true},
      {"Rys, automatic ordering", 1, 0, " Using ", 1e-9, true},
      {"engine, no ordering", 0, 3, nullptr, 1e-12, false},
      {"Rys, minimum degree, inversion mode 2", 1, 21, nullptr, 1e-9, false},
      {"engine, nested dissection", 0, 2, nullptr, 1e-12, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    molecule(HChain, "6-31G**");
    ASSERT_EQ(Mol.NBasis, 60);
    conddf(IRwX, 3);  // an earlier run's vectors
    IOp = IOpRec{};
    IOp(57) = 1;
    IOp(40) = c.iop40;
    IOp(58) = c.iop58;
    const std::string out = run();
    EXPECT_NE(out.find(" Sparse storage with ZThr= 1.00D-12 ZThr2= 1.00D-14\n"), std::string::npos) << out;
    EXPECT_EQ(out.find(" Using ") != std::string::npos, c.said != nullptr) << out;
    EXPECT_EQ(out.find("NBsUse="), std::string::npos) << out;
    for (int f : {IRwS, IRwH, IRwT, IRwX}) EXPECT_EQ(itqry(f), 0) << f;
    const SpMat s = spretr(IRwSpr + IRwS), t = spretr(IRwSpr + IRwT), h = spretr(IRwSpr + IRwH);
    const SpMat u = spretr(IRwSpr + IRwX), ui = spretr(IRwSpr + IRwXSp);
    EXPECT_LT(s.nnz(), ntt() * 3 / 4);
    const int n = Mol.NBasis;
    OneE m = onee(purd, purf);
    std::vector<double> hd(ntt());
    for (long k = 0; k < ntt(); ++k) hd[k] = m.T[k] - m.V[k];
    const MatrixXd S = full(s), U = full(u), UI = full(ui);
    EXPECT_LT((S - full(m.S, n)).cwiseAbs().maxCoeff(), c.tol);
    EXPECT_LT((full(t) - full(m.T, n)).cwiseAbs().maxCoeff(), c.tol);
    EXPECT_LT((full(h) - full(hd, n)).cwiseAbs().maxCoeff(), c.tol);
    EXPECT_LT((U.transpose() * U - S).cwiseAbs().maxCoeff(), 1e-12);
    EXPECT_LT((U * UI - MatrixXd::Identity(n, n)).cwiseAbs().maxCoeff(), 1e-12);
    if (c.scf) {
      EXPECT_NEAR(scfe(full(h), S, UI, Mol.NAE, purd, purf), edense, 1e-9);
    }
  }
}

// The Rys path in sparse mode computes a pair of shells R^2 = 280 bohr^2
// apart (12, 10, 6 bohr: exact in binary) and leaves out one a little
// farther: 3 items (two diagonal, one off) or 2.
TEST_F(Stv, SparseRysPairAtTheDistanceLimit) {
  for (double z : {6.0, 6.0001}) {
    molecule({{1, {0, 0, 0}}, {1, {12.0, 10.0, z}}}, "STO-3G");
    rdwrb(3, 0);
    std::vector<double> items(4 * 10), cq(2), cxyz(6);
    long n = 0;
    STVOld(false, 1, 2, 2, Mol.AtmChg, &Mol.C[0][0], nullptr, nullptr, nullptr, 0, IRwS, IRwH, IRwT, 7, 0, nullptr,
           cq.data(), cxyz.data(), true, 0.0, n, 10, items.data());
    EXPECT_EQ(n, z == 6.0 ? 3 : 2) << z;
    // Too little room for the list ends the link.
    const std::string out = errcapt([&] {
      STVOld(false, 1, 2, 2, Mol.AtmChg, &Mol.C[0][0], nullptr, nullptr, nullptr, 0, IRwS, IRwH, IRwT, 7, 0, nullptr,
             cq.data(), cxyz.data(), true, 0.0, n, 1, items.data());
    });
    EXPECT_NE(out.find("Out of memory in STVOld:"), std::string::npos) << out;
  }
}

// Point charges kept apart are refused in sparse mode; taken into H they
// are sparse like the nuclei.
TEST_F(Stv, SparseModeWithPointCharges) {
  std::vector<double> f(8, 0.0);
  bnpack(1, 7, &f[0]);
  f[1] = 3.0, f[2] = 1.0, f[3] = 0.5, f[4] = -0.7;
  for (int iop43 : {-1, 1}) {
    molecule(HChain, "6-31G**");
    xwrite(IRwChg, f.data(), 8);
    IOp = IOpRec{};
    IOp(57) = 1;
    IOp(43) = iop43;
    const std::string out = run(iop43 < 0);
    if (iop43 < 0) {
      EXPECT_NE(out.find("No sparse with separate point charges yet."), std::string::npos) << out;
      continue;
    }
    OneE m = onee(purd, purf, true, {-0.7}, {3.0, 1.0, 0.5});
    std::vector<double> hd(ntt());
    for (long k = 0; k < ntt(); ++k) hd[k] = m.T[k] - m.V[k];
    EXPECT_LT((full(spretr(IRwSpr + IRwH)) - full(hd, Mol.NBasis)).cwiseAbs().maxCoeff(), 1e-12);
  }
}

}  // namespace
}  // namespace mrv
