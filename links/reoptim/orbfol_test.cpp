#include "orbfol.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <vector>

#include "testing/intfix.h"
#include "util/ints/interi.h"

namespace mrv {
namespace {

using Mat = Eigen::MatrixXd;

// Column R of U followed by the eigenvector columns: a column taken is not
// taken again, a poor overlap halves Tau (retry) up to try 20 and is
// accepted after it, the map a permutation.
TEST(OrbFol, Matching) {
  const real8 r = std::sqrt(0.5);
  // U = 1 (3 x 3); V: column 0 = (r, r, 0), column 1 = (r, -r, 0), column 2 = (0, 0, -1).
  const std::vector<real8> u = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const std::vector<real8> v0 = {r, r, 0, r, -r, 0, 0, 0, -1};
  int4 map[3] = {-1, -1, -1};
  real8 sgn[3] = {};
  // Overlaps of 0.5: below 0.75.
  std::vector<real8> v = v0;
  real8 tau = 0.4, amin = 1.0e16;
  EXPECT_TRUE(orbfol2(3, u.data(), v.data(), map, sgn, 20, tau, amin));
  EXPECT_DOUBLE_EQ(tau, 0.2);
  EXPECT_NEAR(amin, 0.5, 1e-15);
  // Try 21: taken as it stands, every column once.
  v = v0, tau = 0.4, amin = 1.0e16;
  EXPECT_FALSE(orbfol2(3, u.data(), v.data(), map, sgn, 21, tau, amin));
  EXPECT_DOUBLE_EQ(tau, 0.4);
  EXPECT_EQ(map[0], 0);
  EXPECT_EQ(map[1], 1);
  EXPECT_EQ(map[2], 2);
  // Clear matches, one with a sign: column 2 of U takes column 2 of V
  // with sign -1.
  const std::vector<real8> v2 = {0, 1, 0, 1, 0, 0, 0, 0, -1};
  v = v2, tau = 0.4, amin = 1.0e16;
  EXPECT_FALSE(orbfol2(3, u.data(), v.data(), map, sgn, 1, tau, amin));
  EXPECT_EQ(map[0], 1);
  EXPECT_EQ(map[1], 0);
  EXPECT_EQ(map[2], 2);
  EXPECT_EQ(sgn[2], -1.0);
  EXPECT_DOUBLE_EQ(amin, 1.0);
}

// The Hartree-Fock energy of orbitals from the full integral tensor:
// sum_s tr(P_s h) + 1/2 sum (mu nu|la si) [Pt(mu,nu) Pt(la,si) - sum_s P_s(mu,la) P_s(nu,si)].
double refener(const std::vector<double>& Eri, const Mat& H, const std::vector<Mat>& P) {
  const long n = H.rows();
  Mat pt = Mat::Zero(n, n);
  for (const Mat& p : P) pt += p;
  double e = (pt.cwiseProduct(H)).sum();
  for (long i = 0; i < n; ++i)
    for (long j = 0; j < n; ++j)
      for (long k = 0; k < n; ++k)
        for (long l = 0; l < n; ++l) {
          const double g = Eri[((i * n + j) * n + k) * n + l];
          double x = pt(i, j) * pt(k, l);
          for (const Mat& p : P) x -= p(i, k) * p(j, l);
          e += 0.5 * g * x;
        }
  return e;
}

// Rotated orbitals of water (one spin space, closed shell) and of the NH2
// doublet (two) in STO-3G, from the core-Hamiltonian orbitals along a
// made-up instability vector: at lambda = 0 the starting orbitals come back
// bit for bit; at every lambda the orbitals stay orthonormal in the
// overlap metric and the point energy equals the energy of the same
// orbitals from the full integral tensor.
TEST(OrbFol, PointEnergyAgainstTheFullIntegrals) {
  struct Case {
    const intfix::Mol3* mol;
    int ksm;
  };
  for (const Case& c : {Case{&intfix::H2O, 1}, Case{&intfix::NH2, 2}}) {
    SCOPED_TRACE(c.mol->name);
    int purd = 0, purf = 0;
    const int n = intfix::basis(*c.mol, "STO-3G", -1, purd, purf);
    const intfix::OneE m = intfix::onee(purd, purf, n, *c.mol);
    std::vector<double> h(m.T.size());
    for (std::size_t k = 0; k < h.size(); ++k) h[k] = m.T[k] + m.V[k];
    const Mat hm = intfix::unpack(h, n), sm = intfix::unpack(m.S, n);
    std::vector<double> eri(long(n) * n * n * n);
    interi(purd, purf, eri.data());
    const intfix::CoreOrb o = intfix::coreorb(purd, purf, n, *c.mol);

    Rotor r;
    r.N = n;
    r.KSM = c.ksm;
    r.NOcc[0] = c.mol->nae;
    r.NOcc[1] = c.mol->nbe;
    std::vector<double> eps(o.e.data(), o.e.data() + n);
    for (int s = 0; s < c.ksm; ++s) {
      // Frozen core 1: the active occupied orbitals from 2 on.
      const int nfc = 1, noc = r.NOcc[s] - nfc, nvi = n - r.NOcc[s];
      std::vector<double> vec(long(noc) * nvi);
      double nrm = 0.0;
      for (std::size_t k = 0; k < vec.size(); ++k) {
        vec[k] = (s == 0 ? 1.0 : -1.0) * std::sin(1.0 + 0.7 * k);
        nrm += vec[k] * vec[k];
      }
      for (double& v : vec) v /= std::sqrt(nrm);
      r.J[s] = jmat(n, r.NOcc[s], nfc, noc, nvi, eps.data(), vec.data());
      r.C0[s].assign(o.C.data(), o.C.data() + long(n) * n);
      // Element (a, i) of the vector at row NOcc + a, column NFC + i.
      const long rr = r.NOcc[s] + 1, cc = nfc + 0;
      EXPECT_DOUBLE_EQ(r.J[s][rr * (rr + 1) / 2 + cc], (eps[rr] - eps[cc]) * vec[1]);
    }
    orbfol1(r);
    for (const double lambda : {0.0, 0.2, -0.15}) {
      SCOPED_TRACE(lambda);
      real8 tau = 0.25, amin = 1.0e16;
      ASSERT_FALSE(rotate(r, lambda, 1, tau, amin));
      std::vector<std::vector<real8>> cf(c.ksm, std::vector<real8>(long(n) * n));
      std::vector<Mat> p;
      for (int s = 0; s < c.ksm; ++s) {
        orbfol3(r, s, cf[s].data());
        const Mat cm = Eigen::Map<const Mat>(cf[s].data(), n, n);
        if (lambda == 0.0) {
          EXPECT_EQ(cf[s], r.C0[s]);
        } else {
          EXPECT_GT((cm - o.C).cwiseAbs().maxCoeff(), 1e-3);
        }
        EXPECT_LT((cm.transpose() * sm * cm - Mat::Identity(n, n)).cwiseAbs().maxCoeff(), 1e-12);
        const Mat co = cm.leftCols(r.NOcc[s]);
        p.push_back((c.ksm == 1 ? 2.0 : 1.0) * co * co.transpose());
      }
      const wlen ntt = wlen(n) * (n + 1) / 2;
      std::vector<real8> pp(c.ksm * ntt), ff(c.ksm * ntt);
      const real8* cfp[2] = {cf[0].data(), cf[c.ksm - 1].data()};
      const double e = ptener(n, c.ksm, r.NOcc, cfp, h.data(), pp.data(), ff.data(), purd, purf);
      std::vector<Mat> pspin = p;
      if (c.ksm == 1) pspin = {0.5 * p[0], 0.5 * p[0]};
      EXPECT_NEAR(e, refener(eri, hm, pspin), 1e-10);
      // The densities handed back are those of the orbitals.
      for (int s = 0; s < c.ksm; ++s)
        EXPECT_LT((intfix::unpack(std::vector<double>(pp.begin() + s * ntt, pp.begin() + (s + 1) * ntt), n) - p[s])
                      .cwiseAbs()
                      .maxCoeff(),
                  1e-13);
    }
  }
}

}  // namespace
}  // namespace mrv
