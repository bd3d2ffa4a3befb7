// Whole jobs whose SCF keeps its integrals in memory (SCF=InMemory) with
// several processes asked for: the integrals are computed and every Fock
// build from them runs on the processes asked for.
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "jobrun.h"
#include "testing/refener.h"

namespace mrvjob {
namespace {

class ParMemJob : public JobDir {};

// RHF, UHF and ROHF with the integrals in memory on 1, 2, 4 and 8
// processes: the energies of the SCF tests (testing/refener.h), the same
// digits and cycles on every count, every in-memory build on the
// processes asked for, and no segment left behind.
TEST_F(ParMemJob, InMemorySCFEnergiesDoNotDependOnTheProcessCount) {
  input("parmem.com");
  const double ref[3] = {mrv::refener("H2O", "6-31G*", "RHF").e, mrv::refener("NH2", "6-31G*", "UHF").e,
                         mrv::refener("CH2", "6-31G*", "ROHF").e};
  std::vector<Done> serial;
  for (const char* np : {"1", "2", "4", "8"}) {
    SCOPED_TRACE(std::string("MORVA_NPROC=") + np);
    const Result r = run({Morvane, "parmem"}, {std::string("MORVA_NPROC=") + np});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string log = slurp(work / "parmem.log");
    EXPECT_EQ(count(log, " integrals in memory in canonical form, NReq="), 3) << log;
    const std::vector<Done> d = dones(log);
    ASSERT_EQ(d.size(), 3u) << log;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(d[i].e, ref[i], 1e-9) << i;
    if (serial.empty()) serial = d;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(d[i].e, serial[i].e) << i;
      EXPECT_EQ(d[i].cycles, serial[i].cycles) << i;
    }
    if (std::string(np) != "1") {
      // One tally line per job step, every build on all the processes.
      std::istringstream in(log);
      int steps = 0;
      for (std::string line; std::getline(in, line);)
        if (line.find(" Parallel step PrRfSu (Fock build from the integrals in memory): ") == 0) {
          ++steps;
          EXPECT_NE(line.find(std::string(" on ") + np + " processes."), std::string::npos) << line;
        }
      EXPECT_EQ(steps, 3) << log;
    }
    EXPECT_EQ(count(log, "did not complete"), 0);
    EXPECT_EQ(count(log, "reduced to"), 0);
  }
  EXPECT_TRUE(leftsegments().empty());
}

// RHF of water and UHF of the NH2 doublet in cc-pVTZ (pure d and f) keep
// their integrals in memory over the functions, on 1, 2 and 4 processes;
// the same jobs with the forms copied to file 610 (IOp(19) tens digit 1)
// keep them over the Cartesian components.  Both give the water energy of
// the SCF tests (testing/refener.h) and agree with each other, and every
// process count gives the same digits and cycles as one.
TEST_F(ParMemJob, StoreOverThePureFunctionsOnEveryProcessCount) {
  input("parpure.com");
  const double water = mrv::refener("H2O", "cc-pVTZ", "RHF").e;
  std::vector<Done> serial;
  for (const char* np : {"1", "2", "4"}) {
    SCOPED_TRACE(std::string("MORVA_NPROC=") + np);
    const Result r = run({Morvane, "parpure"}, {std::string("MORVA_NPROC=") + np});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string log = slurp(work / "parpure.log");
    EXPECT_EQ(count(log, " integrals in memory in canonical form, NReq="), 4) << log;
    EXPECT_EQ(count(log, " The integrals in memory are over the   58 basis functions, not the   65 Cartesian"), 2) << log;
    const std::vector<Done> d = dones(log);
    ASSERT_EQ(d.size(), 4u) << log;
    EXPECT_NEAR(d[0].e, water, 1e-9);
    EXPECT_NEAR(d[1].e, d[0].e, 1e-9);
    EXPECT_NEAR(d[3].e, d[2].e, 1e-9);
    if (serial.empty()) serial = d;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(d[i].e, serial[i].e) << i;
      EXPECT_EQ(d[i].cycles, serial[i].cycles) << i;
    }
  }
  EXPECT_TRUE(leftsegments().empty());
}

// Closed-shell B3LYP of water keeps its integrals in memory in one form
// (the functional's share of exchange in it) by default, and every Fock
// build from it runs on the processes asked for: the energy of Psi4 1.3.2
// (dft_test.cpp) on 1, 2 and 4 processes, the same cycles on each (the
// quadrature's parts add in another order, so the digits agree to 1e-9).
TEST_F(ParMemJob, ClosedShellKohnShamKeepsOneFormOnEveryProcessCount) {
  input("dftb3lyp.com");
  std::vector<Done> serial;
  for (const char* np : {"1", "2", "4"}) {
    SCOPED_TRACE(std::string("MORVA_NPROC=") + np);
    const Result r = run({Morvane, "dftb3lyp"}, {std::string("MORVA_NPROC=") + np});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string log = slurp(work / "dftb3lyp.log");
    EXPECT_EQ(count(log, " Keep R1 integrals in memory in canonical form, NReq="), 1) << log;
    const std::vector<Done> d = dones(log);
    ASSERT_EQ(d.size(), 1u) << log;
    EXPECT_NEAR(d[0].e, -76.4087407216, 1e-6);
    if (serial.empty()) serial = d;
    EXPECT_NEAR(d[0].e, serial[0].e, 1e-9);
    EXPECT_EQ(d[0].cycles, serial[0].cycles);
    if (std::string(np) != "1") {
      const std::size_t p = log.find(" Parallel step PrRfSu (Fock build from the integrals in memory): ");
      ASSERT_NE(p, std::string::npos) << log;
      EXPECT_EQ(log.substr(log.find(" on ", p), 4 + std::string(np).size() + 11), std::string(" on ") + np + " processes.");
    }
  }
  EXPECT_TRUE(leftsegments().empty());
}

// An SCF that ends in error after its integrals are in memory on four
// processes ends and reaps them all before the link stops.  This test
// takes over the orphans of the processes it starts (a child subreaper):
// a process of the job left behind, running or ended without its parent
// reaping it, comes to it, and none may.
TEST_F(ParMemJob, AFailedInMemorySCFLeavesNoProcess) {
  input("parmemfail.com");
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const Result r = run({Morvane, "parmemfail"}, {"MORVA_NPROC=4"});
  int orphans = 0;
  for (int i = 0; i < 50; ++i) {
    int st = 0;
    while (::waitpid(-1, &st, WNOHANG) > 0) ++orphans;
    ::usleep(10000);
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  EXPECT_NE(r.status, 0);
  const std::string log = slurp(work / "parmemfail.log");
  EXPECT_EQ(count(log, " integrals in memory in canonical form, NReq="), 1) << log;
  EXPECT_EQ(count(log, "Error termination in ML502"), 1) << log;
  EXPECT_EQ(orphans, 0);
  EXPECT_TRUE(leftsegments().empty());
}

}  // namespace
}  // namespace mrvjob
