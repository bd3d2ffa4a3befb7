#include "util/dft/caldft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "morvane/basis.h"
#include "morvane/records.h"
#include "testing/datadirs.h"
#include "testing/errcapt.h"
#include "testing/xcmols.h"
#include "util/basis/basisset.h"

namespace mrv {
namespace {

class DFT : public DataDirs {};

using namespace xcmols;

void water() { mol631(WatZ, WatC); }

// Water with made-up densities over its basis (closed shell: Pa the total
// density), at coordinates C that move atom A along D by X with its
// functions (the grid follows the coordinates handed to the quadrature).
struct MovWat {
  int NB = 0;
  std::vector<double> Pa, Pb, C;
  explicit MovWat(int NSpin) : C(WatC, WatC + 9) {
    water();
    NB = getnb6();
    Pa = density(NB, 5, 0.37), Pb = density(NB, 4, 0.61);
    if (NSpin == 1)
      for (size_t i = 0; i < Pa.size(); ++i) Pa[i] += Pb[i];
  }
  void move(int A, int D, double X) {
    C[3 * A + D] += X;
    Mol.C[A][D] += X;
    for (int s = 1; s <= B.NShell; ++s)
      if (B.JAn(s) == A + 1) (D == 0 ? B.ShellX(s) : D == 1 ? B.ShellY(s) : B.ShellZ(s)) += X;
  }
};

// Run(F, NSpin, W) for LDA (SVWN), a GGA (PBE) and a hybrid's GGA part
// (B3LYP), closed and open shells, on water made afresh.
template <class Fn>
void eachxc(Fn Run) {
  for (const char* name : {"SVWN", "PBE", "B3LYP"})
    for (int ns : {1, 2}) {
      SCOPED_TRACE(std::string(name) + (ns == 1 ? " closed" : " open"));
      MovWat mw(ns);
      Run(xcfun(name), ns, mw);
    }
}

// One normalised s Gaussian of exponent a doubly occupied: density
// 2 (2a/pi)^(3/2) exp(-2a r^2), two electrons; Slater exchange
// -(3/4)(3/pi)^(1/3) times the integral of rho^(4/3) in closed form, and
// its spin-polarised value for the same density split evenly.
TEST_F(DFT, SlaterExchangeOfAGaussian) {
  const double pi = std::acos(-1.0), a = 0.9;
  std::memset(&B, 0, sizeof B);
  B.NShell = 1;
  B.ShellT(1) = 0;
  B.ShellN(1) = 1;
  B.ShellA(1) = 1;
  B.AOS(1) = 1;
  B.AOS(MaxShl + 1) = 1;
  B.EXX(1) = a;
  B.CN(1) = std::pow(2.0 * a / pi, 0.75);
  const int4 z = 2;
  const double c[3] = {0, 0, 0};
  XCFun f;
  f.Ids = {1};  // libxc's Slater exchange
  const double n0 = 2.0 * std::pow(2.0 * a / pi, 1.5);
  const double i43 = std::pow(n0, 4.0 / 3.0) * std::pow(3.0 * pi / (8.0 * a), 1.5);
  const double ex = -0.75 * std::cbrt(3.0 / pi) * i43;
  const double p2 = 2.0, p1 = 1.0;
  const DFTRes r = caldft(f, 75302, 1, &z, c, 1, 1, &p2, nullptr, 1);
  EXPECT_NEAR(r.NElec, 2.0, 1e-8);
  EXPECT_NEAR(r.Exc, ex, 1e-8);
  // Slater potential -(3 rho/pi)^(1/3) integrated against the function squared.
  const double vref = -std::cbrt(3.0 / pi) * std::pow(n0, 1.0 / 3.0) * std::pow(2.0 * a / pi, 1.5) *
                      std::pow(3.0 * pi / (8.0 * a), 1.5);
  EXPECT_NEAR(r.Va[0], vref, 1e-8);
  const DFTRes u = caldft(f, 75302, 1, &z, c, 2, 1, &p1, &p1, 1);
  EXPECT_NEAR(u.Exc, ex, 1e-8);
  EXPECT_NEAR(u.Va[0], vref, 1e-8);
  EXPECT_NEAR(u.Vb[0], vref, 1e-8);
}

TEST_F(DFT, FunctionalsByName) {
  struct Case {
    const char* name;
    std::vector<int> ids;
    double exx;
    bool gga;
  };
  const Case cs[] = {{"SVWN", {1, 8}, 0.0, false},
                     {"BLYP", {106, 131}, 0.0, true},
                     {"B3LYP", {402}, 0.2, true},
                     {"PBE", {101, 130}, 0.0, true},
                     {"PBE0", {406}, 0.25, true}};
  for (const Case& c : cs) {
    SCOPED_TRACE(c.name);
    const XCFun f = xcfun(c.name);
    EXPECT_EQ(f.Ids, c.ids);
    EXPECT_NEAR(f.ExxFrac, c.exx, 1e-12);
    EXPECT_EQ(f.GGA, c.gga);
  }
  EXPECT_TRUE(xcfun("B3PW91").Ids.empty());
  EXPECT_NE(errcapt([] {
              caldft(xcfun("PBE"), 75302, 0, nullptr, nullptr, 1, getnb6(), nullptr, nullptr, 2);
            }).find("order 2 are not available"),
            std::string::npos);
}

// The potential matrices are the derivatives of the energy over the
// density matrix: a central difference over a symmetric change of P(mu,nu)
// gives V(mu,nu) + V(nu,mu), closed and open shells, LDA and GGA; the
// integrated density of the density matrix is its trace with the overlap,
// nearly the electron count it was built for.
TEST_F(DFT, PotentialIsTheEnergyDerivative) {
  water();
  const int nb = getnb6();
  ASSERT_EQ(nb, 19);
  for (const char* name : {"SVWN", "PBE", "B3LYP"})
    for (int ns : {1, 2}) {
      SCOPED_TRACE(std::string(name) + (ns == 1 ? " closed" : " open"));
      const XCFun f = xcfun(name);
      std::vector<double> pa = density(nb, 5, 0.37), pb = density(nb, 4, 0.61);
      if (ns == 1)
        for (auto& v : pa) v *= 2.0;
      const DFTRes r = caldft(f, 50194, 3, WatZ, WatC, ns, nb, pa.data(), pb.data(), 1);
      EXPECT_EQ(static_cast<int>(r.Va.size()), nb * nb);
      const double h = 1e-4;
      for (auto [mu, nu, s] : {std::tuple{0, 0, 0}, std::tuple{3, 7, 0}, std::tuple{1, 17, 1}, std::tuple{12, 5, 1}}) {
        if (ns == 1 && s == 1) continue;
        std::vector<double>& p = s == 0 ? pa : pb;
        auto e = [&](double d) {
          p[mu * nb + nu] += d;
          if (mu != nu) p[nu * nb + mu] += d;
          const double x = caldft(f, 50194, 3, WatZ, WatC, ns, nb, pa.data(), pb.data(), 0).Exc;
          p[mu * nb + nu] -= d;
          if (mu != nu) p[nu * nb + mu] -= d;
          return x;
        };
        const std::vector<double>& v = s == 0 ? r.Va : r.Vb;
        const double an = mu == nu ? v[mu * nb + nu] : v[mu * nb + nu] + v[nu * nb + mu];
        EXPECT_NEAR((e(h) - e(-h)) / (2 * h), an, 1e-6 * std::max(1.0, std::abs(an))) << mu << " " << nu << " " << s;
      }
    }
}

// The exchange-correlation forces equal the four-point central difference
// (step 1e-3 bohr) of Exc of the same density matrix with the atoms, their
// functions and the grid moved: the grid's points move with their atom and
// its partition weights with every atom, so the two agree on a coarse grid
// too.  LDA, a GGA and a hybrid's GGA part, closed and open shells; the
// forces add up to zero, and the parts of a split add up to the whole.
TEST_F(DFT, ForcesAreTheEnergyDerivative) {
  eachxc([](const XCFun& f, int ns, MovWat& mw) {
    const int nb = mw.NB;
    std::vector<double>&pa = mw.Pa, &pb = mw.Pb, &c = mw.C;
    const int code = 40110;
    const DFTRes r = caldft(f, code, 3, WatZ, c.data(), ns, nb, pa.data(), pb.data(), -1);
    ASSERT_EQ(r.Frc.size(), 9u);
    const double h = 1e-3;
    auto move = [&](int a, int d, double x) { mw.move(a, d, x); };
    for (int a = 0; a < 3; ++a)
      for (int d = 0; d < 3; ++d) {
        double e[4];
        const double at[4] = {2 * h, h, -h, -2 * h};
        for (int k = 0; k < 4; ++k) {
          move(a, d, at[k]);
          e[k] = caldft(f, code, 3, WatZ, c.data(), ns, nb, pa.data(), pb.data(), 0).Exc;
          move(a, d, -at[k]);
        }
        const double fd = (8.0 * (e[1] - e[2]) - (e[0] - e[3])) / (12.0 * h);
        EXPECT_NEAR(r.Frc[3 * a + d], fd, 2e-8) << "atom " << a + 1 << " direction " << d;
      }
    for (int d = 0; d < 3; ++d) EXPECT_NEAR(r.Frc[d] + r.Frc[3 + d] + r.Frc[6 + d], 0.0, 1e-12);
    std::vector<double> sum(9, 0.0);
    for (int p = 0; p < 3; ++p) {
      const DFTRes q = caldft(f, code, 3, WatZ, c.data(), ns, nb, pa.data(), pb.data(), -1, p, 3);
      for (int k = 0; k < 9; ++k) sum[k] += q.Frc[k];
    }
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(sum[k], r.Frc[k], 1e-12);
  });
}

// The exchange-correlation force constants are the derivatives of the
// forces: central differences (step 1e-4 bohr, both sides) of caldft's
// forces of the same density matrix with the atoms, their functions and the
// grid moved, within 1e-6 in every element.  The grid's points move with
// their atom and its partition weights with every atom, on both sides of
// the comparison.  Water in 6-31G* (d functions), made-up densities, LDA, a
// GGA and a hybrid's GGA part, closed and open shells; every row sums to
// zero along each axis (a translation moves nothing), and the parts of a
// split add up to the whole.
TEST_F(DFT, ForceConstantsAreTheForceDerivative) {
  eachxc([](const XCFun& f, int ns, MovWat& mw) {
    const int nb = mw.NB;
    std::vector<double>&pa = mw.Pa, &pb = mw.Pb, &c = mw.C;
    const int code = 50194;
    const DFTRes r = caldd2(f, code, 3, WatZ, c.data(), ns, nb, pa.data(), pb.data());
    ASSERT_EQ(r.FC.size(), 45u);
    auto fc = [&](int i, int j) { return i >= j ? r.FC[i * (i + 1) / 2 + j] : r.FC[j * (j + 1) / 2 + i]; };
    const double h = 1e-4;
    auto move = [&](int a, int d, double x) { mw.move(a, d, x); };
    double big = 0.0;
    for (int a = 0; a < 3; ++a)
      for (int d = 0; d < 3; ++d) {
        move(a, d, h);
        const std::vector<double> fp = caldft(f, code, 3, WatZ, c.data(), ns, nb, pa.data(), pb.data(), -1).Frc;
        move(a, d, -2 * h);
        const std::vector<double> fm = caldft(f, code, 3, WatZ, c.data(), ns, nb, pa.data(), pb.data(), -1).Frc;
        move(a, d, h);
        for (int j = 0; j < 9; ++j) {
          const double fd = (fp[j] - fm[j]) / (2 * h);
          big = std::max(big, std::abs(fd));
          EXPECT_NEAR(fc(3 * a + d, j), fd, 1e-6) << "coordinate " << 3 * a + d << ", " << j;
        }
      }
    EXPECT_GT(big, 1e-2);  // the block is not trivially small
    for (int i = 0; i < 9; ++i)
      for (int d = 0; d < 3; ++d) EXPECT_NEAR(fc(i, d) + fc(i, 3 + d) + fc(i, 6 + d), 0.0, 1e-10) << i << " " << d;
    std::vector<double> sum(45, 0.0);
    for (int p = 0; p < 3; ++p) {
      const DFTRes q = caldd2(f, code, 3, WatZ, c.data(), ns, nb, pa.data(), pb.data(), p, 3);
      for (int k = 0; k < 45; ++k) sum[k] += q.FC[k];
    }
    for (int k = 0; k < 45; ++k) EXPECT_NEAR(sum[k], r.FC[k], 1e-11);
  });
}

// The parts of the driver add up to the whole quadrature, whatever their
// number; the integrated density of a density matrix for ten electrons on
// a grid too coarse for it ends the link with the two warning lines.
TEST_F(DFT, PartsAddUpAndTheDensityIsChecked) {
  water();
  const int nb = getnb6();
  std::vector<double> pa = density(nb, 5, 0.37), pb = density(nb, 4, 0.61);
  const XCFun f = xcfun("PBE");
  const DFTRes one = CalDSu(f, 50194, 3, WatZ, WatC, 2, nb, pa.data(), pb.data(), 1, 0, 1);
  const DFTRes three = CalDSu(f, 50194, 3, WatZ, WatC, 2, nb, pa.data(), pb.data(), 1, 0, 3);
  EXPECT_NEAR(three.Ex, one.Ex, 1e-11);
  EXPECT_NEAR(three.Ec, one.Ec, 1e-11);
  EXPECT_NEAR(three.NElec, one.NElec, 1e-11);
  for (int i = 0; i < nb * nb; ++i) {
    EXPECT_NEAR(three.Va[i], one.Va[i], 1e-11) << i;
    EXPECT_NEAR(three.Vb[i], one.Vb[i], 1e-11) << i;
  }
  // The electron count nearest the integral, against a grid of three
  // shells of six points.
  const int ne = static_cast<int>(std::lround(one.NElec));
  const std::string out = errcapt([&] { CalDSu(f, 3006, 3, WatZ, WatC, 2, nb, pa.data(), pb.data(), 0, ne); });
  EXPECT_NE(out.find(" Warning!  Spurious integrated density:\n NE=" + std::string(5 - std::to_string(ne).size(), ' ') +
                     std::to_string(ne) + " NElCor=    0 Integral="),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Tolerance=1.00D-04"), std::string::npos) << out;
  // The grid is named as the cause, alone: no internal line after it.
  EXPECT_NE(out.find(" The integration grid DFTGrid=3006 (3 radial shells of 6 points an atom) is too coarse"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("Consistency failure"), std::string::npos) << out;
}

// The grid is kept between calls only while the code and the atoms stay
// the same: moving an atom, or changing the grid code and coming back,
// gives the quadrature of the grid asked for, never the one kept.
TEST_F(DFT, KeptGridFollowsTheAtoms) {
  water();
  const int nb = getnb6();
  const std::vector<double> p = density(nb, 5, 0.37);
  const XCFun f = xcfun("SVWN");
  double moved[9];
  std::copy(WatC, WatC + 9, moved);
  moved[4] += 0.3;
  const double e1 = caldft(f, 50194, 3, WatZ, WatC, 1, nb, p.data(), nullptr, 0).Exc;
  const double e2 = caldft(f, 50194, 3, WatZ, moved, 1, nb, p.data(), nullptr, 0).Exc;
  caldft(f, 40110, 3, WatZ, moved, 1, nb, p.data(), nullptr, 0);
  const double e3 = caldft(f, 50194, 3, WatZ, moved, 1, nb, p.data(), nullptr, 0).Exc;
  const double e4 = caldft(f, 50194, 3, WatZ, WatC, 1, nb, p.data(), nullptr, 0).Exc;
  EXPECT_GT(std::abs(e2 - e1), 1e-10);
  EXPECT_EQ(e3, e2);
  EXPECT_EQ(e4, e1);
}

}  // namespace
}  // namespace mrv
