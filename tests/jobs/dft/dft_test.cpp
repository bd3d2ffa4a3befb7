// Kohn-Sham jobs: the energies of water in 6-31G* (Cartesian d) with the
// five functionals and of the NH2 doublet with unrestricted PBE against
// Psi4 1.3.2 (scf_type pk, a grid of 150 radial shells and 974 angular
// points); the method label of the result line; the refusals of a hybrid
// with stored integrals, of a grid too coarse for the density and of a
// malformed grid keyword.
#include <cmath>
#include <string>

#include "jobrun.h"

namespace mrvjob {

namespace {

class DFTJob : public JobDir {};

// The references (Psi4 1.3.2; its SVWN is Slater exchange with VWN RPA
// correlation, the SVWN here).  The default grid (75 radial shells, 302
// points) lands within 1e-7 of them on these molecules, the fine one
// within 2e-8.
TEST_F(DFTJob, EnergiesAgainstPsi4) {
  const struct {
    const char* name;
    const char* label;
    double ref;
  } cases[] = {
      {"dftsvwn", "RSVWN", -76.0397924967},
      {"dftblyp", "RBLYP", -76.3877129340},
      {"dftb3lyp", "RB3LYP", -76.4087407216},
      {"dftpbe", "RPBE", -76.3218689788},
      {"dftpbe0", "RPBE0", -76.3255890351},
      {"dftnh2", "UPBE", -55.7828390106},
      {"dftfine", "RB3LYP", -76.4087407216},
      // Pure d functions (Psi4 with puream, the same grid): the potential
      // taken from the Cartesian components to the pure functions.
      {"dftpure", "RB3LYP", -76.4068140840},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = job(c.name, 0);
    EXPECT_EQ(count(log, std::string(" SCF Done:  E(") + c.label + ") ="), 1) << log;
    EXPECT_NEAR(donee(log), c.ref, 1e-6) << log;
    EXPECT_EQ(count(log, "Spurious integrated density"), 0);
    // A closed shell keeps its integrals in memory as Hartree-Fock does, in
    // one form holding the functional's share of exchange; the open shell
    // recomputes them.
    EXPECT_EQ(count(log, " Keep R1 integrals in memory in canonical form"), c.label[0] == 'R' ? 1 : 0) << log;
    EXPECT_EQ(count(log, " Keep R1 and R2 integrals"), 0) << log;
  }
}

// A hybrid needs exact exchange, which the stored-integral builds do not
// scale: refused before the first cycle.
TEST_F(DFTJob, HybridWithStoredIntegralsIsRefused) {
  const std::string log = job("dftconv", 1);
  EXPECT_EQ(count(log, " No mixed DFT and HF with conventional SCF.\n"), 1) << log;
  EXPECT_EQ(count(log, " Cycle"), 0) << log;
  EXPECT_EQ(count(log, " Normal termination"), 0) << log;
}

// Three radial shells of six points cannot hold the density of water:
// the integrated density is reported against the electron count, the grid
// is named as too coarse, and the link ends.
TEST_F(DFTJob, SpuriousIntegratedDensityEndsTheLink) {
  const std::string log = job("dftcoarse", 1);
  EXPECT_EQ(count(log, " Warning!  Spurious integrated density:\n NE=   10 NElCor=    0 Integral="), 1) << log;
  EXPECT_EQ(count(log, " Tolerance=1.00D-04\n The integration grid DFTGrid=3006 (3 radial shells of 6 points an atom) "
                       "is too coarse for this density: a finer grid is wanted (the default is DFTGrid=75302).\n"
                       " Consistency failure #2 in CalDSu.\n"),
            1)
      << log;
  EXPECT_EQ(count(log, " SCF Done"), 0) << log;
}

TEST_F(DFTJob, MalformedGridKeyword) {
  const std::string log = job("dftgrid", 1);
  EXPECT_EQ(count(log, " Malformed keyword \"DFTGrid=20\" in the route:"), 1) << log;
}

}  // namespace
}  // namespace mrvjob
