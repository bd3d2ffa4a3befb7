#include "sciscf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/errcapt.h"

namespace mrv {
namespace {

// The storage of the coupling matrices for 100 points (one square matrix
// 10000 words, the inverse distances 4950): by the free memory, or the mode
// the job asks for when it fits.
TEST(SciMem, ModeByTheFreeMemoryOrAsAsked) {
  struct Case {
    int4 mem, iscal;
    long free;
    int4 want;
  } cases[] = {
      {-1, 2, 20000, 3}, {-1, 2, 19999, 2}, {-1, 2, 10000, 2},  {-1, 2, 9999, 1}, {-1, 0, 1000000, 1}, {-1, 0, 4950, 1},
      {-1, 0, 4949, 0},  {-1, 2, 4949, 0},  {0, 2, 1000000, 0}, {2, 0, 10000, 2}, {3, 0, 20000, 3},    {1, 2, 4950, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sciimem(c.mem, c.iscal, 100, c.free), c.want) << c.mem << " " << c.iscal << " " << c.free;
  const std::string out = errcapt([] { sciimem(3, 2, 100, 19999); });
  EXPECT_NE(out.find("SCI-PCM memory mode 3 (IOp(75)) needs 20000 words for 100 points; 19999 are free."),
            std::string::npos)
      << out;
}

// A cycle that keeps the field adds half of it to each Fock matrix and
// takes the polarisation energy to first order in the density's change:
// E + (1/2) sum over the whole matrix of F dP, the off-diagonal elements of
// the packed triangles twice.  For an energy quadratic in the density the
// error falls as the square of the change.  Averaging (update digit 5)
// adds half the difference of the kept and the new field.
TEST(SciKeep, FieldKeptToFirstOrder) {
  // EPol(P) = a.P + (1/2) P.K.P over the three elements of a packed 2 x 2
  // density (the off-diagonal weight 2 in the whole-matrix sums), F = 2
  // dEPol/dP as a packed matrix.
  const std::vector<real8> a = {0.3, -0.2, 0.5}, w = {1.0, 2.0, 1.0};
  const real8 k[3][3] = {{0.4, 0.1, 0.0}, {0.1, 0.6, 0.2}, {0.0, 0.2, 0.3}};
  auto epol = [&](const std::vector<real8>& P) {
    real8 e = 0.0;
    for (int i = 0; i < 3; ++i) {
      e += w[i] * a[i] * P[i];
      for (int j = 0; j < 3; ++j) e += 0.5 * w[i] * w[j] * P[i] * k[i][j] * P[j];
    }
    return e;
  };
  auto fld = [&](const std::vector<real8>& P) {
    std::vector<real8> f(3);
    for (int i = 0; i < 3; ++i) {
      f[i] = a[i];
      for (int j = 0; j < 3; ++j) f[i] += k[i][j] * w[j] * P[j];
      f[i] *= 2.0;
    }
    return f;
  };
  const std::vector<real8> p0 = {1.2, -0.4, 0.8};
  SciStep st;
  st.FSav = fld(p0);
  st.PSav = p0;
  st.ESav = epol(p0);
  st.Saved = true;
  // Changes along the diagonal and off it, each at two sizes.
  for (const std::vector<real8>& dir : {std::vector<real8>{1.0, 0.0, -0.5}, std::vector<real8>{0.0, 1.0, 0.0}}) {
    real8 err[2];
    for (int s = 0; s < 2; ++s) {
      const real8 h = s == 0 ? 1e-2 : 1e-3;
      std::vector<real8> pa(3), fa(3, 1.0), fb(3, -1.0);
      for (int i = 0; i < 3; ++i) pa[i] = 0.5 * (p0[i] + h * dir[i]);
      std::vector<real8> p(3);
      for (int i = 0; i < 3; ++i) p[i] = 2.0 * pa[i];
      const real8 e = scikep(st, 2, pa.data(), nullptr, fa.data(), fb.data());
      err[s] = std::abs(e - epol(p));
      for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(fa[i], 1.0 + 0.5 * st.FSav[i]);
        EXPECT_DOUBLE_EQ(fb[i], -1.0 + 0.5 * st.FSav[i]);
      }
    }
    EXPECT_GT(err[0], 0.0);
    EXPECT_NEAR(err[1] / err[0], 0.01, 1e-6);
  }
  // Averaging: the Fock matrices end with the average of the two fields
  // (the new one already added by the call that computed it), which is kept.
  st.FNew = {2.0, 4.0, 6.0};
  st.PNew = p0;
  const std::vector<real8> kept = st.FSav;
  std::vector<real8> fa(3), pa(3);
  for (int i = 0; i < 3; ++i) {
    fa[i] = 0.5 * st.FNew[i];
    pa[i] = 0.5 * p0[i];
  }
  const real8 e = scikep(st, 2, pa.data(), nullptr, fa.data(), nullptr, true, 7.0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(fa[i], 0.25 * (kept[i] + st.FNew[i]));
    EXPECT_DOUBLE_EQ(st.FSav[i], 0.5 * (kept[i] + st.FNew[i]));
  }
  EXPECT_DOUBLE_EQ(e, 0.5 * (7.0 + epol(p0)));
}

}  // namespace
}  // namespace mrv
