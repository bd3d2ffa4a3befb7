// The set-up of link 914 on real molecules: the route puts it after the
// SCF, it loads the orbital window, writes the diagonals and 635's header,
// makes the guess vectors and their first products (checked against the
// dense matrix in links/excite/cisax_test.cpp), and ends the job in error
// before the iterations, which this build lacks.
#include "jobrun.h"

namespace mrvjob {

namespace {

class ExciteJob : public JobDir {};

const std::string NotYet = " The excited-state iterations of link 914 are not available in this build";

TEST_F(ExciteJob, ClosedAndOpenShellSetUpThenAnHonestEnd) {
  struct Case {
    const char* name;
    const char* counts;
    int guesses;
  };
  // Water STO-3G: 5 occupied, 2 virtual orbitals, 10 pairs per spin; 2
  // states of each spin, 4 x 2 roots each.  NH2: 5 + 2 alpha and 4 + 3
  // beta pairs; 3 states, 4 x 3 roots.
  const Case cases[] = {
      {"ciswat", " Excited states: 4 singlets and triplets, 16 roots sought (Davidson iterations), subspace of at "
                 "most 200 vectors; 20 excitations.",
       16},
      {"cisnh2", " Excited states: 3 states, 12 roots sought (Davidson iterations), subspace of at most 200 "
                 "vectors; 22 excitations.",
       12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = job(c.name, 1);
    EXPECT_EQ(dones(log).size(), 1u) << log;
    EXPECT_EQ(count(log, " DFT=F DoStab=F Mixed=F DoRPA=F DoScal=F NonHer=F"), 1) << log;
    EXPECT_EQ(count(log, c.counts), 1) << log;
    const std::string g = std::to_string(c.guesses);
    EXPECT_EQ(count(log, "    " + g + " initial guesses have been made."), 1) << log;
    EXPECT_EQ(count(log, " Products of the singles matrix formed for the " + g + " guess vectors."), 1) << log;
    EXPECT_EQ(count(log, NotYet), 1) << log;
    EXPECT_EQ(count(log, " Normal termination"), 0) << log;
  }
}

TEST_F(ExciteJob, AFunctionalIsRefused) {
  const std::string log = job("cisdft", 1);
  EXPECT_EQ(count(log, " Excited states of a density functional (TD-DFT) are not available in this build."), 1)
      << log;
  EXPECT_EQ(count(log, NotYet), 0) << log;
}

}  // namespace

}  // namespace mrvjob
