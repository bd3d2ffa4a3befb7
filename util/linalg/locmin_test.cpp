#include "util/linalg/locmin.h"

#include <gtest/gtest.h>

#include <cmath>

#include "testing/errcapt.h"

namespace mrv {
namespace {

constexpr int LD = 10;

// p(x) = 1 - 0.5 x^2 + x^3 / 3 + 0.1 x^4 fitted, as the searches fit their
// energies: the values at four points and p'(0) = 0, p''(0) = -1.  Its
// minimum on [0, 2]: p'(x) = x (x^2 0.4 + x - 1) = 0 at x = (-1 + sqrt(2.6)) / 0.8.
TEST(LocMin, FitWithDerivativeConditions) {
  auto pv = [](double x) { return 1.0 - 0.5 * x * x + x * x * x / 3.0 + 0.1 * x * x * x * x; };
  const double xs[4] = {0.0, 0.5, 1.2, 2.0};
  double a[LD * LD] = {}, y[LD] = {};
  for (int r = 0; r < 4; ++r) {
    double t = 1.0;
    for (int j = 0; j <= 4; ++j, t *= xs[r]) a[j * LD + r] = t;
    y[r] = pv(xs[r]);
  }
  a[1 * LD + 4] = 1.0;  // p'(0) = 0: five conditions, but degree 4 has five coefficients
  y[4] = 0.0;
  double xmin = 0.0, emin = 0.0;
  locmin(4, 4, a, y, xs, xmin, emin, 0, LD);
  const double x0 = (-1.0 + std::sqrt(2.6)) / 0.8;
  EXPECT_NEAR(xmin, x0, 1e-10);
  EXPECT_NEAR(emin, pv(x0), 1e-12);
}

// A polynomial that keeps falling over the points: its minimum is the end;
// on the negative side the same.  A singular system is reported, not
// solved; a degree beyond the conditions' rows ends the link.
TEST(LocMin, EndsAndErrors) {
  const double xs[3] = {0.0, -0.5, -1.0};
  double a[LD * LD] = {}, y[LD] = {};
  for (int r = 0; r < 3; ++r) {
    double t = 1.0;
    for (int j = 0; j <= 2; ++j, t *= xs[r]) a[j * LD + r] = t;
    y[r] = 2.0 + 3.0 * xs[r];  // falls towards -1
  }
  double xmin = 0.0, emin = 0.0;
  EXPECT_TRUE(locmin(2, 3, a, y, xs, xmin, emin, 0, LD));
  EXPECT_NEAR(xmin, -1.0, 1e-14);
  EXPECT_NEAR(emin, -1.0, 1e-12);
  for (int r = 0; r < 3; ++r) a[r] = 0.0;  // no constant term: singular
  xmin = emin = 7.0;
  EXPECT_FALSE(locmin(2, 3, a, y, xs, xmin, emin, 0, LD));
  EXPECT_EQ(xmin, 7.0);
  EXPECT_EQ(emin, 7.0);
  EXPECT_NE(errcapt([&] { locmin(10, 3, a, y, xs, xmin, emin, 0, LD); }).find("degree 10"), std::string::npos);
}

}  // namespace
}  // namespace mrv
