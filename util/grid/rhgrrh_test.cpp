#include "util/grid/rhgrrh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "morvane/basis.h"
#include "testing/datadirs.h"
#include "testing/molbas.h"
#include "util/grid/molgrd.h"

namespace mrv {
namespace {

class RhGrRh : public DataDirs {};

// Water (bohr) in 6-31G* with Cartesian d, and a symmetric density matrix
// of random elements: the density at points near and far from the atoms
// is sum P(mu,nu) phi_mu phi_nu over aoval's values; the gradient and the
// second derivatives are central differences of the density and of the
// gradient; the basis values and gradients come back as aogrd gives them.
TEST_F(RhGrRh, DensityGradientAndSecondDerivatives) {
  const int4 z[3] = {8, 1, 1};
  const double c[9] = {0, 0, -0.124038860, 0, 1.431430901, 0.984293362, 0, -1.431430901, 0.984293362};
  molbas(3, z, c, "6-31G*");
  const int nb = getnb6();
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(-0.5, 0.5);
  std::vector<double> p(nb * (nb + 1) / 2);
  for (double& x : p) x = u(gen);
  const int m = 5;
  // Columns x, y, z of the points, leading dimension 7 (two rows spare).
  const int ld = 7;
  const double pts[m][3] = {{0.3, -0.2, 0.1}, {1.1, 0.7, -0.4}, {-2.0, 3.0, 2.5}, {0.0, 1.4, 1.0}, {0.5, 0.5, -1.5}};
  auto cols = [&](const double (*q)[3]) {
    std::vector<double> x(3 * ld, 99.0);
    for (int k = 0; k < m; ++k)
      for (int d = 0; d < 3; ++d) x[d * ld + k] = q[k][d];
    return x;
  };
  std::vector<double> rho(m), g(3 * m), h(6 * m), phi(m * nb), dphi(3 * m * nb), d2phi(6 * m * nb);
  rhgrrh(0, m, ld, 3, nb, cols(pts).data(), p.data(), 1e-10, rho.data(), g.data(), h.data(), phi.data(), dphi.data(),
         d2phi.data());
  std::vector<double> xyz(3 * m), f(m * nb), fg(3 * m * nb);
  for (int k = 0; k < m; ++k)
    for (int d = 0; d < 3; ++d) xyz[3 * k + d] = pts[k][d];
  aogrd(m, xyz.data(), f.data(), fg.data());
  for (size_t i = 0; i < f.size(); ++i) EXPECT_EQ(phi[i], f[i]);
  for (size_t i = 0; i < fg.size(); ++i) EXPECT_EQ(dphi[i], fg[i]);
  for (int k = 0; k < m; ++k) {
    double s = 0.0;
    for (int a = 0; a < nb; ++a)
      for (int b = 0; b < nb; ++b) {
        const int i = std::max(a, b), j = std::min(a, b);
        s += p[i * (i + 1) / 2 + j] * f[a * m + k] * f[b * m + k];
      }
    EXPECT_NEAR(rho[k], s, 1e-13) << k;
  }
  const double e = 1e-5;
  static const int pa[6] = {0, 1, 2, 0, 0, 1}, pb[6] = {0, 1, 2, 1, 2, 2};
  for (int d = 0; d < 3; ++d) {
    double pp[m][3], pq[m][3];
    for (int k = 0; k < m; ++k)
      for (int c2 = 0; c2 < 3; ++c2) pp[k][c2] = pq[k][c2] = pts[k][c2];
    for (int k = 0; k < m; ++k) pp[k][d] += e, pq[k][d] -= e;
    std::vector<double> r1(m), r2(m), g1(3 * m), g2(3 * m);
    rhgrrh(0, m, ld, 2, nb, cols(pp).data(), p.data(), 1e-10, r1.data(), g1.data(), nullptr, phi.data(), dphi.data(),
           nullptr);
    rhgrrh(0, m, ld, 2, nb, cols(pq).data(), p.data(), 1e-10, r2.data(), g2.data(), nullptr, phi.data(), dphi.data(),
           nullptr);
    for (int k = 0; k < m; ++k) {
      EXPECT_NEAR(g[d * m + k], (r1[k] - r2[k]) / (2 * e), 1e-8) << d << " " << k;
      for (int q = 0; q < 6; ++q) {
        if (pb[q] != d) continue;
        EXPECT_NEAR(h[q * m + k], (g1[pa[q] * m + k] - g2[pa[q] * m + k]) / (2 * e), 1e-7) << q << " " << k;
      }
    }
  }
}

}  // namespace
}  // namespace mrv
