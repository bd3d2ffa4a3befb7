#include "strdd.h"

#include <gtest/gtest.h>

#include "exdfix.h"
#include "morvane/recnums.h"
#include "testing/testrwf.h"

namespace mrv {
namespace {

using namespace exdfix;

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

}  // namespace
}  // namespace mrv
