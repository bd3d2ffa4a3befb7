// Two atoms closer than the tolerances of the searches for images: each
// atom's image was found on the atom itself as well as on its partner.
// H2 0.001 bohr apart was written as one atom at the centre, and the map
// of its basis functions under the mirror between the atoms sent both onto
// one, so that the SCF printed an energy without any electron repulsion;
// He-H+ at that distance got an inversion centre that put both nuclei at
// one place and was refused.  The symmetry found and the energies are those of the
// molecule as given, at every distance, along either axis, in memory and
// from the integral file, RHF and UHF, in STO-3G and 6-31G.  At these
// distances the virial ratio (about -655 at 0.001 bohr) does not fit its
// field, so each step ends in error after its energy, as it does without
// symmetry: a number printed as asterisks is no result.
//
// References: RHF over the exact integrals of the s-type Gaussians of
// these bases (full matrices, an independent program written for the
// purpose, the basis sets from Psi4 1.3.2's library; it gives the known
// -1.116714325 of H2/STO-3G at 1.4 bohr).  Psi4 and NWChem themselves do
// not take atoms this close.
#include <string>
#include <vector>

#include "jobrun.h"

namespace mrvjob {

namespace {

class SymNearJob : public JobDir {};

}  // namespace

TEST_F(SymNearJob, AtomsCloserThanTheToleranceKeepTheirEnergy) {
  // Each step of symnear.com run as a job of its own: the first step's
  // error end would stop the others.
  const std::string all = slurp(jobfile("symnear.com"));
  std::vector<std::string> st;
  for (std::size_t p = 0, n = 0; p < all.size(); ++n) {
    std::size_t q = all.find("--LINK1--\n", p);
    if (q == std::string::npos) q = all.size();
    st.push_back(runinput("near" + std::to_string(n), all.substr(p, q - p), 1));
    p = q == all.size() ? q : q + 10;
  }
  // The tolerance: half the last digit of the 15 characters printed, and
  // 1e-9 besides.
  const struct {
    const char* what;
    const char* group;  // the framework group
    double e, tol;
  } cases[] = {
      {"H2 0.001 bohr", "D*H[C*(H2)]", 997.388215820, 2e-9},
      {"H2 0.0005 bohr", "D*H[C*(H2)]", 1997.388215039, 6e-9},
      {"H2 1e-4 bohr", "D*H[C*(H2)]", 9997.388214789, 6e-9},
      {"H2 1e-5 bohr", "D*H[C*(H2)]", 99997.388214779, 6e-8},
      {"H2 0.001 bohr, SCF=Conventional", "D*H[C*(H2)]", 997.388215820, 2e-9},
      {"H2 0.001 bohr, UHF", "D*H[C*(H2)]", 997.388215820, 2e-9},
      {"H2 0.001 bohr along x", "D*H[C*(H2)]", 997.388215820, 2e-9},
      {"H2 0.001 bohr, 6-31G", "D*H[C*(H2)]", 997.223826823, 2e-9},
      {"HeH+ 0.001 bohr", "C*V[C*(HHe)]", 1993.327846586, 6e-9},
  };
  ASSERT_EQ(st.size(), std::size(cases));
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].what);
    EXPECT_NE(st[k].find(" Framework group  " + std::string(cases[k].group) + "\n"), std::string::npos) << st[k];
    EXPECT_NEAR(donee(st[k]), cases[k].e, cases[k].tol) << st[k];
    // The two-electron energy is there (it was 0).
    EXPECT_EQ(st[k].find("EE= 0.000000000000D+00"), std::string::npos) << st[k];
    EXPECT_NE(st[k].find(" A number this link printed does not fit its field ("), std::string::npos) << st[k];
    EXPECT_NE(st[k].find(" Error termination in ML502, status 1.\n"), std::string::npos) << st[k];
    EXPECT_EQ(st[k].find("Normal termination"), std::string::npos) << st[k];
  }
}

}  // namespace mrvjob
