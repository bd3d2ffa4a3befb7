// The integrals of core potentials: against closed forms for functions at
// the potential's centre, against another program's matrix for HI, and
// their derivatives against differences of the matrices.
#include "util/ints/ecpint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "morvane/basis.h"
#include "testing/intfix.h"
#include "util/basis/basisset.h"
#include "util/ints/ecpsl.h"

namespace mrv {
namespace {

using intfix::addshl;
using intfix::atoms;

class EcpInt : public DataDirs {};

double ecpel(const std::vector<double>& M, long I, long J) { return I >= J ? M[I * (I + 1) / 2 + J] : M[J * (J + 1) / 2 + I]; }

// Single primitives at the centre of a potential with a local term of
// momentum 1 (two terms: r^0 and r^-1) and a semi-local s term: the s
// function meets both, the p functions the local term alone, and s with p
// nothing.  Closed forms for normalised primitives of exponent a against
// d r^(n-2) exp(-b r^2), c = 2a + b:
//   s, n = 2: d (2a/c)^(3/2);  s, n = 1: d (2a/pi)^(3/2) 2 pi / c;
//   p, n = 2: d (2a/c)^(5/2);  p, n = 1: d 4a (2a/pi)^(3/2) 2 pi / (3 c^2).
TEST_F(EcpInt, FunctionsAtTheCentreAgainstClosedForms) {
  const double as = 0.8, ap = 1.7;
  atoms({{10, {0.2, -0.4, 0.7}}});
  std::memset(static_cast<void*>(&B), 0, sizeof B);
  addshl(1, 0, as);
  addshl(1, 1, ap);
  AtmEcp u;
  u.Atom = 1;
  u.LMax = 1;
  u.T = {{1, 2, 1.3, 2.5}, {1, 1, 0.6, -0.7}, {0, 2, 2.2, 11.0}};
  const double xyz[3] = {0.2, -0.4, 0.7};
  std::vector<double> m(10);
  ecpint(1, 1, {u}, xyz, m.data());
  const double pi = std::acos(-1.0);
  auto s2 = [&](double a, double b, double d) { return d * std::pow(2 * a / (2 * a + b), 1.5); };
  auto s1 = [&](double a, double b, double d) { return d * std::pow(2 * a / pi, 1.5) * 2 * pi / (2 * a + b); };
  auto p2 = [&](double a, double b, double d) { return d * std::pow(2 * a / (2 * a + b), 2.5); };
  auto p1 = [&](double a, double b, double d) {
    return d * 4 * a * std::pow(2 * a / pi, 1.5) * 2 * pi / (3 * (2 * a + b) * (2 * a + b));
  };
  EXPECT_NEAR(ecpel(m, 0, 0), s2(as, 1.3, 2.5) + s1(as, 0.6, -0.7) + s2(as, 2.2, 11.0), 1e-12);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_NEAR(ecpel(m, k, k), p2(ap, 1.3, 2.5) + p1(ap, 0.6, -0.7), 1e-12) << k;
    EXPECT_NEAR(ecpel(m, k, 0), 0.0, 1e-14) << k;
    for (int j = 1; j < k; ++j) EXPECT_NEAR(ecpel(m, k, j), 0.0, 1e-14) << k << " " << j;
  }
}

// The semi-local terms of single primitives (coefficient 1) on the z axis
// about a potential at the origin, the components z^LA and z^LB, against
// quadratures to 20 digits (mpmath: the projections on the Legendre
// polynomial of each momentum by Gauss-Legendre in cos theta, then the
// radial integral to infinity), one term D = 1 of exponent eta.
TEST(EcpSl, ProjectorsOfShellsOffTheCentreAgainstQuadratures) {
  const struct {
    int la, lb;
    double a, b, za, zb;
    int l;
    double eta, v;
  } cases[] = {
      {0, 0, 0.3, 0.3, 2.0, 2.0, 0, 0.5, 0.9040117831863541},
      {0, 0, 0.3, 0.3, 2.0, 2.0, 1, 0.5, 0.5754774717694592},
      {0, 0, 0.3, 0.3, 2.0, 2.0, 2, 0.5, 0.12405045102617977},
      {1, 1, 0.5, 0.5, 1.5, 1.5, 1, 1.0, 0.04835717568854773},
      {1, 0, 0.5, 0.4, 1.5, -1.2, 1, 1.0, 0.09498626034832458},
      {1, 1, 0.5, 0.7, 1.5, -1.0, 0, 0.8, -0.3980145241937266},
      {1, 1, 0.5, 0.5, 1.5, 1.5, 2, 1.0, 0.003793909838540906},
      {2, 0, 0.6, 0.4, 1.2, 1.0, 2, 1.5, -0.004899594585227565},
      {2, 0, 0.6, 0.4, 1.2, 1.0, 0, 1.5, 0.5361686021833932},
      {2, 1, 0.6, 0.4, 1.2, 1.0, 1, 1.5, -0.011324012492199196},
      {2, 2, 0.6, 0.6, 1.2, 1.2, 0, 1.5, 0.36802944798173126},
      {2, 2, 0.6, 0.6, 1.2, 1.2, 2, 1.5, 0.005768248733667423},
      {3, 0, 0.6, 0.4, 1.2, 1.0, 1, 1.5, 0.10099915071556556},
      {3, 3, 0.5, 0.5, 1.5, 1.5, 1, 1.0, 0.120663728841385},
  };
  const double o[3] = {0.0, 0.0, 0.0};
  for (const auto& c : cases) {
    SlShell a, b;
    a.O[2] = c.za, a.L = c.la, a.A = {c.a}, a.C = {1.0};
    b.O[2] = c.zb, b.L = c.lb, b.A = {c.b}, b.C = {1.0};
    const int na = (c.la + 1) * (c.la + 2) / 2, nb = (c.lb + 1) * (c.lb + 2) / 2;
    std::vector<double> v(na * nb, 0.0);
    ecpsl(a, b, o, {{c.l, 2, c.eta, 1.0}}, 3, v.data());
    EXPECT_NEAR(v[na * nb - 1], c.v, 1e-13 * std::max(1.0, std::abs(c.v))) << c.la << c.lb << " l=" << c.l;
  }
}

// The scaled Bessel functions against their closed forms: exp(-x) i_0 =
// (1 - exp(-2x))/(2x), exp(-x) i_1 = (1 + exp(-2x))/(2x) - exp(-x) i_0 / x,
// exp(-x) i_2 = exp(-x) i_0 - 3 exp(-x) i_1 / x (for small x, where the
// closed forms cancel, the series x/3 (1 + x^2/10 + x^4/280) and x^2/15
// (1 + x^2/14 + x^4/504)), on both sides of the series' limit (12).
TEST(EcpSl, ScaledBesselFunctions) {
  for (double x : {0.01, 0.7, 3.0, 11.9, 12.1, 40.0}) {
    double i[3];
    besscl(2, x, i);
    const double e = std::exp(-x), i0 = -std::expm1(-2.0 * x) / (2.0 * x);
    const double i1 = x < 0.1 ? e * x / 3.0 * (1.0 + x * x / 10.0 + x * x * x * x / 280.0)
                              : (1.0 + std::exp(-2.0 * x)) / (2.0 * x) - i0 / x;
    const double i2 = x < 0.1 ? e * x * x / 15.0 * (1.0 + x * x / 14.0 + x * x * x * x / 504.0) : i0 - 3.0 * i1 / x;
    EXPECT_NEAR(i[0], i0, 1e-15) << x;
    EXPECT_NEAR(i[1], i1, 1e-14 * std::max(i1, 1e-3)) << x;
    EXPECT_NEAR(i[2], i2, 1e-12 * i2) << x;
  }
}

// HI in def2-SVP (pure d), I at 3.0368 bohr from H: the matrix of iodine's
// potential against Psi4 1.3.2's (MintsHelper.ao_ecp(), the same basis
// and potential; input in the comment below).  Its trace and the sum of
// the squares of its elements do not depend on the order or phase of the
// functions; the elements between s functions and between the z
// components of p functions and d0 functions do not either.  Psi4 orders a
// pure p shell z, x, y: its 2, 9, 12, 21 are this order's 4, 11, 14, 21.
//   molecule { 0 1 / H 0 0 0 / I 0 0 3.0368 / units bohr / no_reorient /
//              no_com / symmetry c1 }
//   set basis def2-svp; set puream true
//   wfn = Wavefunction.build(psi4.core.get_active_molecule(), get_global_option('BASIS'))
//   U = MintsHelper(wfn.basisset()).ao_ecp().np
TEST_F(EcpInt, HydrogenIodideAgainstAnotherProgram) {
  atoms({{1, {0, 0, 0}}, {53, {0, 0, 3.0368}}});
  int pd = 0, pf = 0, n = 0;
  std::vector<AtmEcp> u;
  basisset("def2-SVP", 0, 0, pd, pf, n, &u);
  ASSERT_EQ(n, 31);
  ASSERT_EQ(u.size(), 1u);
  const double xyz[3] = {0, 0, 3.0368};
  std::vector<double> m(31 * 32 / 2);
  ecpint(pd, pf, u, xyz, m.data());
  double tr = 0.0, sq = 0.0;
  for (long i = 0; i < 31; ++i)
    for (long j = 0; j < 31; ++j) {
      sq += ecpel(m, i, j) * ecpel(m, i, j);
      if (i == j) tr += ecpel(m, i, j);
    }
  EXPECT_NEAR(tr, 90.596948063800, 1e-8);
  EXPECT_NEAR(sq, 1581.708772680090, 1e-7);
  const struct {
    int i, j;
    double v;
  } ref[] = {
      {0, 0, 0.001504357597}, {1, 0, 0.010243702757}, {1, 1, 0.081471825128}, {5, 0, 0.050071342127},
      {5, 1, 0.394397393123}, {5, 5, 3.613454694130}, {6, 0, 0.167940049243}, {6, 1, 1.417270884940},
      {6, 5, 6.383300500624}, {6, 6, 25.449416705047}, {7, 0, 0.054241976921}, {7, 1, 0.454632974733},
      {7, 5, 2.195104384854}, {7, 6, 8.082012609008}, {7, 7, 2.586682640511}, {8, 0, 0.027396318140},
      {8, 1, 0.229303567838}, {8, 5, 1.123369430682}, {8, 6, 4.068188446302}, {8, 7, 1.304038176362},
      {8, 8, 0.657619521131}, {4, 4, 0.000670822347}, {11, 11, 2.073210423607}, {9, 9, 2.073210423607},
      {11, 4, -0.000034264321}, {21, 21, 2.004264906420}, {14, 11, -2.248361762805},
  };
  for (const auto& r : ref) EXPECT_NEAR(ecpel(m, r.i, r.j), r.v, 1e-9) << r.i << " " << r.j;
}

// The derivatives of tr(P U) for a fixed density against central
// differences of the matrix (step 1e-4 bohr), with each atom (its functions, and the
// potential with the iodine and the silver) moved in turn; a bent H-I-Ag
// with single s, p and Cartesian d primitives on each atom, so that every
// coordinate counts.  They sum to zero over the atoms along each axis.
TEST_F(EcpInt, DerivativesAgainstDifferences) {
  atoms({{1, {0.3, -0.1, 0.0}}, {53, {0.1, 0.2, 3.0}}, {47, {2.9, -0.6, 4.4}}});
  int pd = 1, pf = 1, n = 0;
  std::vector<AtmEcp> u;
  basisset("def2-SVP", 1, 1, pd, pf, n, &u);
  ASSERT_EQ(u.size(), 2u);
  std::memset(static_cast<void*>(&B), 0, sizeof B);
  for (int a = 1; a <= 3; ++a) {
    addshl(a, 0, 0.45 + 0.1 * a);
    addshl(a, 1, 0.7);
    addshl(a, 2, 0.55 + 0.05 * a);
  }
  n = nbasb(1, 1);
  const long ntt = long(n) * (n + 1) / 2;
  std::vector<double> p(ntt);
  for (long k = 0; k < ntt; ++k) p[k] = std::sin(0.37 * k + 0.1) / (1.0 + 0.01 * k);
  std::vector<double> xyz = ecpxyz(u);
  std::vector<double> g(9, 0.0);
  ecpgrd(pd, pf, u, xyz.data(), p.data(), 3, g.data());
  auto trpu = [&]() {
    std::vector<double> m(ntt);
    ecpint(pd, pf, u, xyz.data(), m.data());
    double t = 0.0;
    for (long i = 0; i < n; ++i)
      for (long j = 0; j < n; ++j) t += ecpel(p, i, j) * ecpel(m, i, j);
    return t;
  };
  const double h = 1e-4;
  for (int a = 0; a < 3; ++a)
    for (int x = 0; x < 3; ++x) {
      auto move = [&](double d) {
        for (int s = 1; s <= B.NShell; ++s)
          if (B.JAn(s) == a + 1) (x == 0 ? B.ShellX(s) : x == 1 ? B.ShellY(s) : B.ShellZ(s)) += d;
        for (std::size_t c = 0; c < u.size(); ++c)
          if (u[c].Atom == a + 1) xyz[3 * c + x] += d;
      };
      move(h);
      double fd = trpu();
      move(-2.0 * h);
      fd = (fd - trpu()) / (2.0 * h);
      move(h);
      EXPECT_NEAR(g[3 * a + x], fd, 1e-8 * std::max(1.0, std::abs(fd))) << "atom " << a + 1 << " axis " << x;
    }
  for (int x = 0; x < 3; ++x) EXPECT_NEAR(g[x] + g[3 + x] + g[6 + x], 0.0, 1e-10) << x;
}

}  // namespace
}  // namespace mrv
