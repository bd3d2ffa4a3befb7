// The coupled-perturbed solver on water 6-31G* (Cartesian d): the static
// polarizability of RHF against Psi4 1.3.2, the coupling matrices against
// NWChem's CIS and TDHF excitation energies, the equations of an excited
// state (singular along the state) solved to their residual, and the
// iteration cap.
#include "util/scf/cphf.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "testing/intfix.h"
#include "testing/testrwf.h"
#include "util/ints/intst.h"
#include "util/scf/scffix.h"

namespace mrv {
namespace {

using namespace intfix;

struct Water {
  int purd = 1, purf = 1, n = 0, no = 5, nv = 0;
  scffix::Scf scf;
};
// Water at the geometry G (bohr) in 6-31G* with its RHF orbitals.
Water water(const Mol3& G) {
  Water w;
  w.n = basis(G, "6-31G*", 1, w.purd, w.purf);
  w.nv = w.n - w.no;
  w.scf = scffix::uscf(w.purd, w.purf, w.n, w.no, w.no);
  return w;
}

CpReq req(const Water& w, CpKind Kind, int ISpin) { return scffix::cpreq(w.scf, Kind, ISpin); }
using scffix::whole;

// The dipole integrals x, y, z taken to occupied-virtual blocks (virtual
// index fastest): the right-hand sides of the field perturbations.
std::vector<double> dipov(const Water& w) {
  const long ntt = static_cast<long>(w.n) * (w.n + 1) / 2;
  std::vector<double> d(3 * ntt), r;
  intdip(w.purd, w.purf, d.data());
  for (int x = 0; x < 3; ++x) {
    const Eigen::MatrixXd X = unpack(std::vector<double>(d.begin() + x * ntt, d.begin() + (x + 1) * ntt), w.n);
    const Eigen::MatrixXd b = w.scf.CA.rightCols(w.nv).transpose() * X * w.scf.CA.leftCols(w.no);
    r.insert(r.end(), b.data(), b.data() + b.size());
  }
  return r;
}

// Water 6-31G*, RHF (the geometry of intfix::H2O): the static dipole
// polarizability alpha_xy = 4 r_x . U_y with (A + B) U_y = r_y against
// Psi4 1.3.2 (properties('scf', properties=['dipole_polarizabilities']),
// basis 6-31G*, puream false, scf_type pk, e_convergence 1e-12,
// d_convergence 1e-11, solver_convergence 1e-10, units bohr, no_com,
// no_reorient, symmetry c1); the same numbers from the unrestricted form of
// the equations with equal alpha and beta orbitals.
TEST(Cphf, WaterPolarizabilityAgainstPsi4) {
  TestRwf rwf;
  const Water w = water(H2O);
  EXPECT_NEAR(w.scf.E, -76.01049630423444, 1e-9);
  const std::vector<double> r = dipov(w);
  const long ov = static_cast<long>(w.no) * w.nv;
  const double psi4[3] = {2.7692568016269514, 6.876634485610495, 4.957730193476923};
  for (int ispin : {0, 1}) {
    SCOPED_TRACE(ispin == 0 ? "closed shell" : "unrestricted");
    CpReq q = req(w, CpKind::ApB, ispin);
    const long len = cplen(q);
    std::vector<double> rhs(3 * len), u(3 * len);
    for (int x = 0; x < 3; ++x)
      for (int s = 0; s <= ispin; ++s)
        std::copy(r.begin() + x * ov, r.begin() + (x + 1) * ov, rhs.begin() + x * len + s * ov);
    q.NRhs = 3;
    q.R = rhs.data();
    q.U = u.data();
    q.Conv = 1.0e-10;
    const CpRes res = cphf(q);
    ASSERT_TRUE(res.Conv);
    EXPECT_LE(res.Resid, 1.0e-10);
    const double f = ispin == 0 ? 4.0 : 2.0;
    for (int x = 0; x < 3; ++x)
      for (int y = 0; y < 3; ++y) {
        double a = 0.0;
        for (long e = 0; e < len; ++e) a += f * rhs[x * len + e] * u[y * len + e];
        EXPECT_NEAR(a, x == y ? psi4[x] : 0.0, 1e-7) << x << " " << y;
      }
  }
}

// The coupling matrices of water 6-31G* at the geometry of the link-914
// tests (tests/jobs/excite/ciswat.com): A of the singlets and of the triplets
// gives NWChem 7.0.2's CIS excitation energies, (A - B)(A + B) the square
// of its TDHF ones (tests/jobs/excite/excite_test.cpp); each matrix is symmetric
// and the unrestricted A is the closed-shell one on both spins.
TEST(Cphf, CouplingMatricesGiveNWChemExcitationEnergies) {
  TestRwf rwf;
  const Water w =
      water({"H2O", {8, 1, 1}, {{0, 0, 0.222593}, {0, 1.427624, -0.890370}, {0, -1.427624, -0.890370}}, 5, 5});
  EXPECT_NEAR(w.scf.E, -76.010481078, 1e-8);
  const Eigen::MatrixXd as = whole(req(w, CpKind::A, 0)), at = whole(req(w, CpKind::A, -1));
  const Eigen::MatrixXd apb = whole(req(w, CpKind::ApB, 0)), amb = whole(req(w, CpKind::AmB, 0));
  for (const Eigen::MatrixXd* m : {&as, &at, &apb, &amb}) EXPECT_LT((*m - m->transpose()).cwiseAbs().maxCoeff(), 1e-10);
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> es(as), et(at);
  const double sing[5] = {0.352497127, 0.420784676, 0.455804373, 0.526789355, 0.572807499};
  const double trip[5] = {0.316991038, 0.394615391, 0.397189183, 0.455518654, 0.518845126};
  for (int k = 0; k < 5; ++k) {
    EXPECT_NEAR(es.eigenvalues()(k), sing[k], 1e-8) << k;
    EXPECT_NEAR(et.eigenvalues()(k), trip[k], 1e-7) << k;
  }
  Eigen::EigenSolver<Eigen::MatrixXd> ed(amb * apb);
  std::vector<double> w2;
  for (int k = 0; k < ed.eigenvalues().size(); ++k) w2.push_back(std::sqrt(ed.eigenvalues()(k).real()));
  std::sort(w2.begin(), w2.end());
  const double tdhf[5] = {0.349903302, 0.417963142, 0.452743098, 0.522418134, 0.570873070};
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(w2[k], tdhf[k], 1e-7) << k;
  const Eigen::MatrixXd au = whole(req(w, CpKind::A, 1));
  const long ov = as.rows();
  EXPECT_LT((au.topLeftCorner(ov, ov) - au.bottomRightCorner(ov, ov)).cwiseAbs().maxCoeff(), 1e-12);
  // Singlets: A_aa + A_ab; triplets: A_aa - A_ab.
  EXPECT_LT((au.topLeftCorner(ov, ov) + au.topRightCorner(ov, ov) - as).cwiseAbs().maxCoeff(), 1e-12);
  EXPECT_LT((au.topLeftCorner(ov, ov) - au.topRightCorner(ov, ov) - at).cwiseAbs().maxCoeff(), 1e-12);
}

// The equations of an excited state: (A - w) X = R with A singular along
// the state T (w its energy), solved in the complement of T for the three
// dipole right-hand sides, closed shell and unrestricted: every residual
// below 1e-8 when the products are formed afresh, X orthogonal to T, and
// the closed-shell solutions on both spins of the unrestricted ones.
TEST(Cphf, ExcitedStateEquationsSolvedInTheComplementOfTheState) {
  TestRwf rwf;
  const Water w = water(H2O);
  const std::vector<double> r = dipov(w);
  const long ov = static_cast<long>(w.no) * w.nv;
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> es(whole(req(w, CpKind::A, 0)));
  const double om = es.eigenvalues()(0);
  const Eigen::VectorXd t = es.eigenvectors().col(0);
  std::vector<double> closed;
  for (int ispin : {0, 1}) {
    SCOPED_TRACE(ispin == 0 ? "closed shell" : "unrestricted");
    CpReq q = req(w, CpKind::A, ispin);
    const long len = cplen(q);
    std::vector<double> rhs(3 * len), u(3 * len), tt(len);
    for (int s = 0; s <= ispin; ++s) std::copy(t.data(), t.data() + ov, tt.begin() + s * ov);
    for (int x = 0; x < 3; ++x)
      for (int s = 0; s <= ispin; ++s)
        std::copy(r.begin() + x * ov, r.begin() + (x + 1) * ov, rhs.begin() + x * len + s * ov);
    q.Shift = om;
    q.NRhs = 3;
    q.R = rhs.data();
    q.U = u.data();
    q.NProj = 1;
    q.Proj = tt.data();
    const CpRes res = cphf(q);
    ASSERT_TRUE(res.Conv);
    std::vector<double> mu(3 * len);
    cpprod(q, 3, u.data(), mu.data());
    const double tn = std::sqrt(std::inner_product(tt.begin(), tt.end(), tt.begin(), 0.0));
    for (int x = 0; x < 3; ++x) {
      const double* rx = rhs.data() + x * len;
      const double* ux = u.data() + x * len;
      double rt = 0.0, ut = 0.0;
      for (long e = 0; e < len; ++e) rt += rx[e] * tt[e] / tn, ut += ux[e] * tt[e] / tn;
      EXPECT_LT(std::abs(ut), 1e-12) << x;
      double big = 0.0;
      for (long e = 0; e < len; ++e) big = std::max(big, std::abs(rx[e] - rt * tt[e] / tn - mu[x * len + e]));
      EXPECT_LT(big, 1e-8) << x;
    }
    if (ispin == 0)
      closed = u;
    else
      for (int x = 0; x < 3; ++x)
        for (int s = 0; s < 2; ++s)
          for (long e = 0; e < ov; ++e) EXPECT_NEAR(u[x * len + s * ov + e], closed[x * ov + e], 1e-8);
  }
}

// The cap: one iteration cannot converge the polarizability equations;
// the solver says so and hands back what it has.
TEST(Cphf, IterationCapGivesAMessage) {
  TestRwf rwf;
  const Water w = water(H2O);
  std::vector<double> rhs = dipov(w), u(rhs.size());
  CpReq q = req(w, CpKind::ApB, 0);
  q.NRhs = 3;
  q.R = rhs.data();
  q.U = u.data();
  q.MaxIt = 1;
  testing::internal::CaptureStdout();
  const CpRes res = cphf(q);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(res.Conv);
  EXPECT_EQ(res.NIt, 1);
  EXPECT_GT(res.Resid, 1e-8);
  EXPECT_NE(out.find(" CPHF: no convergence after 1 iterations; largest residual"), std::string::npos) << out;
}

}  // namespace
}  // namespace mrv
