// The gradient terms of link 914's requested root in whole jobs: the
// state's spin line, the pieces of each spin printed at print level 1, a
// normal end.  Their values are checked against dense formulas in
// links/excite/prtfmt_test.cpp.
#include "jobrun.h"

namespace mrvjob {

namespace {

class CISGrdJob : public JobDir {};

TEST_F(CISGrdJob, PiecesOfTheRequestedRoot) {
  struct Case {
    const char* name;
    const char* spin;
    int spins;  // pieces printed per kind: 1 closed shell, 2 open shell
  };
  for (const Case c : {Case{"cisgrdw", " The selected state is a singlet\n", 1},
                       Case{"cisgrdn", " The state does not have a specific multiplicity.\n", 2}}) {
    SCOPED_TRACE(c.name);
    const std::string log = job(c.name, 0);
    EXPECT_EQ(count(log, c.spin), 1) << log;
    for (const char* p : {"C1", "C2", "F1ij", "F1ab", "S1ij", "S1ab"}) {
      EXPECT_EQ(count(log, std::string(" ") + p + "-Alpha:\n"), 1) << p;
      EXPECT_EQ(count(log, std::string(" ") + p + "-Beta:\n"), c.spins - 1) << p;
    }
    EXPECT_EQ(count(log, " Normal termination"), 1) << log;
  }
}

}  // namespace

}  // namespace mrvjob
