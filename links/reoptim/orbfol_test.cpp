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

// Column R of U followed by the eigenvectors of its own kind (the NOcc =
// 2 lowest for an occupied column): a column taken is not taken again.
// Occupied orbitals that mix among themselves (a crossing inside the
// occupied space, which leaves the wavefunction as it is) are followed
// however far they turn; an occupied orbital that turns into the virtual
// space halves Tau (a retry) up to try 20 and is accepted after it, the
// map a permutation of each kind.  A is the smallest weight of a column on
// its kind.
TEST(OrbFol, Matching) {
  const real8 r = std::sqrt(0.5);
  const std::vector<real8> u = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const struct {
    const char* what;
    std::vector<real8> v;  // the eigenvectors, column by column
    int4 ntry;
    bool retry;
    real8 amin;
    int4 map[4];
    real8 sgn[4];
  } cases[] = {
      {"occupied 1 and 2 mixed half and half",
       {r, r, 0, 0, r, -r, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1},
       1,
       false,
       1.0,
       {0, 1, 2, 3},
       {1, -1, 1, -1}},
      {"occupied 2 and virtual 3 mixed", {1, 0, 0, 0, 0, r, r, 0, 0, -r, r, 0, 0, 0, 0, 1}, 20, true, 0.5, {}, {}},
      {"the same at try 21", {1, 0, 0, 0, 0, r, r, 0, 0, -r, r, 0, 0, 0, 0, 1}, 21, false, 0.5, {0, 1, 2, 3}, {1, 1, 1, 1}},
      {"swapped within each kind",
       {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0},
       1,
       false,
       1.0,
       {1, 0, 3, 2},
       {1, 1, 1, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<real8> v = c.v;
    int4 map[4] = {-1, -1, -1, -1};
    real8 sgn[4] = {};
    real8 tau = 0.4, amin = 1.0e16;
    EXPECT_EQ(orbfol2(4, 2, u.data(), v.data(), map, sgn, c.ntry, tau, amin), c.retry);
    EXPECT_DOUBLE_EQ(tau, c.retry ? 0.2 : 0.4);
    EXPECT_NEAR(amin, c.amin, 1e-15);
    if (c.retry) continue;
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(map[k], c.map[k]) << k;
      EXPECT_EQ(sgn[k], c.sgn[k]) << k;
    }
  }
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

// The rotation of a retry, exp(Theta K) along an instability block: the
// exponential's series (to order 40, Theta |K| below 2), orthogonal; one
// element 1 turns occupied orbital i and virtual a by Theta into each
// other, the sign of H(lambda)'s turn for lambda > 0 (its first-order
// eigenvector of i has -lambda V(a, i) on a), the orbitals outside the
// block unmoved.
TEST(OrbFol, RotationAlongTheInstability) {
  const int4 n = 7, nocc = 3, nfc = 1, noc = 2, nvi = 3;
  const std::vector<real8> v = {0.3, -0.5, 0.1, 0.7, 0.2, -0.35};  // nvi x noc, virtual fastest
  for (real8 theta : {1.0e-6, 0.3, 0.7 * std::acos(-1.0) / 2.0, 1.9}) {
    SCOPED_TRACE(theta);
    Mat k = Mat::Zero(n, n);
    for (int4 i = 0; i < noc; ++i)
      for (int4 a = 0; a < nvi; ++a) k(nocc + a, nfc + i) = -v[i * nvi + a], k(nfc + i, nocc + a) = v[i * nvi + a];
    Mat e = Mat::Identity(n, n), t = Mat::Identity(n, n);
    for (int m = 1; m <= 40; ++m) t = t * (theta * k) / m, e += t;
    const std::vector<real8> u = expkap(n, nocc, nfc, noc, nvi, v.data(), theta);
    const Eigen::Map<const Mat> um(u.data(), n, n);
    EXPECT_LT((um - e).cwiseAbs().maxCoeff(), 1e-13);
    EXPECT_LT((um.transpose() * um - Mat::Identity(n, n)).cwiseAbs().maxCoeff(), 1e-13);
    EXPECT_LT((um.col(0) - Mat::Identity(n, n).col(0)).cwiseAbs().maxCoeff(), 1e-14);
    EXPECT_LT((um.col(n - 1) - Mat::Identity(n, n).col(n - 1)).cwiseAbs().maxCoeff(), 1e-14);
  }
  const real8 one = 1.0, th = 0.4;
  const std::vector<real8> u = expkap(2, 1, 0, 1, 1, &one, th);
  EXPECT_NEAR(u[0], std::cos(th), 1e-15);
  EXPECT_NEAR(u[1], -std::sin(th), 1e-15);
  EXPECT_NEAR(u[2], std::sin(th), 1e-15);
  EXPECT_NEAR(u[3], std::cos(th), 1e-15);
  // H(lambda) for the same pair: its occupied eigenvector, followed from
  // the start, turns the same way.
  Rotor r;
  r.N = 2, r.KSM = 1, r.NOcc[0] = 1;
  const real8 eps[2] = {-0.5, 0.5};
  r.J[0] = jmat(2, 1, 0, 1, 1, eps, &one);
  r.C0[0] = {1, 0, 0, 1};
  orbfol1(r);
  real8 tau = 0.1, amin = 1.0e16;
  ASSERT_FALSE(rotate(r, 0.1, 1, tau, amin));
  std::vector<real8> cf(4);
  orbfol3(r, 0, cf.data());
  EXPECT_GT(cf[0], 0.9);
  EXPECT_GT(std::abs(cf[1]), 0.01);
  EXPECT_GT(cf[1] * u[1], 0.0);
}

}  // namespace
}  // namespace mrv
