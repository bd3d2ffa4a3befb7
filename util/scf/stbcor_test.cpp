#include "util/scf/stbcor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "testing/errcapt.h"
#include "testing/testrwf.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

// The instability record 1560 of an analysis: curvature 2 Eig, NPart
// partners stored after the vector.
void inst(real8 Eig, int4 NPart) {
  int4 h[12] = {4, 1, 2, 1, 2, 0, 0, 0, 0, 0, 1, NPart};
  const real8 curv = 2.0 * Eig;
  std::memcpy(h + 8, &curv, sizeof curv);
  conddf(IRwInst, intowp(12));
  fileio(1, -IRwInst, intowp(12), h, 0);
}

// The SCF after a correction: below the unstable energy it counts a
// correction and clears the retries of the instability; back at it, the
// retries come in order, 0.5, 0.7 and 0.9 of pi/2 along the instability,
// then the same along its degenerate partner when the analysis stored one,
// each said in the log; once they are spent (three, or six with a
// partner), or the job step's StabMaxTry, the link ends saying what was
// tried, how far the corrections got and the instability left.
TEST(StbCor, RetriesOfACorrectionThatWentBack) {
  const real8 eun = -593.298558956, tol = 1.0e-6;
  for (int4 npart : {0, 1}) {
    SCOPED_TRACE(npart);
    TestRwf rwf;
    inst(-0.0019, npart);
    StbCor s;
    s.EStart = -593.175707672;
    wrstbc(s);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(corend(eun, eun - 1.0e-3, tol));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    s = rdstbc();
    EXPECT_EQ(s.NCor, 1);
    for (int4 k = 1; k <= trymax(npart > 0); ++k) {
      testing::internal::CaptureStdout();
      EXPECT_FALSE(corend(eun, eun + 0.5 * tol, tol));
      const std::string out = testing::internal::GetCapturedStdout();
      const char* ang[] = {"0.50", "0.70", "0.90"};
      EXPECT_NE(out.find(std::string("a rotation of ") + ang[(k - 1) % 3] + " x pi/2 along the instability" +
                         (k > 3 ? "'s degenerate partner." : ".")),
                std::string::npos)
          << out;
      s = rdstbc();
      EXPECT_EQ(s.NTry, k);
      EXPECT_EQ(s.NTryAll, k);
      EXPECT_EQ(s.NCor, 1);
    }
    const std::string out = errcapt([&] { corend(eun, eun, tol); });
    EXPECT_NE(
        out.find(npart ? " Rotations of 0.50, 0.70 and 0.90 x pi/2 along the instability and along its "
                         "degenerate partner also went back to it.\n"
                       : " Rotations of 0.50, 0.70 and 0.90 x pi/2 along the instability also went back to it.\n"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find(" The corrections went from the first wavefunction's   -593.175707672 A.U. to   "
                       "-593.298558956 A.U. in 1 correction.\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(" The wavefunction left has an instability of eigenvalue    -0.001900 hartree"),
              std::string::npos)
        << out;
  }
  // A correction that lowers the energy starts the next instability's
  // retries afresh; the job step's retries stay counted, and at StabMaxTry
  // none is left.
  TestRwf rwf;
  inst(-0.01, 1);
  StbCor s;
  s.NTry = 2, s.NTryAll = StabMaxTry - 1, s.NCor = 2;
  wrstbc(s);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(corend(-1.0, -1.1, 1.0e-6));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(rdstbc().NTry, 0);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(corend(-1.1, -1.1, 1.0e-6));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(rdstbc().NTryAll, StabMaxTry);
  const std::string out = errcapt([&] { corend(-1.1, -1.1, 1.0e-6); });
  EXPECT_NE(out.find(" in 3 corrections.\n"), std::string::npos) << out;
}

// What the SCF reached decides, not the energy step alone: within the
// energy tolerance, orbitals turned past CorAngTol (or, the angle not
// known, a changed <S**2>) are another wavefunction, a correction when
// not above the unstable one; orbitals within the tolerance went back.
TEST(StbCor, AWavefunctionThatMovedIsACorrection) {
  const real8 eun = -1.057161128, tol = 1.0e-6;
  struct Case {
    const char* what;
    real8 e, angle, s2;
    bool counted;
    const char* says;
  } cases[] = {
      {"turned, 9e-7 below", eun - 9.0e-7, 2.0, 0.0049, true,
       " it reached another wavefunction, its occupied orbitals "
       "turned by up to 2.00 degrees, S**2 0.0049"},
      {"S**2 alone, 9e-7 below", eun - 9.0e-7, -1.0, 0.0049, true, " it reached another wavefunction, S**2 0.0049"},
      {"turned, 1e-7 above", eun + 1.0e-7, 2.0, 0.0049, false, " It reached another wavefunction, its occupied"},
      {"not turned, 9e-7 below", eun - 9.0e-7, 1.0e-6, 0.0, false, " It went back to the unstable wavefunction: "},
      {"S**2 unchanged", eun - 9.0e-7, -1.0, 0.0, false, " It went back to the unstable wavefunction: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestRwf rwf;
    inst(-0.00074, 0);
    wrstbc(StbCor{});
    CorMove mv;
    mv.Angle = c.angle, mv.S2 = c.s2, mv.S2Unst = 0.0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(corend(eun, c.e, tol, mv), c.counted);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    EXPECT_EQ(rdstbc().NCor, c.counted ? 1 : 0);
    EXPECT_EQ(rdstbc().NTry, c.counted ? 0 : 1);
  }
}

// occang: the largest angle between two occupied spaces.  Two occupied
// orbitals of four over a non-orthogonal overlap, one turned by t towards
// a virtual one, the other mixed with its occupied partner (no angle).
TEST(StbCor, TheLargestAngleBetweenOccupiedSpaces) {
  // S = L L^T with L lower triangular; orthonormal orbitals C = L^-T Q, Q
  // orthogonal, so that the angles are those of the Q columns.
  const int4 n = 4;
  const real8 l[n][n] = {{1.0, 0, 0, 0}, {0.3, 1.1, 0, 0}, {-0.2, 0.1, 0.9, 0}, {0.05, -0.3, 0.2, 1.2}};
  std::vector<real8> sp;  // packed lower triangle of S
  for (int4 i = 0; i < n; ++i)
    for (int4 j = 0; j <= i; ++j) {
      real8 x = 0.0;
      for (int4 k = 0; k < n; ++k) x += l[i][k] * l[j][k];
      sp.push_back(x);
    }
  // C = L^-T Q by back substitution, column by column.
  auto orbs = [&](const std::vector<real8>& q) {
    std::vector<real8> c(q.size());
    for (std::size_t col = 0; col < q.size() / n; ++col)
      for (int4 i = n - 1; i >= 0; --i) {
        real8 x = q[col * n + i];
        for (int4 k = i + 1; k < n; ++k) x -= l[k][i] * c[col * n + k];
        c[col * n + i] = x / l[i][i];
      }
    return c;
  };
  for (real8 t : {0.0, 1.0e-4, 0.035, 0.6}) {
    const real8 a = 0.3;  // the occupied pair mixed among itself
    const std::vector<real8> q0{1, 0, 0, 0, 0, 1, 0, 0};
    const std::vector<real8> q1{std::cos(a) * std::cos(t),  std::sin(a), std::cos(a) * std::sin(t),  0,
                                -std::sin(a) * std::cos(t), std::cos(a), -std::sin(a) * std::sin(t), 0};
    EXPECT_NEAR(occang(n, 2, orbs(q0).data(), orbs(q1).data(), sp.data()), t, 1e-7) << t;
  }
}

}  // namespace
}  // namespace mrv
