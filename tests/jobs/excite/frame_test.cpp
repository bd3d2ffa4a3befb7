// The frame of the excited states' transition moments: link 914 computes
// them over the molecule as the links hold it, the input orientation, not
// the standard orientation that the symmetry labels refer to.  The log
// prints that orientation and says that the moments are in it.
#include <array>
#include <cmath>
#include <sstream>

#include "jobrun.h"

namespace mrvjob {

namespace {

class ExciteFrameJob : public JobDir {};

// Water from a Z-matrix lies in the Z-matrix's xz plane, the standard
// orientation puts it in the yz plane.  The B1 state's transition dipole
// stands perpendicular to the molecule's plane: along the normal of the
// plane of the printed input orientation (y), which is not the normal of
// the standard one (x).
TEST_F(ExciteFrameJob, TransitionDipolesAreInThePrintedInputOrientation) {
  const std::string log = job("cisframe", 0);
  // The atoms of a printed orientation table (angstrom).
  const auto atoms = [&](const std::string& Title) {
    std::vector<std::array<double, 3>> r;
    std::size_t p = log.find("                         " + Title + " orientation:\n");
    if (p == std::string::npos) return r;
    for (int k = 0; k < 5; ++k) p = log.find('\n', p) + 1;  // title, dashes, two headings, dashes
    while (log.compare(p, 3, " --") != 0) {
      std::istringstream in(log.substr(p, log.find('\n', p) - p));
      int c = 0, z = 0;
      std::array<double, 3> x{};
      in >> c >> z >> x[0] >> x[1] >> x[2];
      r.push_back(x);
      p = log.find('\n', p) + 1;
    }
    return r;
  };
  const auto normal = [](const std::vector<std::array<double, 3>>& R) {
    std::array<double, 3> a{}, b{}, n{};
    for (int k = 0; k < 3; ++k) a[k] = R[1][k] - R[0][k], b[k] = R[2][k] - R[0][k];
    n = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (double& v : n) v /= l;
    return n;
  };
  const auto in = atoms("Input"), st = atoms("Standard");
  ASSERT_EQ(in.size(), 3u) << log;
  ASSERT_EQ(st.size(), 3u) << log;
  EXPECT_LT(log.find("Input orientation:"), log.find("Standard orientation:"));
  const std::array<double, 3> nin = normal(in), nst = normal(st);
  EXPECT_NEAR(std::fabs(nin[1]), 1.0, 1e-9);  // the Z-matrix's xz plane
  EXPECT_NEAR(std::fabs(nst[0]), 1.0, 1e-9);  // the standard yz plane

  EXPECT_NE(log.find(" Excited State   1:   Singlet-B1 "), std::string::npos) << log;
  const std::size_t h = log.find(
      " The transition moments below are in the input orientation (link 101's \"Input orientation\").\n"
      " Ground to excited state Transition electric dipole moments (Au):\n");
  ASSERT_NE(h, std::string::npos) << log;
  const std::vector<double> d = dnums(log.substr(h), "Osc.\n", 5);  // state 1: number, x, y, z, strength
  ASSERT_EQ(d.size(), 5u) << log;
  const double len = std::sqrt(d[1] * d[1] + d[2] * d[2] + d[3] * d[3]);
  ASSERT_GT(len, 0.1);
  EXPECT_NEAR(std::fabs(d[1] * nin[0] + d[2] * nin[1] + d[3] * nin[2]) / len, 1.0, 1e-6);
  EXPECT_NEAR(std::fabs(d[1] * nst[0] + d[2] * nst[1] + d[3] * nst[2]) / len, 0.0, 1e-6);
}

}  // namespace
}  // namespace mrvjob
