// The derivative Coulomb and exchange matrices (gxjk) on NH3 in general
// position with STO-3G and one-primitive f, d and p shells (every centre
// pattern, s to f shells): against central differences of J[D] and K[D]
// from the integral layer's integrals (interi) with the densities fixed,
// their traces against the Rys first-derivative pass of the same densities
// (closed and open shell), a non-symmetric density, and the translational
// sum of every element.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "intderiv.h"
#include "morvane/basis.h"
#include "testing/datadirs.h"
#include "testing/intfix.h"
#include "testing/molbas.h"
#include "util/basis/basisset.h"
#include "util/ints/interi.h"

namespace mrv {
namespace {

class GxJK : public DataDirs {
 protected:
  int n = 0;
  long n2 = 0;
  void SetUp() override {
    DataDirs::SetUp();
    const int4 z[4] = {7, 1, 1, 1};
    const double c[12] = {0.03, -0.02, 0.11, 1.72, 0.21, -0.48, -0.95, 1.43, -0.52, -0.71, -1.38, -0.61};
    molbas(4, z, c, "STO-3G");
    for (int a = 0; a < 4; ++a) Mol.AtmChg[a] = z[a];
    intfix::addshl(1, 3, 0.9);
    intfix::addshl(2, 2, 0.8);
    intfix::addshl(3, 1, 0.5);
    n = getnb6();
    n2 = static_cast<long>(n) * n;
  }
  // A random square, symmetric or not.
  std::vector<double> rnd(unsigned Seed, double Scale, bool Sym) {
    std::mt19937 g(Seed);
    std::uniform_real_distribution<double> u(-Scale, Scale);
    std::vector<double> p(n2);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j <= i; ++j) {
        p[i + j * n] = u(g) + (i == j ? Scale : 0.0);
        p[j + i * n] = Sym ? p[i + j * n] : u(g);
      }
    return p;
  }
  // J[D] and K[D] at the present geometry, one after the other.
  std::vector<double> jk(const std::vector<double>& D) {
    std::vector<double> eri(static_cast<size_t>(n2) * n2), r(2 * n2, 0.0);
    interi(1, 1, eri.data());
    auto v = [&](long p, long q, long s, long t) { return eri[((p * n + q) * n + s) * n + t]; };
    for (long p = 0; p < n; ++p)
      for (long q = 0; q < n; ++q)
        for (long s = 0; s < n; ++s)
          for (long t = 0; t < n; ++t) {
            r[p + q * n] += v(p, q, s, t) * D[s + t * n];
            r[n2 + p + s * n] += v(p, q, s, t) * D[q + t * n];
          }
    return r;
  }
  void move(int A, int D, double H) {
    Mol.C[A][D] += H;
    for (int s = 1; s <= B.NShell; ++s)
      if (B.JAn(s) == A + 1) (D == 0 ? B.ShellX(s) : D == 1 ? B.ShellY(s) : B.ShellZ(s)) += H;
  }
  std::vector<double> pack(const std::vector<double>& D) {
    std::vector<double> t;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j <= i; ++j) t.push_back(D[i + j * n]);
    return t;
  }
  static double dot(const double* A, const double* B, long N) {
    double s = 0.0;
    for (long k = 0; k < N; ++k) s += A[k] * B[k];
    return s;
  }
};

