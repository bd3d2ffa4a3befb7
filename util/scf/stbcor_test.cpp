#include "util/scf/stbcor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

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

}  // namespace
}  // namespace mrv
