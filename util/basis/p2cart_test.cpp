// Orbitals to the Cartesian components (v2cart) against densities
// (p2cart): the density C C^T of vectors over the pure functions of water
// cc-pVDZ, taken to the Cartesian components, is the density of the
// vectors taken there.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "morvane/basis.h"
#include "testing/datadirs.h"
#include "util/basis/basisset.h"
#include "util/basis/p2cart.h"

namespace mrv {
namespace {

class V2Cart : public DataDirs {};

TEST_F(V2Cart, VectorsGiveTheDensityOfP2cart) {
  std::memset(&Mol, 0, sizeof Mol);
  const int z[3] = {8, 1, 1};
  const double c[9] = {0.0, 0.0, 0.22, 0.0, 1.43, -0.89, 0.0, -1.43, -0.89};
  Mol.NAtoms = 3;
  for (int a = 0; a < 3; ++a) {
    Mol.IAn[a] = z[a];
    for (int k = 0; k < 3; ++k) Mol.C[a][k] = c[3 * a + k];
  }
  int pd = 0, pf = 0, n = 0;
  basisset("cc-pVDZ", 0, 0, pd, pf, n);
  const int n6 = getnb6();
  ASSERT_EQ(n, 24);
  ASSERT_EQ(n6, 25);
  // Two vectors with a leading dimension larger than the basis.
  const long ld = n6 + 3;
  std::mt19937 g(9);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> cv(2 * ld), p(n * (n + 1L) / 2, 0.0), p6(n6 * (n6 + 1L) / 2), c6(2L * n6);
  for (double& x : cv) x = u(g);
  for (int v = 0; v < 2; ++v)
    for (long i = 0, e = 0; i < n; ++i)
      for (long j = 0; j <= i; ++j, ++e) p[e] += cv[v * ld + i] * cv[v * ld + j];
  p2cart(0, 0, 1, p.data(), p6.data());
  v2cart(0, 0, 2, cv.data(), ld, c6.data());
  for (long i = 0, e = 0; i < n6; ++i)
    for (long j = 0; j <= i; ++j, ++e)
      EXPECT_NEAR(p6[e], c6[i] * c6[j] + c6[n6 + i] * c6[n6 + j], 1e-13) << i << " " << j;
}

}  // namespace
}  // namespace mrv
