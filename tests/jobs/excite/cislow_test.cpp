// The states an excited-state job returns are the lowest ones of their
// kind: every one of them, against every state of the whole CI-singles
// matrix (Psi4's orbitals and MO integrals, cislow_psi4.py), for molecules
// of several point groups, closed and open shell, with and without
// symmetry.  The Davidson iteration keeps the symmetry of its guesses, so
// a low state of a representation no guess carries would be missed and the
// next one reported in its place.
#include <cstdio>

#include "jobrun.h"

namespace mrvjob {

namespace {

class CisLowJob : public JobDir {};

// Psi4 1.3.2 (cislow_psi4.py): E(SCF) and the lowest excitation energies
// (hartree) of the whole matrix.
struct Ref {
  double scf;
  std::vector<double> e;
};
const Ref H2coSing = {-113.8653165254, {0.171095317, 0.364408916, 0.377135958}};
const Ref H2coTrip = {-113.8653165254, {0.141434876, 0.179011238, 0.315534564, 0.362085624, 0.397862548, 0.427669744}};
const Ref C2h4Sing = {-78.0307430290, {0.314409213, 0.354910712}};
const Ref C2h4Trip = {-78.0307430290, {0.129189132, 0.331924011}};
const Ref Nh2 = {-55.5551241564, {0.101742239, 0.270750206}};
const Ref Nh2Dz = {-55.5653917752, {0.100270551, 0.265465867, 0.321745668, 0.350564431}};

TEST_F(CisLowJob, TheLowestStatesOfTheWholeMatrix) {
  struct Step {
    Ref ref;
    const char* kind;               // "Singlet", "Triplet"
    std::vector<const char*> sym;  // the states' labels (none checked when empty)
    int guesses;                    // the header line's guesses
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      // C2v: the B1 singlet at 9.92 eV lies below the A1 at 10.26 eV; with
      // too few guesses no B1 one was made and the B2 at 11.72 eV took its
      // place.
      {"cislowf",
       {{H2coSing, "Singlet", {"A2", "B1", "A1"}, 12},
        {H2coTrip, "Triplet", {"A2", "A1", "B1", "B2", "A2", "A1"}, 24}}},
      // D2h: the B1G singlet and triplet.
      {"cislowe", {{C2h4Sing, "Singlet", {"B1U", "B1G"}, 8}, {C2h4Trip, "Triplet", {"B1U", "B1G"}, 8}}},
      // An open shell, with and without symmetry: the second state (7.37
      // eV) was missed both ways.
      {"cislown", {{Nh2, "", {}, 8}, {Nh2, "", {}, 8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = job(c.name, 0);
    const std::vector<std::string> s = jobsteps(log);
    ASSERT_EQ(s.size(), c.steps.size()) << log;
    for (std::size_t k = 0; k < s.size(); ++k) {
      SCOPED_TRACE("step " + std::to_string(k + 1));
      const Step& w = c.steps[k];
      EXPECT_NEAR(donee(s[k]), w.ref.scf, 1e-8) << s[k];
      const std::vector<State> got = states(s[k]);
      ASSERT_EQ(got.size(), w.ref.e.size()) << s[k];
      for (std::size_t j = 0; j < got.size(); ++j) EXPECT_NEAR(got[j].e, w.ref.e[j], 1e-7) << j;
      for (std::size_t j = 0; j < w.sym.size(); ++j) {
        char head[80];
        std::snprintf(head, sizeof head, " Excited State %3d:   %s-%-3s ", int(j + 1), w.kind, w.sym[j]);
        EXPECT_EQ(count(s[k], head), 1) << head;
      }
      EXPECT_EQ(count(s[k], " roots sought from " + std::to_string(w.guesses) + " guesses (Davidson iterations)"), 1)
          << s[k];
      EXPECT_EQ(count(s[k], std::string(" ") + (w.guesses < 10 ? "    " : "   ") + std::to_string(w.guesses) +
                                " initial guesses have been made.\n"),
                1)
          << s[k];
    }
  }
}

// The forces of the requested state are those of the third state of the
// whole matrix whatever the number of states asked for (with three, too
// few guesses gave the fourth state's): Psi4's third state's total energy
// and its gradient by central differences (1e-3 bohr) of it.
TEST_F(CisLowJob, TheForcesOfTheThirdState) {
  const std::string log = job("cislowg", 0);
  const std::vector<std::string> s = jobsteps(log);
  ASSERT_EQ(s.size(), 2u) << log;
  // dE/dz of N, dE/dy and dE/dz of the first H (its mirror image the
  // second H's).
  const double gn = -0.022770558, gy = -0.091405672, gz = 0.011385559;
  const std::vector<double> want = {0.0, 0.0, gn, 0.0, gy, gz, 0.0, -gy, gz};
  for (std::size_t k = 0; k < s.size(); ++k) {
    SCOPED_TRACE("step " + std::to_string(k + 1));
    const std::vector<State> got = states(s[k]);
    ASSERT_EQ(got.size(), 4u - k) << s[k];
    for (std::size_t j = 0; j < got.size(); ++j) EXPECT_NEAR(got[j].e, Nh2Dz.e[j], 1e-7) << j;
    const std::size_t p = s[k].find(" Total Energy, E(CIS) = ");
    ASSERT_NE(p, std::string::npos) << s[k];
    EXPECT_NEAR(std::strtod(s[k].c_str() + p + 24, nullptr), Nh2Dz.scf + Nh2Dz.e[2], 1e-7) << s[k];
    const std::vector<double> g = gradtab(s[k], 3);
    ASSERT_EQ(g.size(), 9u) << s[k];
    for (std::size_t j = 0; j < 9; ++j) EXPECT_NEAR(g[j], want[j], 2e-6) << j;
  }
}

}  // namespace

}  // namespace mrvjob
