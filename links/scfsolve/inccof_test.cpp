#include "inccof.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/testrwf.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

using Vec = std::vector<real8>;

constexpr int IcN = 2, IcNTT = 3;

class IncCof : public ::testing::Test {
 protected:
  TestRwf rwf;
  const int RD = igetrw(0, 0);  // the earlier changes: a scratch file, as the cycle gives it
  // Stores the earlier changes one after another.
  void store(const std::vector<Vec>& d) {
    Vec all;
    for (const Vec& v : d) all.insert(all.end(), v.begin(), v.end());
    conddf(RD, wlen(all.size()) + 1);
    if (!all.empty()) fileio(1, -RD, wlen(all.size()), all.data(), 0);
  }
  struct Out {
    Vec c, pa, pb;
    std::string log;
  };
  Out run(int4 ISpin, int4 NPrev, Vec pa, Vec pb, int4 IPrint = 0) {
    Out o;
    o.c.assign(NPrev + 1, -99.0);
    Vec w(2 * IcNTT);
    testing::internal::CaptureStdout();
    inccof(6, IPrint, ISpin, IcN, IcNTT, NPrev, RD, w.data(), o.c.data(), pa.data(), pb.data());
    o.log = testing::internal::GetCapturedStdout();
    o.pa = pa;
    o.pb = pb;
    return o;
  }
};

void near(const Vec& a, const Vec& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-14) << i;
}

// The coefficients of one earlier change: the projection, clamped to
// [-3, 3]; a change of zero norm gives 0; no earlier change leaves the
// change alone.  Spin mode 0 copies the remainder to beta.
TEST_F(IncCof, CoefficientTable) {
  const Vec a1 = {1.0, 0.5, -2.0};
  struct {
    const char* what;
    real8 f;  // current change = f * A1 + rest
    Vec rest;
    real8 c;     // expected coefficient
    Vec remain;  // expected remainder
  } cases[] = {
      {"twice A1", 2.0, {0, 0, 0}, 2.0, {0, 0, 0}},
      {"five times A1: clamped", 5.0, {0, 0, 0}, 3.0, {2.0, 1.0, -4.0}},
      {"minus four times A1: clamped", -4.0, {0, 0, 0}, -3.0, {-1.0, -0.5, 2.0}},
      {"a part orthogonal to A1", 1.0, {0.0, 2.0, 1.0}, 1.0, {0.0, 2.0, 1.0}},  // <A1, rest> = 2*0.5*2 - 2 = 0
  };
  store({a1});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Vec p(IcNTT);
    for (int i = 0; i < IcNTT; ++i) p[i] = c.f * a1[i] + c.rest[i];
    const Out o = run(0, 1, p, Vec(IcNTT, 7.0));
    EXPECT_NEAR(o.c[0], c.c, 1e-14);
    near(o.pa, c.remain);
    near(o.pb, c.remain);
  }
  // No earlier change: nothing read, nothing printed, the change stays.
  const Out o = run(0, 0, {1, 2, 3}, {0, 0, 0}, 1);
  near(o.pa, {1, 2, 3});
  near(o.pb, {1, 2, 3});
  EXPECT_EQ(o.log, "");
  // An earlier change of zero norm: coefficient 0.
  store({{0, 0, 0}});
  EXPECT_EQ(run(0, 1, {1, 2, 3}, {0, 0, 0}).c[0], 0.0);
}

// Two spins: both parts of a change make one coefficient; the coefficients
// are taken one after the other against what the earlier ones left.
TEST_F(IncCof, TwoSpinsAndSequentialProjection) {
  const Vec a1 = {1, 0, 0}, b1 = {0, 0, 1}, a2 = {1, 0, 0}, b2 = {0, 0, 0};
  store({a1, b1, a2, b2});
  // PA = 2 a1, PB = 4 b1: <D1,P> = 2 + 4 = 6, <D1,D1> = 2, c1 = 3; remainder
  // PA = -a1, PB = b1; then c2 = <a2, -a1> / 1 = -1, remainder PA = 0.
  const Out o = run(1, 2, {2, 0, 0}, {0, 0, 4});
  EXPECT_NEAR(o.c[0], 3.0, 1e-14);
  EXPECT_NEAR(o.c[1], -1.0, 1e-14);
  near(o.pa, {0, 0, 0});
  near(o.pb, {0, 0, 1});
}

// The print: RMSU and five coefficients on the first line, the rest five to
// a line after 16 blanks; 1P D10.2 each.
TEST_F(IncCof, PrintOfSevenCoefficients) {
  std::vector<Vec> d;
  for (int k = 0; k < 7; ++k) d.push_back({k == 0 ? 1.0 : 0.0, 0.0, 0.0});
  store(d);
  // PA = (2, 0, 0): c1 = 2, then zeros; remainder 0 in alpha, and beta the
  // copy, so RMSU = 0.
  const Out o = run(0, 7, {2, 0, 0}, {0, 0, 0}, 1);
  EXPECT_EQ(o.log,
            " RMSU=  0.00D+00    CP:  2.00D+00  0.00D+00  0.00D+00  0.00D+00  0.00D+00\n"
            "                    CP:  0.00D+00  0.00D+00\n");
  // RMSU = sqrt((<PB,PB> + <PA,PA>)/2)/N: with PA = PB = (0, 1, 0) the full
  // trace counts the off-diagonal element twice: sqrt(2)/2.
  store({{1, 0, 0}});
  const Out r = run(0, 1, {0, 1, 0}, {0, 0, 0}, 1);
  EXPECT_EQ(r.log, " RMSU=  7.07D-01    CP:  0.00D+00\n");
}

}  // namespace
}  // namespace mrv
