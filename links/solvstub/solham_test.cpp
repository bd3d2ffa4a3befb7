// Link 307 as a program on a step laid out by the test: the point-charge
// record 561 decides whether it chains on or ends the job.
#include "solham.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "morvane/records.h"
#include "testing/linkstep.h"
#include "testing/testrwf.h"
#include "util/rwf/bnpack.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

const char* const Err = " Solvent DBF expansion not available.\n";
const char* const Head = " Density Basis Charge Distribution:\n";

class Run307 : public ::testing::Test {
 protected:
  TestRwf rwf;
  // Runs l307.exe on a step of one atom with record 561 of N1 point
  // charges and N2 density-basis charges (none when N1 < 0), its first
  // word packing N1 and W2; returns the exit status.
  int run(int N1, int N2, int W2, std::string& Out) {
    std::memset(&Mol, 0, sizeof Mol);
    Mol.NAtoms = 1, Mol.IAn[0] = 1, Mol.AtmChg[0] = 1.0;
    stepfiles(rwf.dir);
    if (N1 >= 0) {
      std::vector<double> f(1 + 7 * N1 + 5 * N2, 0.0);
      bnpack(N1, W2, &f[0]);
      for (int k = 0; k < 7 * N1; ++k) f[1 + k] = 100.0 + k;
      for (int k = 0; k < N2; ++k)
        for (int x = 0; x < 5; ++x) f[1 + 7 * N1 + 5 * k + x] = (k + 1) * (x + 1) * (x == 3 ? -0.25 : 0.5);
      xwrite(IRwChg, f.data(), static_cast<wlen>(f.size()));
    }
    std::vector<RouteEntry> r(1);
    r[0].link = 307;
    steprte(r);
    return runlink(rwf.dir, 307, Out);
  }
};

TEST_F(Run307, ChainsOnWithoutAnExpansion) {
  for (auto [n1, n2] : {std::pair{-1, 0}, std::pair{0, 0}, std::pair{3, 0}}) {
    std::string out;
    EXPECT_EQ(run(n1, n2, n2, out), 0) << out;
    EXPECT_EQ(out.find(Head), std::string::npos) << out;
    EXPECT_NE(out.find("Normal termination"), std::string::npos) << out;
  }
}

// The charges are printed after the point charges, whatever their number,
// then the error; a negative count gives the error alone.
TEST_F(Run307, AnExpansionEndsTheJob) {
  std::string out;
  EXPECT_EQ(run(2, 2, 2, out), 1) << out;
  const std::string want = std::string(Head) +
                           " X=   0.500000 Y=   1.000000 Z=   1.500000 Q=  -1.000000 E=   2.500000.\n"
                           " X=   1.000000 Y=   2.000000 Z=   3.000000 Q=  -2.000000 E=   5.000000.\n" +
                           Err;
  EXPECT_NE(out.find(want), std::string::npos) << out;
  out.clear();
  EXPECT_EQ(run(0, 0, -1, out), 1) << out;
  EXPECT_EQ(out.find(Head), std::string::npos) << out;
  EXPECT_NE(out.find(Err), std::string::npos) << out;
}

// A record shorter than its counts is reported, not read past its end.
TEST_F(Run307, AShortRecordIsReported) {
  std::string out;
  EXPECT_EQ(run(1, 0, 2, out), 1) << out;
  EXPECT_NE(out.find("File 561 holds fewer charges than its counts 1 and 2."), std::string::npos) << out;
}

}  // namespace
}  // namespace mrv
