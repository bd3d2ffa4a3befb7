#include "sciscf.h"

#include <gtest/gtest.h>

#include <vector>

namespace mrv {
namespace {

// Which cycles compute the reaction field: the first, every third after
// the last computed one, and any cycle that is forced (a stage's first, or
// the one after an estimate that would have ended the SCF).
TEST(SciCycles, FieldComputedEveryThirdCycleOrWhenForced) {
  struct Case {
    int4 NCyc, NFrsh1;
    bool Force, Fresh;
  };
  const Case cases[] = {
      {1, 0, false, true},   // nothing computed yet
      {5, 0, false, true},   // nor here (a later stage's first)
      {2, 1, false, false},  // estimated
      {3, 1, false, false},  // estimated
      {4, 1, false, true},   // SciEvery cycles on
      {9, 4, false, true},   // more than that
      {5, 4, true, true},    // forced
      {6, 4, false, false},
  };
  for (const Case& c : cases) EXPECT_EQ(scifrs(c.NCyc, c.NFrsh1, c.Force), c.Fresh) << c.NCyc << " " << c.NFrsh1;
}

// The density test's verdict with the reaction field: it stands without
// estimates; after an estimated field the next cycle computes it; after
// estimates a computed field whose DIIS error is far above the criterion
// (the density standing still on estimated cycles) restarts the subspace.
TEST(SciCycles, TheScfEndsOnlyOnAComputedSelfConsistentField) {
  struct Case {
    bool Conv, Est;
    int4 NEst;
    real8 Err;
    SciCnv Want;
  };
  const real8 cr = 1.0e-8;
  const Case cases[] = {
      {false, true, 3, 1.0e-2, SciCnv::Go},     // not converged: nothing to change
      {true, false, 0, 1.0e-4, SciCnv::Go},     // no estimates: DIIS as without the field
      {true, true, 3, 1.0e-9, SciCnv::Field},   // the last field estimated
      {true, false, 3, 1.15e-4, SciCnv::Restart},
      {true, false, 3, 1.0e-6, SciCnv::Go},     // 100 times the criterion
      {true, false, 3, 2.0e-8, SciCnv::Go},
      {true, false, 3, 0.0, SciCnv::Go},        // no DIIS step in the last cycle
  };
  for (const Case& c : cases) {
    SciStep st;
    st.Est = c.Est;
    st.NEst = c.NEst;
    EXPECT_EQ(scicnv(c.Conv, st, c.Err, cr), c.Want) << c.Conv << c.Est << c.NEst << " " << c.Err;
  }
}

// The accuracy of the charges follows the density change within its bounds.
TEST(SciCycles, AccuracyOfTheChargesFollowsTheDensityChange) {
  EXPECT_DOUBLE_EQ(scithq(2.0), 1.0e-9);   // the first cycle: no change yet
  EXPECT_DOUBLE_EQ(scithq(1.0e-3), 1.0e-9);
  EXPECT_DOUBLE_EQ(scithq(1.0e-6), 1.0e-10);
  EXPECT_DOUBLE_EQ(scithq(1.0e-8), 1.0e-12);
  EXPECT_DOUBLE_EQ(scithq(1.0e-12), 1.0e-12);
}

// A field linear in the density, F(P) = L P on packed 2 x 2 matrices, and
// its energy (1/2) tr(F(P) P) (the polarisation energy of a linear
// response): the estimate from two computed fields is exact for a density
// on their line, and its energy too (the trapezoid of a linear slope);
// off the line it keeps the component along it; with one computed field it
// is that field.
TEST(SciCycles, EstimateFromTheLastTwoFields) {
  const int4 n = 2;
  const wlen ntt = 3;
  // L symmetric in the trace product tr(A B) = a0 b0 + 2 a1 b1 + a2 b2.
  auto field = [](const std::vector<real8>& p) {
    return std::vector<real8>{-0.3 * p[0] - 0.1 * p[1], -0.05 * p[0] - 0.2 * p[1] - 0.02 * p[2],
                              -0.04 * p[1] - 0.5 * p[2]};
  };
  auto tr = [](const std::vector<real8>& a, const std::vector<real8>& b) {
    return a[0] * b[0] + 2.0 * a[1] * b[1] + a[2] * b[2];
  };
  auto epol = [&](const std::vector<real8>& p) { return 0.5 * tr(field(p), p); };
  const std::vector<real8> p0{1.0, 0.2, 0.8}, p1{1.1, 0.25, 0.7};
  SciStep st;
  st.P0 = p0;
  st.P1 = p1;
  st.FH0 = field(p0);
  st.FH1 = field(p1);
  st.NFrsh0 = 1;
  st.NFrsh1 = 4;
  st.EPol = epol(p1);
  std::vector<real8> fh(ntt);

  for (real8 t : {0.3, 1.0, -0.5}) {
    std::vector<real8> p(ntt);
    for (wlen k = 0; k < ntt; ++k) p[k] = p1[k] + t * (p1[k] - p0[k]);
    const real8 e = sciest(st, ntt, n, p.data(), fh.data());
    const std::vector<real8> f = field(p);
    for (wlen k = 0; k < ntt; ++k) EXPECT_NEAR(fh[k], f[k], 1e-14) << t;
    EXPECT_NEAR(e, epol(p), 1e-14) << t;
  }

  // Off the line: a change perpendicular to P1 - P0 is not seen.
  const std::vector<real8> perp{0.1, 0.0, 0.1};  // (P1 - P0) . perp = 0.01 - 0.01 = 0
  std::vector<real8> p(ntt);
  for (wlen k = 0; k < ntt; ++k) p[k] = p1[k] + perp[k];
  sciest(st, ntt, n, p.data(), fh.data());
  for (wlen k = 0; k < ntt; ++k) EXPECT_NEAR(fh[k], st.FH1[k], 1e-15);

  // Far along the line the step is held to one more step of the last two.
  for (wlen k = 0; k < ntt; ++k) p[k] = p1[k] + 3.0 * (p1[k] - p0[k]);
  sciest(st, ntt, n, p.data(), fh.data());
  for (wlen k = 0; k < ntt; ++k) EXPECT_NEAR(fh[k], 2.0 * st.FH1[k] - st.FH0[k], 1e-15);

  // One computed field: kept as it is.
  st.NFrsh0 = 0;
  for (wlen k = 0; k < ntt; ++k) p[k] = p1[k] + 0.5 * (p1[k] - p0[k]);
  sciest(st, ntt, n, p.data(), fh.data());
  for (wlen k = 0; k < ntt; ++k) EXPECT_DOUBLE_EQ(fh[k], st.FH1[k]);
}

}  // namespace
}  // namespace mrv
