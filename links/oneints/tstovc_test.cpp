#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stvfix.h"

namespace mrv {
namespace {

using namespace stvfix;

// Unit overlap (order 4) and vectors whose X^T X has known errors: with two
// classes (vectors 1-2 and 3-4) each kind of error is found where it is,
// the first of equal ones kept; with one class the third line is left out
// and the cross-class elements count as same-class ones.
TEST_F(Stv, TstOVcReportsTheLargestErrorOfEachKind) {
  const int n = 4, m = 4;
  std::vector<double> s(10, 0.0);
  for (int i = 0; i < n; ++i) s[i * (i + 1) / 2 + i] = 1.0;
  // X = 1 + E with small off-diagonal E: W = X^T X = 1 + E + E^T + E^T E.
  std::vector<double> x(n * m, 0.0);
  for (int i = 0; i < n; ++i) x[i * n + i] = 1.0;
  x[0 * n + 0] = 1.0 + 1.0e-6;  // W(1,1) - 1 = 2e-6 + 1e-12
  x[1 * n + 0] = 3.0e-5;        // W(2,1) = 3e-5
  x[3 * n + 1] = 4.0e-4;        // W(4,2) = 4e-4 (across the classes), W(4,4) - 1 = 1.6e-7 + 4e-10
  x[3 * n + 2] = 2.0e-5;        // W(4,3) = 2e-5
  xwrite(IRwS, s.data(), 10);
  xwrite(IRwX, x.data(), n * m);
  std::vector<double> ws(10), wx(n * m), ww(n * m);
  double err = 0.0;
  const int two[2] = {2, 2}, one[1] = {4};
  testing::internal::CaptureStdout();
  TstOVc(6, 1, IRwS, IRwX, n, m, 2, two, ws.data(), wx.data(), ww.data(), err);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " TstOVc:  Largest diagonal error= 2.00D-06 IB=1 I=    1.\n"
            " TstOVc:  Largest same sym error= 3.00D-05 IB=1 I=    2 J=    1.\n"
            " TstOVc:  Largest diff sym error= 4.00D-04 IB=2 JB=1 I=    4 J=    2.\n");
  EXPECT_NEAR(err, 4.0e-4, 1e-15);
  testing::internal::CaptureStdout();
  TstOVc(6, 1, IRwS, IRwX, n, m, 1, one, ws.data(), wx.data(), ww.data(), err);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " TstOVc:  Largest diagonal error= 2.00D-06 IB=1 I=    1.\n"
            " TstOVc:  Largest same sym error= 4.00D-04 IB=1 I=    4 J=    2.\n");
  EXPECT_NEAR(err, 4.0e-4, 1e-15);
  testing::internal::CaptureStdout();
  TstOVc(6, 0, IRwS, IRwX, n, m, 1, one, ws.data(), wx.data(), ww.data(), err);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
}  // namespace mrv
