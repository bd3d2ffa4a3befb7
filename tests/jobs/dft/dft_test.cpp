// Kohn-Sham jobs: the energies of water in 6-31G* (Cartesian d) with the
// five functionals and of the NH2 doublet with unrestricted PBE against
// Psi4 1.3.2 (scf_type pk, a grid of 150 radial shells and 974 angular
// points); the method label of the result line, the functional's make-up,
// grid and integrated density in the SCF's lines; the refusals of a hybrid
// with stored integrals, of a grid too coarse for the density and of a
// malformed grid keyword.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "jobrun.h"

namespace mrvjob {

namespace {

class DFTJob : public JobDir {};

// The references (Psi4 1.3.2; its SVWN is Slater exchange with VWN RPA
// correlation, the SVWN here).  The default grid (75 radial shells, 302
// points) lands within 1e-7 of them on these molecules, the fine one
// within 2e-8.
TEST_F(DFTJob, EnergiesAgainstPsi4) {
  // The weights of the functionals' make-up as published: B3LYP 0.20
  // exact exchange, 0.08 Slater, 0.72 Becke 88, 0.19 VWN, 0.81 LYP; PBE0
  // 0.25 exact exchange, 0.75 PBE exchange, PBE correlation.
  const std::vector<double> one = {1.0, 1.0}, b3 = {0.20, 0.08, 0.72, 0.19, 0.81}, pbe0 = {0.25, 0.75, 1.0};
  const struct {
    const char* name;
    const char* label;
    double ref;
    std::vector<double> weights;
    int ne;
  } cases[] = {
      {"dftsvwn", "RSVWN", -76.0397924967, one, 10},
      {"dftblyp", "RBLYP", -76.3877129340, one, 10},
      {"dftb3lyp", "RB3LYP", -76.4087407216, b3, 10},
      {"dftpbe", "RPBE", -76.3218689788, one, 10},
      {"dftpbe0", "RPBE0", -76.3255890351, pbe0, 10},
      {"dftnh2", "UPBE", -55.7828390106, one, 9},
      {"dftfine", "RB3LYP", -76.4087407216, b3, 10},
      // Pure d functions (Psi4 with puream, the same grid): the potential
      // taken from the Cartesian components to the pure functions.
      {"dftpure", "RB3LYP", -76.4068140840, b3, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = job(c.name, 0);
    EXPECT_EQ(count(log, std::string(" SCF Done:  E(") + c.label + ") ="), 1) << log;
    EXPECT_NEAR(donee(log), c.ref, 1e-6) << log;
    // The SCF's settings: the functional's make-up (the weight before each
    // part) and the grid; after the result the integrated density.
    const std::string head = std::string(" Kohn-Sham SCF with the functional ") + (c.label + 1) + ":";
    const std::size_t m = log.find(head);
    ASSERT_NE(m, std::string::npos) << log;
    const std::string line = log.substr(m, log.find('\n', m) - m);
    std::vector<double> w;
    for (std::size_t q = head.size(); q != std::string::npos && q < line.size(); q = line.find(" + ", q)) {
      q += line.compare(q, 3, " + ") == 0 ? 3 : 1;
      w.push_back(std::strtod(line.c_str() + q, nullptr));
    }
    ASSERT_EQ(w.size(), c.weights.size()) << line;
    for (std::size_t k = 0; k < w.size(); ++k) EXPECT_NEAR(w[k], c.weights[k], 1e-12) << line;
    EXPECT_EQ(count(log, " Integration grid: "), 1) << log;
    const std::size_t n = log.find(" Integrated electron density: ");
    ASSERT_NE(n, std::string::npos) << log;
    EXPECT_NEAR(std::strtod(log.c_str() + n + 30, nullptr), c.ne, 1e-3) << log;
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
  EXPECT_EQ(count(log,
                  " Tolerance=1.00D-04\n The integration grid DFTGrid=3006 (3 radial shells of 6 points an atom) "
                  "is too coarse for this density: a finer grid is wanted (the default is DFTGrid=75302).\n"
                  " Error termination in ML502"),
            1)
      << log;
  // The grid's line is the message, once: no internal line after it.
  EXPECT_EQ(count(log, "Consistency failure"), 0) << log;
  EXPECT_EQ(count(log, " SCF Done"), 0) << log;
}

TEST_F(DFTJob, MalformedGridKeyword) {
  const std::string log = job("dftgrid", 1);
  EXPECT_EQ(count(log, " Malformed keyword \"DFTGrid=20\" in the route:"), 1) << log;
}

}  // namespace
}  // namespace mrvjob
