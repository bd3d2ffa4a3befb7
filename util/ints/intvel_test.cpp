#include "util/ints/intvel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "morvane/basis.h"
#include "testing/intfix.h"
#include "util/basis/basisset.h"
#include "util/ints/intst.h"

namespace mrv {
namespace {

using namespace intfix;

class IntVel : public DataDirs {};

// Element (I, J) of a packed antisymmetric matrix as intvel stores it.
double asym(const double* M, long I, long J) {
  if (I == J) return 0.0;
  return I > J ? M[I * (I + 1) / 2 + J] : -M[J * (J + 1) / 2 + I];
}
double sym(const double* M, long I, long J) {
  return I >= J ? M[I * (I + 1) / 2 + J] : M[J * (J + 1) / 2 + I];
}

// The atom (from 0) of each basis function of /B/.
std::vector<int> fatom(int purd, int purf, int n) {
  std::vector<int> a(n);
  for (int s = 1; s <= B.NShell; ++s)
    for (int k = 0; k < shlfun(B.ShellT(s), purd, purf); ++k) a[B.AOS(s) - 1 + k] = B.JAn(s) - 1;
  return a;
}

// Moves the shells of atom At by D along coordinate X.
void shift(int At, int X, double D) {
  for (int s = 1; s <= B.NShell; ++s)
    if (B.JAn(s) == At + 1) (X == 0 ? B.ShellX(s) : X == 1 ? B.ShellY(s) : B.ShellZ(s)) += D;
}

// The derivative of the packed matrices that F computes with respect to
// coordinate X of atom At, by the five-point rule.
std::vector<double> deriv(int At, int X, long Len, const std::function<void(double*)>& F) {
  const double h = 1e-3;
  std::vector<double> d(Len, 0.0), m(Len);
  const double w[4] = {-1.0, 8.0, -8.0, 1.0}, s[4] = {2.0, 1.0, -1.0, -2.0};
  for (int k = 0; k < 4; ++k) {
    shift(At, X, s[k] * h);
    F(m.data());
    shift(At, X, -s[k] * h);
    for (long i = 0; i < Len; ++i) d[i] += w[k] * m[i] / (12.0 * h);
  }
  return d;
}

// The gradient matrices against the overlap's change as the centre of the
// ket (or of the bra) moves, and r x grad against that of the dipole
// integrals, for every pair of functions on different atoms; f shells and
// pure and Cartesian functions included.  The bra-side relation is the
// antisymmetry of the stored matrices.
TEST_F(IntVel, AgainstFiniteDifferencesOfOverlapAndDipoleIntegrals) {
  for (int ovr : {-1, 0}) {
    SCOPED_TRACE("ovr " + std::to_string(ovr));
    int purd, purf;
    int n = basis(H2O, "cc-pVDZ", ovr, purd, purf);
    addshl(2, 3, 0.9, purd, purf);  // an f shell on a hydrogen
    n = nbasb(purd, purf);
    const long ntt = long(n) * (n + 1) / 2;
    std::vector<double> v(6 * ntt);
    intvel(purd, purf, v.data());
    const std::vector<int> at = fatom(purd, purf, n);
    auto ovl = [&](double* S) {
      std::vector<double> t(ntt);
      intst(purd, purf, S, t.data());
    };
    auto dip = [&](double* D) {
      std::vector<double> d(3 * ntt);
      intdip(purd, purf, d.data());
      std::copy(d.begin(), d.end(), D);
    };
    double big = 0.0;
    for (int a = 0; a < 3; ++a) {
      std::vector<std::vector<double>> ds(3), dd(3);
      for (int x = 0; x < 3; ++x) {
        ds[x] = deriv(a, x, ntt, ovl);
        dd[x] = deriv(a, x, 3 * ntt, dip);
      }
      for (long i = 0; i < n; ++i)
        for (long j = 0; j < n; ++j) {
          if (at[i] == at[j] || (at[j] != a && at[i] != a)) continue;
          // d/dX of <i|O|j> moving j's atom is -<i|O grad|j>; moving i's, +.
          const double sg = at[j] == a ? -1.0 : 1.0;
          for (int x = 0; x < 3; ++x) {
            const double g = asym(v.data() + x * ntt, i, j);
            big = std::max(big, std::abs(g));
            EXPECT_NEAR(g, sg * sym(ds[x].data(), i, j), 1e-9) << i << " " << j << " x" << x;
          }
          if (at[j] != a) continue;  // r x grad: the ket side alone
          // <i| c d/dx |j> = -d<i|c|j>/dX(j), c = x, y, z about the origin.
          auto dm = [&](int c, int x) { return -sym(dd[x].data() + c * ntt, i, j); };
          EXPECT_NEAR(asym(v.data() + 3 * ntt, i, j), dm(1, 2) - dm(2, 1), 1e-9) << i << " " << j;
          EXPECT_NEAR(asym(v.data() + 4 * ntt, i, j), dm(2, 0) - dm(0, 2), 1e-9) << i << " " << j;
          EXPECT_NEAR(asym(v.data() + 5 * ntt, i, j), dm(0, 1) - dm(1, 0), 1e-9) << i << " " << j;
        }
    }
    EXPECT_GT(big, 0.1);
  }
}

// The norms of the six matrices of water in 6-31G (including the pairs on
// one atom) against Psi4 1.3.2's ao_nabla and ao_angular_momentum (geometry
// in bohr, no_com, no_reorient, c1, puream false): the Frobenius norm of
// each, which neither the order nor the signs of the functions change.
TEST_F(IntVel, NormsOfWaterAgainstPsi4) {
  const Mol3 w{"H2O", {8, 1, 1}, {{0, 0, 0.222593}, {0, 1.427624, -0.890370}, {0, -1.427624, -0.890370}}, 5, 5};
  int purd, purf;
  const int n = basis(w, "6-31G", 1, purd, purf);
  ASSERT_EQ(n, 13);
  const long ntt = long(n) * (n + 1) / 2;
  std::vector<double> v(6 * ntt);
  intvel(purd, purf, v.data());
  const double want[6] = {2.800965902510, 2.950004858154, 2.866264661519,
                          2.814140206576, 2.451279728801, 2.586455764188};
  for (int k = 0; k < 6; ++k) {
    double s = 0.0;
    for (long i = 0; i < n; ++i) {
      EXPECT_EQ(v[k * ntt + i * (i + 1) / 2 + i], 0.0);
      for (long j = 0; j < i; ++j) s += 2.0 * v[k * ntt + i * (i + 1) / 2 + j] * v[k * ntt + i * (i + 1) / 2 + j];
    }
    EXPECT_NEAR(std::sqrt(s), want[k], 1e-9) << k;
  }
}

}  // namespace
}  // namespace mrv
