#include "util/rwf/savdp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "morvane/recnums.h"
#include "testing/testrwf.h"
#include "util/rwf/bnpack.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

// N arbitrary values of one pattern per Seed.
std::vector<real8> rnd(long N, unsigned Seed) {
  std::vector<real8> v(N);
  for (long k = 0; k < N; ++k) v[k] = std::sin(1.7 * Seed + 0.9 * k);
  return v;
}

// The whole record F.
std::vector<real8> get(int F) {
  std::vector<real8> v(itqry(F));
  if (!v.empty()) fileio(2, -F, long(v.size()), v.data(), 0);
  return v;
}

void near(const std::vector<real8>& A, const std::vector<real8>& B) {
  ASSERT_EQ(A.size(), B.size());
  for (std::size_t k = 0; k < A.size(); ++k) EXPECT_NEAR(A[k], B[k], 1e-12) << "word " << k;
}

int4 flags619(int4* Second = nullptr) {
  real8 w = get(IRwPrp)[0];
  int4 f = 0, s = 0;
  bnupak(&w, f, s);
  if (Second) *Second = s;
  return f;
}

// 619: flags only ever set, the second packed integer kept, the dipole
// derivatives and the polarizability added (a second run doubles them),
// the dipole replaced; a record shorter than its layout is lengthened.
TEST(Prop619, FlagsAddsAndTheDipole) {
  TestRwf rwf;
  const int4 nat3 = 6;
  std::vector<real8> r(5, 0.0);
  bnpack(2, 77, r.data());
  r[1] = 9.0;
  xwrite(IRwPrp, r.data(), 5);
  const std::vector<real8> pol = {1, 2, 3, 4, 5, 6}, a = rnd(3 * nat3, 7);
  addpol(nat3, pol.data());
  int4 second = 0;
  EXPECT_EQ(flags619(&second), 6);
  EXPECT_EQ(second, 77);
  EXPECT_EQ(itqry(IRwPrp), 20 + 15 * nat3);
  std::vector<real8> w(nat3 * (nat3 + 1) / 2 + 3 * nat3);
  savdp1(6, 0, true, false, nat3, 3, a.data(), w.data(), w.data());
  addpol(nat3, pol.data());
  savdp1(6, 0, true, false, nat3, 3, a.data(), w.data(), w.data());
  const std::vector<real8> v = get(IRwPrp);
  EXPECT_EQ(flags619(), 6);
  EXPECT_EQ(v[1], 9.0);
  for (int k = 0; k < 3 * nat3; ++k) EXPECT_EQ(v[4 + k], 2 * a[k]);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(v[4 + 3 * nat3 + k], 2 * pol[k]);
  const real8 d[3] = {0.5, -0.25, 0.125};
  putdip(nat3, d);
  putdip(nat3, d);
  const std::vector<real8> u = get(IRwPrp);
  EXPECT_EQ(flags619(), 7);
  EXPECT_EQ(u[1], 0.5);
  EXPECT_EQ(u[2], -0.25);
  EXPECT_EQ(u[3], 0.125);
  for (int k = 4; k < int(u.size()); ++k) EXPECT_EQ(u[k], v[k]);
}

// 585: savdpi adds the symmetrised square, savdp1 subtracts it (with the
// dipole-derivative columns skipped when DoElec).
TEST(Prop585, ForceConstantsAddedAndSubtracted) {
  TestRwf rwf;
  const int4 nat3 = 3, nt = 6;
  const std::vector<real8> fc0 = rnd(nt, 8), a = rnd(nat3 * nat3, 9);
  xwrite(IRwFC, fc0.data(), nt);
  std::vector<real8> w(nt + 3 * nat3);
  savdpi(6, 0, false, true, nat3, nat3, a.data(), w.data(), w.data());
  std::vector<real8> want = fc0;
  for (int i = 0; i < nat3; ++i)
    for (int j = 0; j <= i; ++j) want[i * (i + 1) / 2 + j] += 0.5 * (a[j + 3 * i] + a[i + 3 * j]);
  near(get(IRwFC), want);
  savdp1(6, 0, false, true, nat3, nat3, a.data(), w.data(), w.data());
  near(get(IRwFC), fc0);
}

}  // namespace
}  // namespace mrv
