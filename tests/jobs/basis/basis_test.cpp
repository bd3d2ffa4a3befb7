// Jobs through the basis step (link 301).  Geometries in bohr; nuclear
// repulsion energies from Psi4 1.3.2 at them.
#include "jobrun.h"
#include "testing/refener.h"

namespace mrvjob {

namespace {

class BasisJob : public JobDir {};

TEST_F(BasisJob, MoleculeThenBasis) {
  struct {
    const char* job;
    int status;
    std::vector<std::string> lines;
  } cases[] = {
      {"bas2o",
       0,
       {" Basis set 6-31G* with Cartesian d and f functions.\n",
        "     19 basis functions,     36 primitive Gaussians,     10 shells\n",
        "      5 alpha electrons,      5 beta electrons\n",
        " The nuclear repulsion energy is         9.1873335792 hartrees.\n", " Normal termination"}},
      {"basnh2",
       0,
       {"      7 basis functions,     21 primitive Gaussians,      5 shells\n",
        "      5 alpha electrons,      4 beta electrons\n",
        " The nuclear repulsion energy is         7.7510903179 hartrees.\n"}},
      {"baspure", 0, {" Basis set 6-31G* with pure d and f functions.\n", "     18 basis functions,"}},
      {"basmult", 1, {" Charge 0 and multiplicity 2 do not fit 10 electrons.\n", "Error termination in ML301"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.job);
    input(std::string(c.job) + ".com");
    Result r = run({Morvane, c.job});
    EXPECT_EQ(r.status, c.status) << r.err;
    std::string log = slurp(work / (std::string(c.job) + ".log"));
    for (const std::string& l : c.lines) EXPECT_EQ(count(log, l), 1) << l << "\n" << log;
  }
}

// Water in each of the other basis sets the suite ships, one step each:
// the number of functions of the set and the SCF energy of Psi4 with its
// own copy of the set (testing/refener.h).
TEST_F(BasisJob, EverySetGivesTheReferenceEnergy) {
  const std::string log = job("basnew", 0);
  const std::vector<Done> d = dones(log);
  struct {
    const char* basis;
    const char* nbasis;
  } cases[] = {{"6-31+G*", "     23 basis functions,"},  {"6-311G**", "     30 basis functions,"},
               {"cc-pVTZ", "     58 basis functions,"},  {"aug-cc-pVDZ", "     41 basis functions,"},
               {"def2-SVP", "     24 basis functions,"}, {"def2-TZVP", "     43 basis functions,"}};
  ASSERT_EQ(d.size(), std::size(cases)) << log;
  for (std::size_t i = 0; i < d.size(); ++i) {
    SCOPED_TRACE(cases[i].basis);
    EXPECT_NEAR(d[i].e, mrv::refener("H2O", cases[i].basis, "RHF").e, 1e-9);
    EXPECT_EQ(count(log, cases[i].nbasis), 1);
  }
}

// Without link 101 before it the basis step has no molecule: it says so and
// the job ends in error.
TEST_F(BasisJob, NoMoleculeBeforeTheBasisStep) {
  std::string log = job("basnomol", 1);
  EXPECT_EQ(count(log, " No atoms: the molecule must be read (link 101) before the basis step.\n"), 1) << log;
  EXPECT_EQ(count(log, "Error termination in ML301"), 1) << log;
}

}  // namespace

}  // namespace mrvjob
