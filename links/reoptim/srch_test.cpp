#include "srch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace mrv {
namespace {

// The searches over a model: the energy a function of lambda, the
// "orbitals" the lambda they were rotated to.
struct Model : UniSrch {
  Model(const ReoOpt& O, const SrchPar& P, real8 Curv, std::function<double(double)> F)
      : UniSrch(O, P, F(0.0), Curv), f(std::move(F)) {}
  std::function<double(double)> f;
  double lam = 0.0, onmo = NAN, on1st = NAN;
  double retryat = NAN;  // the following fails once at this lambda
  std::vector<double> tried;
  int keeps = 0, resets = 0;

  bool rotate(real8 Lambda, int4, real8& Tau, real8& AMin) override {
    tried.push_back(Lambda);
    AMin = 0.9;
    if (Lambda == retryat) {
      retryat = NAN;
      Tau *= 0.5;
      return true;
    }
    lam = Lambda;
    return false;
  }
  void reset() override { ++resets; }
  void write(bool ToMO, bool) override { (ToMO ? onmo : on1st) = lam; }
  real8 energy(bool FromMO) override { return f(FromMO ? onmo : on1st); }
  void keep1st() override {
    onmo = on1st;
    ++keeps;
  }
};

struct Outcome {
  int4 notsym;
  std::string out;
};
Outcome run(Model& M) {
  testing::internal::CaptureStdout();
  const int4 r = M.run();
  return {r, testing::internal::GetCapturedStdout()};
}

int count(const std::string& S, const std::string& T) {
  int n = 0;
  for (std::size_t p = S.find(T); p != std::string::npos; p = S.find(T, p + 1)) ++n;
  return n;
}

// A double well, E0 - 0.1 l^2 + 0.05 l^4 (+ 0.02 l^3 when tilted): each
// search climbs out of its well after its minimum, the fit through its
// points and the two conditions at lambda = 0 is the quartic itself, and
// the orbitals kept lie at its minimum.  The symmetric well ends after four
// matching points of the second search with the first search's result;
// the tilted one keeps the second's.
TEST(UniSrch, DoubleWells) {
  struct Case {
    double tilt, first, second;
    int4 notsym;
    const char* fit1;  // the first search's fit: its steps of 0.25 up to the first point past the minimum
  };
  const double d = std::sqrt(0.06 * 0.06 + 0.16);
  for (const Case& c : {Case{0.0, 1.0, 1.0, 0, "(  6 POINTS, DEGREE 7)"},
                        Case{0.02, (-0.06 + d) / 0.4, (-0.06 - d) / 0.4, 1, "(  5 POINTS, DEGREE 6)"}}) {
    SCOPED_TRACE(c.tilt);
    Model m({}, {}, -0.2, [&](double l) { return -1.0 - 0.1 * l * l + c.tilt * l * l * l + 0.05 * l * l * l * l; });
    const Outcome r = run(m);
    EXPECT_EQ(r.notsym, c.notsym);
    EXPECT_NEAR(m.on1st, c.first, 1e-8) << r.out;
    EXPECT_NEAR(m.onmo, c.notsym == 0 ? c.first : c.second, 1e-8) << r.out;
    EXPECT_EQ(m.keeps, c.notsym == 0 ? 1 : 0);
    EXPECT_EQ(m.resets, 2);
    EXPECT_EQ(count(r.out, " TAU POSITIVE\n ************\n POINT#  1"), 1) << r.out;
    EXPECT_EQ(count(r.out, " TAU NEGATIVE\n ************\n POINT#  1"), 1) << r.out;
    EXPECT_EQ(count(r.out, "MINIMUM PREDICTED AT"), c.notsym == 0 ? 1 : 2) << r.out;
    EXPECT_EQ(count(r.out, c.fit1), 1) << r.out;
  }
}

// An energy that rises from lambda = 0: the step is divided by MaxPt - 1
// four times at the second point, then kept with the line, and the search
// ends at MinPt points; with IOp(17) the line comes at once.  The fit's
// minimum is lambda = 0 itself.
TEST(UniSrch, NoDescentReducesTheStep) {
  for (const bool nored : {false, true}) {
    SCOPED_TRACE(nored);
    ReoOpt o;
    o.NoRed = nored;
    Model m(o, {}, 2.0, [](double l) { return -1.0 + l * l; });
    const Outcome r = run(m);
    const std::vector<double> first =
        nored ? std::vector<double>{0.25} : std::vector<double>{0.25, 0.25 / 9, 0.25 / 81, 0.25 / 729, 0.25 / 6561};
    ASSERT_GE(m.tried.size(), first.size() + 1);
    for (std::size_t k = 0; k < first.size(); ++k) EXPECT_DOUBLE_EQ(m.tried[k], first[k]);
    EXPECT_EQ(count(r.out, "FURTHER REDUCTION OF TAU MEANINGLESS: KEEP IT."), 2) << r.out;
    EXPECT_NE(r.out.find("(  2 POINTS, DEGREE 3)"), std::string::npos) << r.out;
    EXPECT_NEAR(m.on1st, 0.0, 1e-8);
    EXPECT_NEAR(m.onmo, 0.0, 1e-8);
  }
}

// An energy that keeps falling: each search runs to MaxSrc (15) points,
// the circular arrays of 10 wrap, and the fit of the last 10 points
// without the conditions at lambda = 0 keeps the last point.  A failed
// following halves the step for the rest of the search and the next.
// The searches are not symmetric: the MO coefficients keep the result of
// lower energy, the first search's (lambda 1.875 against -1.75) when the
// energy is even in lambda, the second's when a cubic term makes it fall
// faster that way.
TEST(UniSrch, FallingEnergyAndARetry) {
  const struct {
    double tilt;
    double onmo;
    int kept1st;
  } cases[] = {{0.0, 0.25 + 13 * 0.125, 1}, {0.1, -14 * 0.125, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tilt);
    Model m({}, {}, 0.0, [&](double l) { return -1.0 - l * l + c.tilt * l * l * l; });
    m.retryat = 0.5;
    const Outcome r = run(m);
    EXPECT_EQ(r.notsym, 1);  // the second search's steps are half the first's
    EXPECT_DOUBLE_EQ(m.tried[1], 0.5);
    EXPECT_DOUBLE_EQ(m.tried[2], 0.375);
    EXPECT_DOUBLE_EQ(m.tried[3], 0.5);
    EXPECT_EQ(count(r.out, "( 10 POINTS, DEGREE 9)"), 2) << r.out;
    EXPECT_NEAR(m.on1st, 0.25 + 13 * 0.125, 1e-9) << r.out;
    EXPECT_NEAR(m.onmo, c.onmo, 1e-9) << r.out;
    EXPECT_EQ(count(r.out, " THE FIRST SEARCH ENDED LOWER ("), c.kept1st) << r.out;
  }
}

// A search whose steps the following keeps halving (two orbitals that
// cross past 0.125) closes in on one lambda: its points, at last equal,
// fix no polynomial.  The lowest point is its minimum, and the search goes
// on.
TEST(UniSrch, AStalledSearchKeepsItsLowestPoint) {
  Model m({}, {}, 0.0, [](double l) { return -1.0 - std::min(l, 0.125) * std::min(l, 0.125); });
  struct Stall : Model {
    using Model::Model;
    bool rotate(real8 Lambda, int4 NTry, real8& Tau, real8& AMin) override {
      if (Lambda > 0.125 && NTry < 20 && std::fabs(Tau) > 1e-13) {
        Tau *= 0.5;
        tried.push_back(Lambda);
        return true;
      }
      return Model::rotate(Lambda, NTry, Tau, AMin);
    }
  } st({}, {}, 0.0, m.f);
  const Outcome r = run(st);
  EXPECT_EQ(count(r.out, "THE POINTS OF THE SEARCH HAVE CONVERGED: THE LOWEST IS KEPT."), 1) << r.out;
  EXPECT_NEAR(st.on1st, 0.125, 1e-6) << r.out;
  EXPECT_NEAR(st.onmo, 0.125, 1e-6) << r.out;
}

// The one rotation: lambda = Tau, no energy, -1.
TEST(UniSrch, OneRotation) {
  ReoOpt o;
  o.OneRot = true;
  SrchPar p;
  p.Tau = 0.75;
  Model m(o, p, 0.0, [](double l) { return l; });
  const Outcome r = run(m);
  EXPECT_EQ(r.notsym, -1);
  EXPECT_EQ(m.tried, std::vector<double>{0.75});
  EXPECT_DOUBLE_EQ(m.onmo, 0.75);
  EXPECT_TRUE(std::isnan(m.on1st));
  EXPECT_EQ(count(r.out, "ELECTRONIC ENERGY"), 1) << r.out;
}

}  // namespace
}  // namespace mrv
