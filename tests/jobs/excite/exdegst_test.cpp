// A singlet and a triplet of a closed shell that share one energy, solved
// together (Singlets,Triplets): acetylene's 1Sigma-u- and 3Sigma-u- by CIS
// and carbon dioxide's by TDDFT (B3LYP), whose exchange coupling vanishes.
// The solvers returned two mixtures of the pair, printed "?Spin" and
// refused by Force ("no specific multiplicity"); each state now comes out
// a singlet or a triplet, labelled, and Force takes either.
#include "jobrun.h"

namespace mrvjob {

namespace {

class DegSpinJob : public JobDir {};

// The states of each job, in the order of their energies, the pair
// (states 4 and 5) the singlet first; each "Singlet" or "Triplet" with its
// representation (D2h labels; ?Sym without symmetry), none "?Spin".
// Acetylene's against NWChem 7.0.2 (tddft: cis, xc hfexch, Cartesian
// 6-31G*, nroots 10 of each spin, the geometry of the input); carbon
// dioxide's against the same functional's singlets alone (the pair's
// singlet their lowest) and triplets alone (four: the pair's triplet the
// fourth), solved apart on the same grid.
TEST_F(DegSpinJob, ThePairIsASingletAndATriplet) {
  struct Case {
    const char* job;
    std::vector<double> e;
    std::vector<const char*> labels;
    int separated;  // vectors the pair's separation changed (0: none, no line; -1: not checked)
  };
  const std::vector<double> c2h2 = {0.168771179, 0.207489911, 0.207489911, 0.241673218,
                                    0.241673218, 0.257021595, 0.257021595, 0.395498124};
  // Carbon dioxide: the three lowest triplets and the pair from the jobs
  // of one kind; the rest are not compared.
  std::vector<double> co2;
  {
    const std::vector<State> t = states(job("tdstco2t", 0)), s = states(job("tdstco2s", 0));
    ASSERT_EQ(t.size(), 4u);
    ASSERT_EQ(s.size(), 1u);
    co2 = {t[0].e, t[1].e, t[2].e, s[0].e, t[3].e};
  }
  const std::vector<Case> cases = {
      // The two components of a degenerate pair of states (a Pi state's
      // two D2h representations) come in either order, and the last state
      // asked for may be either component of its pair: "|" separates the
      // labels either of which is right.  The iteration solves the
      // subspace problem of each kind apart and returns every state of one
      // kind: nothing is left to separate (exmany_test.cpp).
      {"cisstp",
       c2h2,
       {"Triplet-B1U", "Triplet-AU", "Triplet-B1U", "Singlet-AU", "Triplet-AU", "Singlet-AU|Singlet-B1U",
        "Singlet-AU|Singlet-B1U", "Singlet-B2G|Singlet-B3G"},
       0},
      {"cisstpn",
       c2h2,
       {"Triplet-?Sym", "Triplet-?Sym", "Triplet-?Sym", "Singlet-?Sym", "Triplet-?Sym", "Singlet-?Sym", "Singlet-?Sym",
        "Singlet-?Sym"},
       -1},
      // TDDFT takes the non-Hermitian road, which solves the two kinds
      // apart: nothing is left to separate (exmany_test.cpp).
      {"tdstco2",
       co2,
       {"Triplet-B1U", "Triplet-AU", "Triplet-B1U", "Singlet-AU", "Triplet-AU", "Singlet-AU|Singlet-B1U",
        "Singlet-AU|Singlet-B1U", "Singlet-B2G|Singlet-B3G"},
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job);
    const std::string log = job(c.job, 0);
    EXPECT_EQ(count(log, " Normal termination"), 1) << log;
    EXPECT_EQ(count(log, "?Spin"), 0) << log;
    if (c.separated == 0)
      EXPECT_EQ(count(log, "mixed spin separated"), 0) << log;
    else if (c.separated > 0)
      EXPECT_EQ(count(log, " " + std::to_string(c.separated) +
                               " states of equal energy and mixed spin separated into singlets and triplets.\n"),
                1)
          << log;
    const std::vector<State> s = states(log);
    const std::vector<std::string> lines = statelines(log);
    ASSERT_EQ(s.size(), c.labels.size()) << log;
    ASSERT_EQ(lines.size(), c.labels.size()) << log;
    for (std::size_t k = 0; k < s.size(); ++k) {
      if (k < c.e.size()) EXPECT_NEAR(s[k].e, c.e[k], 2e-7) << k;
      std::string any = c.labels[k];
      bool found = false;
      for (std::size_t a = 0, b; a <= any.size(); a = b + 1) {
        b = any.find('|', a);
        if (b == std::string::npos) b = any.size();
        found = found || lines[k].find(":   " + any.substr(a, b - a) + " ") != std::string::npos;
      }
      EXPECT_TRUE(found) << lines[k] << " is none of " << any;
    }
    // The pair: one energy.
    EXPECT_NEAR(s[3].e, s[4].e, 1e-10) << log;
  }
}

// Force on either state of acetylene's pair (Root=4, the singlet; Root=5,
// the triplet): the state's spin is named, its total energy is NWChem's
// (-76.575434594), and its forces are those of the same state solved
// alone (the lowest singlet; the fourth triplet), whose stretch of the C-C
// bond agrees with central differences of the lowest singlet's CIS energy
// (SCF=Converge=10; C at z = +-(0.6013 +- 0.001) and +-(0.6013 +- 0.002)
// Angstrom, Richardson-combined): dE/dz1 - dE/dz2 = -0.4958123
// hartree/bohr.  Singlet and triplet share their energy along the
// molecule's axis, so their forces agree too.
TEST_F(DegSpinJob, ForceTakesEitherStateOfThePair) {
  struct Case {
    const char* job;
    const char* spin;
  };
  std::vector<std::vector<double>> g;
  for (const Case& c : {Case{"cisstpf4", "singlet"}, Case{"cisstpf5", "triplet"}, Case{"cisstpfs", "singlet"},
                        Case{"cisstpft", "triplet"}}) {
    SCOPED_TRACE(c.job);
    const std::string log = job(c.job, 0);
    EXPECT_EQ(count(log, " Normal termination"), 1) << log;
    EXPECT_EQ(count(log, std::string(" The selected state is a ") + c.spin + "\n"), 1) << log;
    EXPECT_EQ(count(log, "does not have a specific multiplicity"), 0) << log;
    EXPECT_EQ(count(log, " Total Energy, E(CIS) = -7.65754346"), 1) << log;
    g.push_back(gradtab(log, 4));
    ASSERT_EQ(g.back().size(), 12u) << log;
  }
  for (std::size_t j = 1; j < g.size(); ++j)
    for (int k = 0; k < 12; ++k) EXPECT_NEAR(g[j][k], g[0][k], 1e-8) << j << " " << k;
  EXPECT_NEAR(g[0][2] - g[0][5], -0.4958123, 2e-6);
}

}  // namespace
}  // namespace mrvjob
