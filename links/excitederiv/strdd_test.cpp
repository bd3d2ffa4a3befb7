#include "strdd.h"

#include <gtest/gtest.h>

#include "exdfix.h"
#include "morvane/recnums.h"
#include "testing/testrwf.h"
#include "util/rwf/bnpack.h"

namespace mrv {
namespace {

using namespace exdfix;

int4 flags619(int4* Second = nullptr) {
  real8 w = get(IRwPrp, 1)[0];
  int4 f = 0, s = 0;
  bnupak(&w, f, s);
  if (Second) *Second = s;
  return f;
}

// savpdf over a mixed run (3 field components, NAt3 = 6): the
// interchange-type call (rows: every degree) and the Ty*Gx(T)-type call
// (rows: nuclear coordinates only, no polarizability), against loops.
TEST(savpdf, AccumulatesPolarizabilityDipoleDerivativesAndForceConstants) {
  TestRwf rwf;
  const int4 nat3 = 6, nd = 9, nt = 21;
  const std::vector<real8> pol0 = rnd(6, 1), dd0 = rnd(18, 2), fc0 = rnd(nt, 3), m = rnd(nd * nd, 4),
                           m2 = rnd(nat3 * nd, 5);
  const int ip = mk(pol0), idd = mk(dd0), ifc = mk(fc0), im = mk(m2);
  std::vector<real8> mm = m, buf(nt), dbuf(18);
  savpdf(6, 0, true, true, true, nat3, nd, nd, mm.data(), dbuf.data(), buf.data(), 0, ifc, ip, idd);
  const auto M = [&](int i, int j) { return m[i + nd * j]; };
  std::vector<real8> pol = pol0, dd = dd0, fc = fc0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j <= i; ++j) pol[i * (i + 1) / 2 + j] -= 0.5 * (M(i, j) + M(j, i));
  for (int i = 0; i < nat3; ++i)
    for (int k = 0; k < 3; ++k) dd[k + 3 * i] -= M(3 + i, k);
  for (int i = 0; i < nat3; ++i)
    for (int j = 0; j <= i; ++j) fc[i * (i + 1) / 2 + j] += 0.5 * (M(3 + j, 3 + i) + M(3 + i, 3 + j));
  near(get(ip), pol);
  near(get(idd), dd);
  near(get(ifc), fc);
  // Rows nuclear only (KPol = 0): the dipole derivatives from row 1, the
  // force constants past the 3 field columns; M read from its file.
  std::vector<real8> mbuf(nat3 * nd);
  savpdf(6, 0, false, true, true, nat3, nat3, nd, mbuf.data(), buf.data(), buf.data(), im, ifc, 0, idd);
  const auto M2 = [&](int i, int j) { return m2[i + nat3 * j]; };
  for (int i = 0; i < nat3; ++i)
    for (int k = 0; k < 3; ++k) dd[k + 3 * i] -= M2(i, k);
  for (int i = 0; i < nat3; ++i)
    for (int j = 0; j <= i; ++j) fc[i * (i + 1) / 2 + j] += 0.5 * (M2(j, 3 + i) + M2(i, 3 + j));
  near(get(idd), dd);
  near(get(ifc), fc);
  near(get(ip), pol);  // untouched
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
