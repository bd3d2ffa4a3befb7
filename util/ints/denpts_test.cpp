// The point passes of denbas against Psi4 1.3.2's oeprop GRID_ESP and
// GRID_FIELD, and against each other and the integral layer.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "morvane/records.h"
#include "testing/molbas.h"
#include "util/basis/basisset.h"
#include "util/ints/denbas.h"
#include "util/ints/intst.h"

namespace mrv {
namespace {

const int4 Z[3] = {8, 1, 1};
const double C[9] = {0.0, 0.0, 0.222593, 0.0, 1.427624, -0.890370, 0.0, -1.427624, -0.890370};
const double Pts[6][3] = {{0.3, 0.4, 3.1},  {2.5, -1.0, 0.7}, {-1.9, 2.2, -1.3},
                          {0.0, 0.0, -3.0}, {1.1, 1.2, 1.3},  {-0.5, -2.6, 0.9}};

// The density P(i,j) = 0.3/(1 + |i-j|) + 0.05 cos(i + 2j) + 0.05 cos(j + 2i)
// (i, j from 0), packed.
std::vector<double> testden(int n) {
  std::vector<double> p;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j)
      p.push_back(0.3 / (1.0 + std::abs(i - j)) + 0.05 * std::cos(i + 2.0 * j) + 0.05 * std::cos(j + 2.0 * i));
  return p;
}

// The potential of the nuclei and their field at a point.
void nuclei(const double* R, double& V, double* E) {
  V = 0.0, E[0] = E[1] = E[2] = 0.0;
  for (int a = 0; a < 3; ++a) {
    double d[3], r2 = 0.0;
    for (int k = 0; k < 3; ++k) d[k] = R[k] - C[3 * a + k], r2 += d[k] * d[k];
    const double r = std::sqrt(r2);
    V += Z[a] / r;
    for (int k = 0; k < 3; ++k) E[k] += Z[a] * d[k] / (r2 * r);
  }
}

// Water 6-31G, the density above: the total potential and field (x, y, z)
// that Psi4 1.3.2 prints for it (units bohr, puream false, Da = P/2 of an
// RHF reference, grid.dat the six points).
TEST(DenPts, PotentialAndFieldAgreeWithPsi4) {
  const double esp[6] = {1.6532008424, 1.8841981704, 1.6748231096, 1.7786839802, 2.3072064701, 2.0925840950};
  const double fld[6][3] = {{0.0842178493, 0.1162249817, 0.5124396352},   {0.6493416045, -0.1568265188, 0.1750750684},
                            {-0.3427891977, 0.3859681146, -0.2116160357}, {0.0170317822, 0.0329613462, -0.5952741456},
                            {0.6774624793, 0.7392575268, 0.6660815000},   {-0.1580586875, -0.7459443307, 0.3085559440}};
  const int n = molbas(3, Z, C, "6-31G");
  ASSERT_EQ(n, 13);
  ASSERT_EQ(getnb6(), 13);
  const std::vector<double> P = testden(n);
  std::vector<double> F(60, 0.0);
  denbas(6, 202, n, P.data(), 6, &Pts[0][0], nullptr, F.data(), 1e-10);
  for (int k = 0; k < 6; ++k) {
    double V, E[3];
    nuclei(Pts[k], V, E);
    EXPECT_NEAR(F[k] + V, esp[k], 1e-8) << k;
    for (int d = 0; d < 3; ++d) EXPECT_NEAR(F[(3 - d) * 6 + k] + E[d], fld[k][d], 1e-8) << k << " " << d;
  }
}

// With d and f functions (Cartesian): the field and its derivatives are the
// derivatives of the potential and the field by the point (central
// differences), the potential is -tr(P V) of the integral layer's
// attraction matrix, and the matrix of a charge and a dipole (pass 220) is
// the attraction matrix of the charge and the derivative of that of a unit
// charge by its position.
TEST(DenPts, FieldsAreDerivativesAndMatchTheAttractionMatrix) {
  const int n = molbas(3, Z, C, "cc-pVTZ");
  ASSERT_EQ(getnb6(), n);
  const long ntt = long(n) * (n + 1) / 2;
  std::vector<double> P = testden(n);
  const double R[3] = {1.1, -0.7, 2.9};
  const double h = 1e-4;
  auto fld = [&](const double* X) {
    std::vector<double> F(10, 0.0);
    denbas(6, 202, n, P.data(), 1, X, nullptr, F.data(), 1e-10);
    return F;
  };
  const std::vector<double> F0 = fld(R);
  const int ecol[3] = {3, 2, 1};                                     // x, y, z
  const int gcol[3][3] = {{9, 8, 7}, {8, 6, 5}, {7, 5, 4}};         // xx xy xz / yy yz / zz
  for (int b = 0; b < 3; ++b) {
    double Rp[3] = {R[0], R[1], R[2]}, Rm[3] = {R[0], R[1], R[2]};
    Rp[b] += h, Rm[b] -= h;
    const std::vector<double> Fp = fld(Rp), Fm = fld(Rm);
    EXPECT_NEAR(F0[ecol[b]], -(Fp[0] - Fm[0]) / (2 * h), 1e-8) << b;
    for (int a = 0; a < 3; ++a)
      EXPECT_NEAR(F0[gcol[a][b]], (Fp[ecol[a]] - Fm[ecol[a]]) / (2 * h), 1e-7) << a << " " << b;
  }
  // The attraction matrix of the integral layer, Cartesian components.
  const double one = 1.0;
  std::vector<double> V(ntt), Vp(ntt), Vm(ntt);
  intv(1, 1, 1, &one, R, V.data());
  double tr = 0.0;
  for (int i = 1, k = 0; i <= n; ++i)
    for (int j = 1; j <= i; ++j, ++k) tr += (i == j ? 1.0 : 2.0) * P[k] * V[k];
  EXPECT_NEAR(F0[0], -tr, 1e-10);
  const double q = 0.7, m[3] = {0.2, -0.3, 0.5};
  std::vector<double> Q = {q, m[0], m[1], m[2]}, M(ntt, 0.0), want(ntt);
  denbas(6, 220, n, nullptr, 1, R, Q.data(), M.data(), 1e-10);
  for (long k = 0; k < ntt; ++k) want[k] = -q * V[k];
  for (int b = 0; b < 3; ++b) {
    double Rp[3] = {R[0], R[1], R[2]}, Rm[3] = {R[0], R[1], R[2]};
    Rp[b] += h, Rm[b] -= h;
    intv(1, 1, 1, &one, Rp, Vp.data());
    intv(1, 1, 1, &one, Rm, Vm.data());
    for (long k = 0; k < ntt; ++k) want[k] -= m[b] * (Vp[k] - Vm[k]) / (2 * h);
  }
  double worst = 0.0;
  for (long k = 0; k < ntt; ++k) worst = std::max(worst, std::abs(M[k] - want[k]));
  EXPECT_LT(worst, 1e-8);
}

// Many points at 1 to 7 bohr in all directions, in several blocks: each
// block lies beyond the Boys function's asymptotic range of some of the
// distributions of a centre (taken together as one multipole there) and
// within that of others.  The potential of pass 202 is -tr(P V) of the
// integral layer's attraction matrix at every point, its field and field
// gradient are the derivatives of the potential and the field by the point
// (central differences), and the matrix of pass 220 is that of the charges
// and dipoles (dipoles by central differences of the attraction matrix).
// With d and f functions (cc-pVTZ) the multipoles of a centre reach order 6.
TEST(DenPts, ManyPointsNearAndFarMatchTheAttractionMatrix) {
  for (const char* basis : {"6-31G*", "cc-pVTZ"}) {
    SCOPED_TRACE(basis);
    const int n = molbas(3, Z, C, basis);
    ASSERT_EQ(getnb6(), n);
    const long ntt = long(n) * (n + 1) / 2;
    const std::vector<double> P = testden(n);
    const int np = 53;
    std::vector<double> X(3 * np), Q(4 * np);
    for (int k = 0; k < np; ++k) {
      const double r = 1.0 + 6.0 * k / (np - 1), th = 2.399963 * k, z = 1.0 - 2.0 * (k + 0.5) / np;
      const double s = std::sqrt(1.0 - z * z);
      X[3 * k] = r * s * std::cos(th), X[3 * k + 1] = r * s * std::sin(th), X[3 * k + 2] = r * z;
      Q[k] = 0.1 * std::cos(1.3 * k);
      for (int d = 1; d <= 3; ++d) Q[d * np + k] = 0.05 * std::sin(0.7 * k + d);
    }
    Q[5] = Q[np + 5] = Q[2 * np + 5] = Q[3 * np + 5] = 0.0;  // a point without charge or dipole
    std::vector<double> F(10 * np, 0.0), M(ntt, 0.0), want(ntt, 0.0), V(ntt), Vp(ntt), Vm(ntt);
    denbas(6, 202, n, P.data(), np, X.data(), nullptr, F.data(), 1e-10);
    denbas(6, 220, n, nullptr, np, X.data(), Q.data(), M.data(), 1e-10);
    const double one = 1.0, h = 1e-4;
    double worstv = 0.0;
    for (int k = 0; k < np; ++k) {
      intv(1, 1, 1, &one, &X[3 * k], V.data());
      double tr = 0.0;
      for (int i = 1, m = 0; i <= n; ++i)
        for (int j = 1; j <= i; ++j, ++m) tr += (i == j ? 1.0 : 2.0) * P[m] * V[m];
      worstv = std::max(worstv, std::abs(F[k] + tr));
      for (long m = 0; m < ntt; ++m) want[m] -= Q[k] * V[m];
      for (int b = 0; b < 3; ++b) {
        double Rp[3] = {X[3 * k], X[3 * k + 1], X[3 * k + 2]}, Rm[3] = {Rp[0], Rp[1], Rp[2]};
        Rp[b] += h, Rm[b] -= h;
        intv(1, 1, 1, &one, Rp, Vp.data());
        intv(1, 1, 1, &one, Rm, Vm.data());
        for (long m = 0; m < ntt; ++m) want[m] -= Q[(b + 1) * np + k] * (Vp[m] - Vm[m]) / (2 * h);
      }
    }
    EXPECT_LT(worstv, 1e-10);
    double worst = 0.0;
    for (long m = 0; m < ntt; ++m) worst = std::max(worst, std::abs(M[m] - want[m]));
    EXPECT_LT(worst, 1e-8);
    // The field and its derivatives against differences of fourth order,
    // all the points moved together (the blocks stay as they are).
    const int ecol[3] = {3, 2, 1};                              // x, y, z
    const int gcol[3][3] = {{9, 8, 7}, {8, 6, 5}, {7, 5, 4}};  // xx xy xz / yy yz / zz
    double worste = 0.0, worstg = 0.0;
    for (int b = 0; b < 3; ++b) {
      std::vector<double> Fs[4];
      const double st[4] = {h, -h, 2 * h, -2 * h};
      for (int i = 0; i < 4; ++i) {
        std::vector<double> Xs = X;
        for (int k = 0; k < np; ++k) Xs[3 * k + b] += st[i];
        Fs[i].assign(10 * np, 0.0);
        denbas(6, 202, n, P.data(), np, Xs.data(), nullptr, Fs[i].data(), 1e-10);
      }
      auto d = [&](int c, int k) {
        const int j = c * np + k;
        return (8.0 * (Fs[0][j] - Fs[1][j]) - (Fs[2][j] - Fs[3][j])) / (12.0 * h);
      };
      for (int k = 0; k < np; ++k) {
        worste = std::max(worste, std::abs(F[ecol[b] * np + k] + d(0, k)));
        for (int a = 0; a < 3; ++a) worstg = std::max(worstg, std::abs(F[gcol[a][b] * np + k] - d(ecol[a], k)));
      }
    }
    EXPECT_LT(worste, 1e-9);
    EXPECT_LT(worstg, 1e-9);
  }
}

}  // namespace
}  // namespace mrv
