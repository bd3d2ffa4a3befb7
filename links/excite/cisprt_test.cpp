#include "cisprt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace mrv {
namespace {

TEST(CISS2, PureSpinStatesOfEqualOrbitals) {
  // Equal alpha and beta orbitals (P = 1), 2 electrons of each spin in 5
  // orbitals: x = y gives a singlet, x = -y a triplet, one spin alone an
  // equal mixture (<S**2> = 1).  With a frozen occupied orbital outside
  // the window (NOcc 1 of 2) the same holds.
  const int4 m = 5;
  std::vector<real8> p(m * m, 0.0);
  for (int4 k = 0; k < m; ++k) p[k * m + k] = 1.0;
  for (int4 nocc : {2, 1}) {
    const int4 nvir = 3, nov = nocc * nvir;
    std::vector<real8> u(nov);
    real8 nn = 0.0;
    for (int4 k = 0; k < nov; ++k) nn += (u[k] = std::sin(1.0 + 2.0 * k));
    nn = 0.0;
    for (real8 z : u) nn += z * z;
    for (real8& z : u) z /= std::sqrt(2.0 * nn);
    // A vector longer than 1 (TDHF's X+Y, normalised to (X+Y).(X-Y) = 1)
    // describes the same state: the value is that of its unit vector.
    struct Case {
      real8 sb, want;  // beta part = sb times the alpha part (renormalised)
      real8 len;       // the vector's length
    };
    for (const Case c : {Case{1.0, 0.0, 1.0}, Case{-1.0, 2.0, 1.0}, Case{0.0, 1.0, 1.0}, Case{-1.0, 2.0, 1.4},
                         Case{1.0, 0.0, 1.7}, Case{0.0, 1.0, 0.6}}) {
      std::vector<real8> x(2 * nov);
      for (int4 k = 0; k < nov; ++k)
        x[k] = c.len * u[k] * (c.sb == 0.0 ? std::sqrt(2.0) : 1.0), x[nov + k] = c.len * c.sb * u[k];
      EXPECT_NEAR(CISS2(2, 2, m, p.data(), nocc, nvir, nocc, nvir, x.data()), c.want, 1e-12) << nocc << " " << c.sb;
    }
  }
}

}  // namespace
}  // namespace mrv
