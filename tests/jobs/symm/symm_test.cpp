// Point-group symmetry in whole jobs: what link 101 prints for the
// molecule, a geometry it makes symmetric, NoSymm, and the energy of a Z-matrix whose symmetry-equal
// values share variables.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "jobrun.h"

namespace mrvjob {

namespace {

class SymJob : public JobDir {};

TEST_F(SymJob, StoichiometryAndFrameworkGroupOfEachStep) {
  const std::string log = job("sympg", 0);
  EXPECT_EQ(count(log, Normal), 5) << log;
  for (const char* line : {" Stoichiometry    H2O\n Framework group  C2V[C2(O),SG(H2)]\n Deg. of freedom     2\n",
                           " Stoichiometry    H3N\n Framework group  C3V[C3(N),3SG(H)]\n Deg. of freedom     2\n",
                           " Stoichiometry    CH4\n Framework group  TD[O(C),4C3(H)]\n Deg. of freedom     1\n",
                           " Stoichiometry    CO2\n Framework group  D*H[O(C),C*(O2)]\n Deg. of freedom     1\n",
                           " Stoichiometry    H2O(1+,2)\n Framework group  C2V[C2(O),SG(H2)]\n"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(count(log, line), 1) << log;
  }
  EXPECT_EQ(count(log, " Full point group                 TD      NOp  24\n"), 1) << log;
  EXPECT_EQ(count(log, "                         Standard orientation:\n"), 5) << log;
}

TEST_F(SymJob, NoSymmPrintsTheStoichiometryAlone) {
  const std::string log = job("symnosym", 0);
  EXPECT_EQ(count(log, Normal), 1) << log;
  EXPECT_EQ(count(log, " Stoichiometry    H2O\n Symmetry turned off by external request.\n"), 1) << log;
  EXPECT_EQ(count(log, "Framework group"), 0) << log;
}

// Water given within the tolerance of C2v (its hydrogens 0.0008 Angstrom
// apart in y): link 101 moves it onto the symmetric geometry and says by
// how much, and the input orientation holds the moved atoms, whose largest
// move from the input is the one the line gives.  With NoSymm the job
// computes the geometry as given: its energy and gradient are Psi4's
// there (symmove_psi4.in), which the moved geometry's gradient is not.  A
// Z-matrix, exactly symmetric, is not moved and gets no line.
TEST_F(SymJob, AGeometryMadeSymmetricIsReportedAndNoSymmKeepsTheInput) {
  const std::string log = job("symmove", 0);
  const std::vector<std::string> steps = jobsteps(log);
  ASSERT_EQ(steps.size(), 3u) << log;
  const double given[3][3] = {{0.0, 0.0, 0.1173}, {0.0, 0.7580, -0.4692}, {0.0, -0.7572, -0.4692}};
  // Psi4 1.3.2 at the input's geometry (hartree, hartree/bohr).
  const double eref = -74.963058279984;
  const double gref[9] = {0.000000000000, -0.000746762424, -0.061014813983, -0.000000000000, -0.022849143817,
                          0.030202244579, 0.000000000000,  0.023595906241,  0.030812569404};
  const std::string line = " The geometry was made exactly C2V: the atoms moved by up to ";
  // How far each atom of the input orientation lies from the input.
  auto moves = [&](const std::string& Step) {
    const std::vector<Atom> a = orient(Step, "Input");
    std::vector<double> d;
    for (std::size_t i = 0; i < 3 && a.size() == 3u; ++i)
      d.push_back(std::hypot(a[i].x[0] - given[i][0], a[i].x[1] - given[i][1], a[i].x[2] - given[i][2]));
    return d;
  };
  {
    SCOPED_TRACE("symmetrised");
    const std::string& st = steps[0];
    const std::size_t p = st.find(line);
    ASSERT_NE(p, std::string::npos) << st;
    EXPECT_NE(st.find(" Full point group                 C2V     NOp   4\n" + line), std::string::npos) << st;
    // The largest move (to the tables' rounding) and an atom that moved so.
    const std::vector<double> d = moves(st);
    ASSERT_EQ(d.size(), 3u) << st;
    const double most = *std::max_element(d.begin(), d.end());
    char* end = nullptr;
    EXPECT_NEAR(std::strtod(st.c_str() + p + line.size(), &end), most, 2e-6) << st;
    EXPECT_GT(most, 1e-4);
    const std::string tail = " Angstrom (atom ";
    ASSERT_EQ(std::string(end, tail.size()), tail) << st;
    const int atom = std::atoi(end + tail.size());
    ASSERT_TRUE(atom >= 1 && atom <= 3) << st;
    EXPECT_NEAR(d[atom - 1], most, 3e-6);
    EXPECT_NE(st.find(").  NoSymm keeps the geometry as given.\n", p), std::string::npos) << st;
    const std::vector<double> g = gradtab(st, 3);
    ASSERT_EQ(g.size(), 9u) << st;
    EXPECT_GT(std::fabs(g[4] - gref[4]), 1e-4);  // another geometry's gradient
  }
  {
    SCOPED_TRACE("NoSymm");
    const std::string& st = steps[1];
    EXPECT_EQ(count(st, line), 0) << st;
    const std::vector<double> d = moves(st);
    ASSERT_EQ(d.size(), 3u) << st;
    for (double x : d) EXPECT_LT(x, 1e-6) << st;
    EXPECT_NEAR(donee(st), eref, 1e-9);
    const std::vector<double> g = gradtab(st, 3);
    ASSERT_EQ(g.size(), 9u) << st;
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(g[k], gref[k], 2e-8) << k;
  }
  EXPECT_EQ(count(steps[2], " Full point group                 C2V"), 1) << steps[2];
  EXPECT_EQ(count(steps[2], line), 0) << steps[2];
}

// The tolerance of the point group holds for the distance between an
// atom's image and its partner, not for each atom's distance from its
// symmetric place: water's hydrogens both moved the same way across the C2
// axis are found C2v at 0.0004 Angstrom, Cs at 0.0005 (the 0.0010 Angstrom
// between one hydrogen and the other's image, with the shift of the
// centre, is over the 0.002 bohr), as docs/log.md says.
TEST_F(SymJob, TheToleranceIsOnTheDistanceOfAnImageFromItsPartner) {
  const struct {
    const char *name, *y1, *y2, *group;
  } cases[] = {{"symoff4", "0.7576", "-0.7568", "C2V     NOp   4"},
               {"symoff5", "0.7577", "-0.7567", "CS      NOp   2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log =
        runinput(c.name,
                 std::string("# HF/STO-3G Links=(101)\n\nWater off C2v\n\n0 1\nO 0.0 0.0 0.1173\nH 0.0 ") + c.y1 +
                     " -0.4692\nH 0.0 " + c.y2 + " -0.4692\n\n",
                 0);
    EXPECT_EQ(count(log, std::string(" Full point group                 ") + c.group + "\n"), 1) << log;
  }
}

// Hydrogen peroxide (C2) from Cartesian coordinates and from the Z-matrix
// that the generator of link 101 makes of them (its two O-H bonds and two
// angles sharing one variable each; links/molinput/autozmat/zauto_test.cpp): one
// geometry, one energy.
TEST_F(SymJob, AZMatrixWithSharedVariablesGivesTheEnergyOfItsGeometry) {
  const double ec = donee(job("symh2o2c", 0)), ez = donee(job("symh2o2z", 0));
  EXPECT_NE(ec, 0.0);
  EXPECT_NEAR(ez, ec, 1e-9);
}

}  // namespace

}  // namespace mrvjob
