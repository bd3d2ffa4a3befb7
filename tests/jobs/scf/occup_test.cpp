// Which orbitals the SCF occupies: the lowest of the Fock matrix of the
// density it ends with.  H2 far apart, whose bonding and antibonding
// orbitals tie, from the default guess with the molecule's symmetry and
// without: an orbital on one atom (H-...H+, -0.387754033 at 50 bohr) is
// no answer.  Benzene from the core Hamiltonian's orbitals with orbital
// symmetry in the cycle, whose guess puts the wrong count of electrons in
// four representations of D2h: the occupation of each is chosen again at
// every diagonalisation.  References: Psi4 1.3.2 (occfar_psi4.in,
// occbz_psi4.in).
#include <cstdlib>
#include <string>

#include "jobrun.h"

namespace mrvjob {

namespace {

class OccJob : public JobDir {};

TEST_F(OccJob, StretchedH2OccupiesItsLowestOrbital) {
  const struct {
    double r, e;
  } cases[] = {{50.0, -0.7077036228}, {100.0, -0.7027036143}};
  for (const auto& c : cases)
    for (const char* sym : {"", " NoSymm"}) {
      const std::string name = "occh2" + std::to_string(int(c.r)) + (*sym ? "n" : "s");
      SCOPED_TRACE(name);
      const std::string log = atjob(name, std::string("# RHF/6-31G** Units=AU") + sym + "\n\n" + name + "\n\n0 1\n",
                                    {{"H", {0.0, 0.0, 0.0}}, {"H", {0.0, 0.0, c.r}}}, 1);
      ASSERT_EQ(count(log, Normal), 1) << log;
      EXPECT_NEAR(donee(log), c.e, 1e-8) << log;
      // The orbital energies of the answer: the occupied one below the
      // virtual ones.
      const std::size_t h = log.rfind(" HOMO ");
      ASSERT_NE(h, std::string::npos) << log;
      const double homo = std::atof(log.c_str() + h + 6);
      const double lumo = std::atof(log.c_str() + log.find("LUMO", h) + 4);
      EXPECT_LT(homo, lumo) << log;
    }
}

TEST_F(OccJob, EachRepresentationTakesItsShareOfTheLowestOrbitals) {
  const std::string log = job("occbzc", 0);
  EXPECT_EQ(count(log, " Orbital symmetry used (labels of D2H, a subgroup of D6H), orbitals: AG 9 B1G 6 B2G 2 B3G 1 "
                       "AU 1 B1U 2 B2U 6 B3U 9; occupied 5 4 1 1 0 1 4 5.\n"),
            1)
      << log;
  // Psi4's occupation (AG 6, B1G 3, B2G 1, B3G 1, B1U 1, B2U 4, B3U 5) and
  // energy.
  EXPECT_EQ(count(log, " Occupied orbitals of each representation at the end: 6 3 1 1 0 1 4 5.\n"), 1) << log;
  EXPECT_NEAR(donee(log), -227.8906006046, 1e-8);
  EXPECT_EQ(count(log, "not the lowest"), 0) << log;
}

}  // namespace

}  // namespace mrvjob
