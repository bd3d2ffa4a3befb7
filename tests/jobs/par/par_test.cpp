// Whole jobs whose SCF builds its Fock matrices on several forked
// processes (MORVA_NPROC, or NProc= in the route).
#include <string>
#include <vector>

#include "jobrun.h"
#include "testing/refener.h"

namespace mrvjob {
namespace {

class ParJob : public JobDir {};

// RHF, UHF and ROHF on 1, 2 and 4 processes, the integrals recomputed in
// every cycle (IOp(502/19) = 1: the direct build in parts): the energies of the SCF
// tests, the same on every count to 1e-9.
TEST_F(ParJob, TheSCFEnergiesDoNotDependOnTheProcessCount) {
  input("parscf.com");
  const double ref[3] = {mrv::refener("H2O", "6-31G*", "RHF").e, mrv::refener("NH2", "6-31G*", "UHF").e,
                         mrv::refener("CH2", "6-31G*", "ROHF").e};
  std::vector<Done> serial;
  for (const char* np : {"1", "2", "4"}) {
    SCOPED_TRACE(std::string("MORVA_NPROC=") + np);
    const Result r = run({Morvane, "parscf"}, {std::string("MORVA_NPROC=") + np});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string log = slurp(work / "parscf.log");
    const std::vector<Done> d = dones(log);
    ASSERT_EQ(d.size(), 3u) << log;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(d[i].e, ref[i], 2e-8) << i;
    if (serial.empty()) serial = d;
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(d[i].e, serial[i].e, 1e-9) << i;
      EXPECT_EQ(d[i].cycles, serial[i].cycles) << i;
    }
    EXPECT_EQ(count(log, "did not complete"), 0);
  }
  EXPECT_TRUE(leftsegments().empty());
}

// More than 300 Cartesian functions (21 neon atoms 10 angstrom apart, RHF
// and UHF from the core guess): the SCF recomputes its integrals by its own
// choice and keeps the significant blocks in memory after the first build,
// filled by the processes of that build and read by those of the later
// ones.  The job names its working memory (1 GB), since with too little
// (the sanitizer runs' 128 MB) the unrestricted step leaves the store no
// room and rightly recomputes.  The energy is 21 times the atom's, from Psi4 1.3.2
// (molecule { 0 1 / Ne 0 0 0 / symmetry c1 }, basis 6-31g*, puream false,
// scf_type pk, e_convergence 1e-11, d_convergence 1e-10):
// -128.474406519905; the same on 1, 2 and 4 processes.
TEST_F(ParJob, SignificantIntegralsKeptInMemoryOnAnyProcessCount) {
  input("nestore.com");
  const double ref = 21.0 * -128.474406519905;
  for (const char* np : {"1", "2", "4"}) {
    SCOPED_TRACE(std::string("MORVA_NPROC=") + np);
    const Result r = run({Morvane, "nestore"}, {std::string("MORVA_NPROC=") + np});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string log = slurp(work / "nestore.log");
    EXPECT_EQ(count(log, " Significant integrals kept in memory after their first build:"), 2) << log;
    const std::vector<Done> d = dones(log);
    ASSERT_EQ(d.size(), 2u) << log;
    for (const Done& x : d) {
      EXPECT_NEAR(x.e, ref, 1e-8);
      EXPECT_GT(x.cycles, 3);
    }
  }
  EXPECT_TRUE(leftsegments().empty());
}

// Water/aug-cc-pVDZ keeps its integrals in memory: the supermatrix shipped
// to each of the kit's two workers (MORVA_KITWORKERS) holds 447,931 words,
// about 3.4 frames of the kit (1 MiB).  It crosses in several frames, and
// the job ends with the energy of the job on two shared-memory processes
// and on one, to 1e-10, and that of Psi4 1.3.2 (testing/refener.h).
// (Before, a tuple crossed as one frame, and one beyond the kit's largest,
// 1 GiB, as benzene/aug-cc-pVDZ's, ended the job in its first cycle with
// "Tuple space: the server has ended.")
TEST_F(ParJob, TheKitCarriesIntegralsLongerThanAFrame) {
  input("kitlong.com");
  const std::vector<std::vector<std::string>> envs = {
      {"MORVA_NPROC=1"}, {"MORVA_NPROC=2"}, {"MORVA_NPROC=2", "MORVA_KITWORKERS=2"}};
  std::vector<double> e;
  for (const auto& env : envs) {
    SCOPED_TRACE(env.back());
    std::vector<std::string> en = env;
    en.push_back("MORVA_MEMORY=256MB");
    const Result r = run({Morvane, "kitlong"}, en);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string log = slurp(work / "kitlong.log");
    if (env.size() == 2) {
      EXPECT_EQ(count(log, " Parallel step PrRfSu (Fock build from the integrals in memory): "), 1) << log;
      EXPECT_EQ(count(log, " runs on 3 processes."), 1) << log;  // this one and the two workers
    }
    EXPECT_EQ(count(log, "Tuple space"), 0) << log;
    const std::vector<Done> d = dones(log);
    ASSERT_EQ(d.size(), 1u) << log;
    e.push_back(d[0].e);
  }
  EXPECT_NEAR(e[0], mrv::refener("H2O", "aug-cc-pVDZ", "RHF").e, 1e-8);
  EXPECT_NEAR(e[1], e[0], 1e-10);
  EXPECT_NEAR(e[2], e[0], 1e-10);
  EXPECT_TRUE(leftsegments().empty());
}

// NProc= in the route sets the count for the job.
TEST_F(ParJob, NProcInTheRoute) {
  const std::string log = job("parnp4", 0);
  EXPECT_NEAR(donee(log), mrv::refener("H2O", "6-31G*", "RHF").e, 2e-8);
  EXPECT_TRUE(leftsegments().empty());
}

}  // namespace
}  // namespace mrvjob
