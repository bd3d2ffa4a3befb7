// Kohn-Sham with the two-electron integrals stored or kept in memory, and
// the SCF stopped after its first Coulomb matrix.  References: Psi4 1.3.2
// as in dft_test.cpp (water PBE and B3LYP); the unrestricted B3LYP of NH2
// against the same job with the integrals recomputed.
#include <string>

#include "jobrun.h"

namespace mrvjob {

namespace {

class DFTIntsJob : public JobDir {};

// A functional without exact exchange forms its Coulomb matrix from the
// integral file; with the integrals in memory a closed shell's functional
// forms its Fock matrix from one form holding its share of exchange, an
// open shell's J and K apart from both Raffenetti forms.
TEST_F(DFTIntsJob, StoredAndInMemoryIntegralsGiveTheDirectEnergies) {
  const struct {
    const char* name;
    const char* label;
    const char* storage;  // a line the log must hold
    double ref;
  } cases[] = {
      {"dftpbecv", "RPBE", " Two-electron integrals stored:", -76.3218689788},
      {"dftmem", "RPBE", " Keep R1 integrals in memory in canonical form", -76.3218689788},
      {"dftb3mem", "RB3LYP", " Keep R1 integrals in memory in canonical form", -76.4087407216},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = job(c.name, 0);
    EXPECT_EQ(count(log, std::string(" SCF Done:  E(") + c.label + ") ="), 1) << log;
    EXPECT_NEAR(donee(log), c.ref, 1e-6) << log;
    EXPECT_EQ(count(log, c.storage), 1) << log;
  }
  const double direct = donee(job("dftnh2b3", 0));
  const std::string log = job("dftnh2mem", 0);
  EXPECT_EQ(count(log, " Keep R1 and R2 integrals in memory in canonical form"), 1) << log;
  EXPECT_NEAR(donee(log), direct, 1e-8) << log;
}

// What the stored and in-memory builds cannot serve ends the link with the
// builder's message, and IOp(502/14) tens digit 1 stops a Kohn-Sham SCF
// after its first Coulomb matrix.
TEST_F(DFTIntsJob, RefusalsAndTheStopAfterJ) {
  const struct {
    const char* name;
    const char* msg;
  } cases[] = {
      {"dftcvrc", " DFT Conv and RComp.\n"},
      {"dftstopj", " Stop after computing J.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = job(c.name, 1);
    EXPECT_EQ(count(log, c.msg), 1) << log;
    EXPECT_EQ(count(log, " SCF Done"), 0) << log;
    EXPECT_EQ(count(log, " Normal termination"), 0) << log;
  }
}

}  // namespace
}  // namespace mrvjob
