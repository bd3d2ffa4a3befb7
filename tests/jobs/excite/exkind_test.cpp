// Every state of an unrestricted reference carries its kind word "?Spin",
// also a state whose alpha part is negligible (an excitation of beta
// electrons alone): the vinoxy doublet's states from 436 or 442 on lost it
// ("-A'" alone) beside a line about the vector's small elements, which the
// report no longer prints.
#include "jobrun.h"

namespace mrvjob {

namespace {

class ExKindJob : public JobDir {};

// All the states of vinoxy UHF/3-21G (33 functions, 12 alpha and 11 beta
// electrons: 12 x 21 + 11 x 22 = 494 excitations), by CI singles.  Every
// line names the kind, among them states whose coefficients are all of
// beta pairs (the report is one for every method: TDA and TDDFT lost the
// word at the same states).
TEST_F(ExKindJob, EveryStateOfAnOpenShellCarriesItsKindWord) {
  const std::string log = job("exkindvx", 0);
  EXPECT_EQ(count(log, Normal), 1) << log;
  const std::string& s = log;
  const std::vector<std::string> lines = statelines(s);
  EXPECT_EQ(lines.size(), 494u) << s;
  for (const std::string& l : lines) EXPECT_NE(l.find("?Spin  -"), std::string::npos) << l;
  EXPECT_EQ(count(s, "LASSW"), 0) << s;
  EXPECT_EQ(count(s, "elements less than"), 0) << s;
  // The beta-only states are there: a state block whose coefficient
  // lines are all "B" pairs.
  int betaonly = 0;
  for (std::size_t p = s.find(" Excited State "); p != std::string::npos;) {
    const std::size_t q = s.find(" Excited State ", p + 1);
    const std::string block = s.substr(p, q == std::string::npos ? std::string::npos : q - p);
    if (block.find("A ->") == std::string::npos && block.find("B ->") != std::string::npos) ++betaonly;
    p = q;
  }
  EXPECT_GT(betaonly, 0) << s;
}

}  // namespace

}  // namespace mrvjob