// A symmetric and a non-symmetric density at once, against central
// differences (step 1e-4 bohr) of J and K; every element's sum over the
// atoms is zero.
TEST_F(GxJK, AgainstDifferencesOfJAndK) {
  const std::vector<double> d0 = rnd(7, 0.4, true), d1 = rnd(9, 0.3, false);
  std::vector<double> d(d0);
  d.insert(d.end(), d1.begin(), d1.end());
  std::vector<double> jx(12 * 2 * n2), kx(jx.size());
  gxjk(4, n, 2, d.data(), jx.data(), kx.data());
  const double h = 1e-4;
  double worst = 0.0, big = 0.0;
  for (int a = 0; a < 4; ++a)
    for (int c = 0; c < 3; ++c) {
      const long x = 3L * a + c;
      for (int m = 0; m < 2; ++m) {
        const std::vector<double>& dm = m == 0 ? d0 : d1;
        move(a, c, h);
        const std::vector<double> p = jk(dm);
        move(a, c, -2 * h);
        const std::vector<double> q = jk(dm);
        move(a, c, h);
        for (long k = 0; k < n2; ++k) {
          const double fj = (p[k] - q[k]) / (2 * h), fk = (p[n2 + k] - q[n2 + k]) / (2 * h);
          worst = std::max({worst, std::abs(jx[(x * 2 + m) * n2 + k] - fj), std::abs(kx[(x * 2 + m) * n2 + k] - fk)});
          big = std::max({big, std::abs(fj), std::abs(fk)});
        }
      }
    }
  EXPECT_LT(worst, 1e-6);
  EXPECT_GT(big, 0.1);
  for (int c = 0; c < 3; ++c)
    for (long k = 0; k < 2 * n2; ++k) {
      double sj = 0.0, sk = 0.0;
      for (int a = 0; a < 4; ++a) sj += jx[(3L * a + c) * 2 * n2 + k], sk += kx[(3L * a + c) * 2 * n2 + k];
      ASSERT_NEAR(sj, 0.0, 1e-10) << "direction " << c << " word " << k;
      ASSERT_NEAR(sk, 0.0, 1e-10) << "direction " << c << " word " << k;
    }
}

// Traces with the densities against the Rys pass: closed shell, 1/2
// tr P (J - K/2)[P]; open shell, 1/2 tr Pt J[Pt] - 1/2 (tr Pa K[Pa] + tr Pb
// K[Pb]).
TEST_F(GxJK, TracesEqualTheRysPass) {
  const std::vector<double> p = rnd(7, 0.4, true), pa = rnd(11, 0.3, true), pb = rnd(13, 0.2, true);
  std::vector<double> d(p);
  d.insert(d.end(), pa.begin(), pa.end());
  d.insert(d.end(), pb.begin(), pb.end());
  std::vector<double> jx(12 * 3 * n2), kx(jx.size());
  gxjk(4, n, 3, d.data(), jx.data(), kx.data());
  // The pass's densities, packed.
  const std::vector<double> tp = pack(p), ta = pack(pa), tb = pack(pb);
  std::vector<double> hp(tp.size()), za(ta.size()), zb(tb.size());
  for (size_t k = 0; k < tp.size(); ++k) hp[k] = 0.5 * tp[k], za[k] = 0.5 * ta[k], zb[k] = 0.5 * tb[k];
  D1Pass cs;
  cs.Den.D1 = cs.Den.D2 = tp.data();
  cs.Den.D3 = cs.Den.D4 = hp.data();
  cs.NAtoms = 4;
  cs.NB6 = n;
  D1Pass os = cs;
  os.ISCF = os.Den.ISCF = 1;
  os.Den.D1 = ta.data();
  os.Den.D2 = tb.data();
  os.Den.D3 = za.data();
  os.Den.D4 = zb.data();
  std::vector<double> fc(12), fo(12);
  real8 ev = 0.0;
  DPhnix(cs, ev, fc.data());
  DPhnix(os, ev, fo.data());
  std::vector<double> pt(n2);
  for (long k = 0; k < n2; ++k) pt[k] = pa[k] + pb[k];
  for (long x = 0; x < 12; ++x) {
    auto J = [&](int m) { return &jx[(x * 3 + m) * n2]; };
    auto K = [&](int m) { return &kx[(x * 3 + m) * n2]; };
    const double ec = 0.5 * dot(p.data(), J(0), n2) - 0.25 * dot(p.data(), K(0), n2);
    std::vector<double> jt(n2);
    for (long k = 0; k < n2; ++k) jt[k] = J(1)[k] + J(2)[k];
    const double eo =
        0.5 * dot(pt.data(), jt.data(), n2) - 0.5 * (dot(pa.data(), K(1), n2) + dot(pb.data(), K(2), n2));
    EXPECT_NEAR(ec, fc[x], 1e-10) << "coordinate " << x;
    EXPECT_NEAR(eo, fo[x], 1e-10) << "coordinate " << x;
  }
}

}  // namespace
}  // namespace mrv
