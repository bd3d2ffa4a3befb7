// The CIS-MP2 correction through link 914: its report, and its ground-state
// second-order energy (E(CIS-MP2) less the corrected excitation energy)
// against link 901's MP2 energy of the same molecule; the closed shell's
// refusal of the in-memory form.  The correction itself is checked against
// a sum over determinants in links/excite/cismp2_test.cpp.
#include <cstdio>

#include "jobrun.h"

namespace mrvjob {

namespace {

class CisMp2Job : public JobDir {};

// The number after Key (a D-exponent real) on the first line holding it.
double firstdnum(const std::string& Log, const std::string& Key) {
  const std::size_t p = Log.find(Key);
  if (p == std::string::npos) return 0.0;
  std::string v = Log.substr(p + Key.size(), 30);
  for (char& c : v)
    if (c == 'D') c = 'E';
  return std::strtod(v.c_str(), nullptr);
}

TEST_F(CisMp2Job, GroundStateEnergyIsLink901s) {
  const std::string log = job("cismp2w", 0), mp2 = job("cismp2m", 0);
  EXPECT_EQ(count(log, " 2nd-order MP Correction to the CiSingles state  1\n"), 1) << log;
  EXPECT_EQ(count(log, " This state is a singlet. \n"), 1) << log;
  const double ecis = firstdnum(log, " CIS     Exc. E: "), e2 = firstdnum(log, " CIS-E2 Total   : "),
               ecm = firstdnum(log, "E(CIS-MP2)= "), dcm = firstdnum(log, " CIS-MP2 Exc. E: ");
  EXPECT_NEAR(firstdnum(log, " CIS-E2 doubles : ") + firstdnum(log, " CIS-E2 triples : "), e2, 1e-11);
  EXPECT_NEAR(ecm, donee(log) + ecis + e2, 1e-9);
  EXPECT_LT(e2, -0.01);
  EXPECT_NEAR(ecm - dcm, firstdnum(mp2, "EUMP2= "), 1e-9) << mp2;
}

TEST_F(CisMp2Job, TheInMemoryFormNeedsAnOpenShell) {
  const std::string log = job("cismp2x", 1);
  EXPECT_EQ(count(log, "Primitive program only deals with open shell."), 1) << log;
}

}  // namespace

}  // namespace mrvjob
