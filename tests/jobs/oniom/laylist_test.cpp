// What a layered model's log shows of each layer's system: the atoms it
// holds, numbered as in the real system, with its link atoms placed on
// their bonds, and the basis step's count of the atoms with basis
// functions beside the point charges of the other layers.
#include <cmath>
#include <sstream>

#include "jobrun.h"

namespace mrvjob {

namespace {

class LayerList : public JobDir {};

// Butane in two layers (oni2def.com): the model system is C1, C2 and
// their five hydrogens, with a hydrogen link atom for C3 on the C2-C3
// bond at the factor the job prints (the default for C-H over C-C).
TEST_F(LayerList, TheModelSystemsAtomsAndItsLinkAtom) {
  const std::string log = job("oni2def", 0);
  const std::size_t p = log.find(" ONIOM: the system of layer 1: 8 atoms (7 of the real system, 1 link atom); the "
                                 "other 6 are point charges of zero.  In Angstrom:\n");
  ASSERT_NE(p, std::string::npos) << log;
  std::istringstream in(log.substr(log.find('\n', log.find('\n', p) + 1) + 1));
  std::vector<int> centres;
  std::string line;
  double link[3] = {};
  while (std::getline(in, line) && line.rfind("  ", 0) == 0 && line.size() > 20) {
    std::istringstream f(line);
    int c = 0;
    std::string el;
    double x[3];
    f >> c >> el >> x[0] >> x[1] >> x[2];
    centres.push_back(c);
    if (c == 3) {
      EXPECT_EQ(el, "H");
      EXPECT_NE(line.find("link atom for C 3, bonded to C 2"), std::string::npos) << line;
      for (int k = 0; k < 3; ++k) link[k] = x[k];
    }
  }
  EXPECT_EQ(centres, (std::vector<int>{1, 2, 3, 5, 6, 7, 8, 9}));
  // On the C2-C3 bond at the factor of the cut's line.
  const std::size_t cut = log.find(" ONIOM: Cut between C /H      3 and C      2 factor=");
  ASSERT_NE(cut, std::string::npos) << log;
  const double g = std::strtod(log.c_str() + cut + 52, nullptr);
  const double c2[3] = {0.84462, 1.24493, 0.02988}, c3[3] = {1.69362, 0.02570, 0.02377};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(link[k], c2[k] + g * (c3[k] - c2[k]), 2e-6) << k;
  // The basis steps: the model system's 8 atoms with basis functions, the
  // real system's 14.
  EXPECT_EQ(count(log, " NAtoms=    14 (8 with basis functions, 6 point charges)\n"), 2) << log;
  EXPECT_EQ(count(log, " NAtoms=    14\n"), 1) << log;
}

}  // namespace
}  // namespace mrvjob
