// The Rys first-derivative pass against finite differences of the
// two-electron energy of fixed densities, the integrals taken from the
// integral layer (interi) at displaced atoms: every centre pattern, s to f
// shells, closed and open shells, a scaled exchange, and the quartet
// screening.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "intderiv.h"
#include "morvane/basis.h"
#include "testing/datadirs.h"
#include "testing/intfix.h"
#include "testing/molbas.h"
#include "util/basis/basisset.h"
#include "util/ints/interi.h"

namespace mrv {
namespace {

class D1Pass4 : public DataDirs {
 protected:
  int n = 0;
  void SetUp() override {
    DataDirs::SetUp();
    // NH3 in general position (bohr): STO-3G, and one-primitive f, d and p
    // shells on three of the atoms, so that quartets of every type and
    // every centre pattern meet.
    const int4 z[4] = {7, 1, 1, 1};
    const double c[12] = {0.03, -0.02, 0.11, 1.72, 0.21, -0.48, -0.95, 1.43, -0.52, -0.71, -1.38, -0.61};
    molbas(4, z, c, "STO-3G");
    for (int a = 0; a < 4; ++a) Mol.AtmChg[a] = z[a];
    intfix::addshl(1, 3, 0.9);
    intfix::addshl(2, 2, 0.8);
    intfix::addshl(3, 1, 0.5);
    n = getnb6();
  }
  // A random symmetric matrix, packed.
  std::vector<double> rnd(unsigned Seed, double Scale) {
    std::mt19937 g(Seed);
    std::uniform_real_distribution<double> u(-Scale, Scale);
    std::vector<double> p(static_cast<size_t>(n) * (n + 1) / 2);
    for (int i = 0, k = 0; i < n; ++i)
      for (int j = 0; j <= i; ++j, ++k) p[k] = u(g) + (i == j ? Scale : 0.0);
    return p;
  }
  double at(const std::vector<double>& P, int i, int j) const {
    return i >= j ? P[static_cast<size_t>(i) * (i + 1) / 2 + j] : P[static_cast<size_t>(j) * (j + 1) / 2 + i];
  }
  // E2 = 1/2 sum Pt_ij Pt_kl (ij|kl) - X/2 sum over the spins of Ps_ik Ps_jl
  // (ij|kl), Pt = Pa + Pb (closed shell: Pa = Pb = P/2).
  double e2(const std::vector<double>& Pa, const std::vector<double>& Pb, double X) {
    std::vector<double> eri(static_cast<size_t>(n) * n * n * n);
    interi(1, 1, eri.data());
    std::vector<double> a(static_cast<size_t>(n) * n), b(a.size()), t(a.size());
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        a[i * n + j] = at(Pa, i, j), b[i * n + j] = at(Pb, i, j);
        t[i * n + j] = a[i * n + j] + b[i * n + j];
      }
    double e = 0.0;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        const double* v = &eri[(static_cast<size_t>(i) * n + j) * n * n];
        const double tij = 0.5 * t[i * n + j];
        for (int k = 0; k < n; ++k) {
          const double aik = 0.5 * X * a[i * n + k], bik = 0.5 * X * b[i * n + k];
          const double* tk = &t[k * n];
          const double* aj = &a[j * n];
          const double* bj = &b[j * n];
          for (int l = 0; l < n; ++l) e += v[k * n + l] * (tij * tk[l] - aik * aj[l] - bik * bj[l]);
        }
      }
    return e;
  }
  void move(int A, int D, double H) {
    Mol.C[A][D] += H;
    for (int s = 1; s <= B.NShell; ++s)
      if (B.JAn(s) == A + 1) (D == 0 ? B.ShellX(s) : D == 1 ? B.ShellY(s) : B.ShellZ(s)) += H;
  }
  // The four-point central difference (step 1e-3 bohr; its error falls as
  // the fourth power of the step) of every word of F() along direction D of
  // atom A.
  template <class Fn>
  std::vector<double> diff4(int A, int D, Fn&& F) {
    const double h = 1e-3;
    const double st[4] = {2 * h, -h, -2 * h, -h};  // to +2h, +h, -h, -2h
    std::vector<double> v[4];
    for (int k = 0; k < 4; ++k) {
      move(A, D, st[k]);
      v[k] = F();
    }
    move(A, D, 2 * h);
    std::vector<double> r(v[0].size());
    for (size_t j = 0; j < r.size(); ++j) r[j] = (8.0 * (v[1][j] - v[2][j]) - (v[0][j] - v[3][j])) / (12.0 * h);
    return r;
  }
  // The pass's derivatives against differences of the energy.
  void check(const D1Pass& P, const std::vector<double>& Pa, const std::vector<double>& Pb, double X, double Tol) {
    std::vector<double> f(12);
    real8 ev = 1.0;
    DPhnix(P, ev, f.data());
    EXPECT_EQ(ev, 0.0);
    for (int a = 0; a < 4; ++a)
      for (int d = 0; d < 3; ++d) {
        const double fd = diff4(a, d, [&] { return std::vector<double>{e2(Pa, Pb, X)}; })[0];
        EXPECT_NEAR(f[3 * a + d], fd, Tol * std::max(1.0, std::abs(fd))) << "atom " << a + 1 << " direction " << d;
      }
    // Translation moves nothing.
    for (int d = 0; d < 3; ++d) EXPECT_NEAR(f[d] + f[3 + d] + f[6 + d] + f[9 + d], 0.0, 1e-11);
  }
  // The second-derivative pass against the four-point central difference
  // of the first-derivative pass (itself checked against the energy), and
  // the translational sum rules of every row.
  void check2(D1Pass P, double Tol) {
    std::vector<double> fc(78, 0.0);
    ddphnx(P, fc.data());
    auto h2 = [&](int i, int j) { return i >= j ? fc[i * (i + 1) / 2 + j] : fc[j * (j + 1) / 2 + i]; };
    for (int a = 0; a < 4; ++a)
      for (int d = 0; d < 3; ++d) {
        const std::vector<double> fd = diff4(a, d, [&] {
          std::vector<double> f(12, 0.0);
          real8 ev = 0.0;
          DPhnix(P, ev, f.data());
          return f;
        });
        const int i = 3 * a + d;
        for (int j = 0; j < 12; ++j)
          EXPECT_NEAR(h2(i, j), fd[j], Tol * std::max(1.0, std::abs(fd[j]))) << "coordinates " << i << " " << j;
      }
    for (int i = 0; i < 12; ++i)
      for (int d = 0; d < 3; ++d) {
        double s = 0.0;
        for (int b = 0; b < 4; ++b) s += h2(i, 3 * b + d);
        EXPECT_NEAR(s, 0.0, 1e-10) << "row " << i << " direction " << d;
      }
  }
};

TEST_F(D1Pass4, ClosedShellAgainstDifferencesOfTheEnergy) {
  const std::vector<double> p = rnd(7, 0.4);
  std::vector<double> h(p.size());
  for (size_t k = 0; k < p.size(); ++k) h[k] = 0.5 * p[k];
  D1Pass q;
  q.ISCF = 0;
  q.Den.D1 = q.Den.D2 = p.data();
  q.Den.D3 = q.Den.D4 = h.data();
  q.NAtoms = 4;
  q.NB6 = n;
  q.HiTyp = 3;
  check(q, h, h, 1.0, 2e-8);
  // A hybrid's share of exchange, and no exchange at all.
  for (double x : {0.2, 0.0}) {
    SCOPED_TRACE(x);
    q.Den.XFac = x;
    check(q, h, h, x, 2e-8);
  }
}

TEST_F(D1Pass4, OpenShellAgainstDifferencesOfTheEnergy) {
  const std::vector<double> pa = rnd(11, 0.3), pb = rnd(13, 0.2);
  std::vector<double> za(pa.size()), zb(pb.size());
  for (size_t k = 0; k < pa.size(); ++k) za[k] = 0.5 * pa[k], zb[k] = 0.5 * pb[k];
  D1Pass q;
  q.ISCF = 1;
  q.Den.ISCF = 1;
  q.Den.D1 = pa.data();
  q.Den.D2 = pb.data();
  q.Den.D3 = za.data();
  q.Den.D4 = zb.data();
  q.NAtoms = 4;
  q.NB6 = n;
  q.HiTyp = 3;
  check(q, pa, pb, 1.0, 2e-8);
}

// Second derivatives: closed shell (Hartree-Fock exchange and a hybrid's
// share) and open shell, every centre pattern and s to f shells.
TEST_F(D1Pass4, SecondDerivativesAgainstDifferencesOfTheForces) {
  const std::vector<double> p = rnd(7, 0.4), pa = rnd(11, 0.3), pb = rnd(13, 0.2);
  std::vector<double> h(p.size()), za(pa.size()), zb(pb.size());
  for (size_t k = 0; k < p.size(); ++k) h[k] = 0.5 * p[k], za[k] = 0.5 * pa[k], zb[k] = 0.5 * pb[k];
  D1Pass q;
  q.Den.D1 = q.Den.D2 = p.data();
  q.Den.D3 = q.Den.D4 = h.data();
  q.NAtoms = 4;
  q.NB6 = n;
  q.HiTyp = 3;
  for (double x : {1.0, 0.2}) {
    SCOPED_TRACE(x);
    q.Den.XFac = x;
    check2(q, 2e-7);
  }
  D1Pass u = q;
  u.ISCF = u.Den.ISCF = 1;
  u.Den.XFac = 1.0;
  u.Den.D1 = pa.data();
  u.Den.D2 = pb.data();
  u.Den.D3 = za.data();
  u.Den.D4 = zb.data();
  check2(u, 2e-7);
}

// The quartet screening (Schwarz bound times the density products) at the
// link's threshold changes no derivative by more than it; a type window
// that keeps only the quartets with a d or f shell leaves out the rest.
TEST_F(D1Pass4, ScreeningAndTypeWindow) {
  const std::vector<double> p = rnd(5, 0.4);
  std::vector<double> h(p.size());
  for (size_t k = 0; k < p.size(); ++k) h[k] = 0.5 * p[k];
  D1Pass q;
  q.Den.D1 = q.Den.D2 = p.data();
  q.Den.D3 = q.Den.D4 = h.data();
  q.NAtoms = 4;
  q.NB6 = n;
  q.HiTyp = 3;
  std::vector<double> f0(12), f1(12), fsp(12), fdf(12);
  real8 ev = 0.0;
  DPhnix(q, ev, f0.data());
  q.Thr = 1e-12;
  DPhnix(q, ev, f1.data());
  for (int k = 0; k < 12; ++k) EXPECT_NEAR(f1[k], f0[k], 1e-10) << k;
  q.Thr = 0.0;
  q.HiTyp = 1;
  DPhnix(q, ev, fsp.data());
  q.LoTyp = 2, q.HiTyp = 3;
  DPhnix(q, ev, fdf.data());
  for (int k = 0; k < 12; ++k) {
    EXPECT_NEAR(fsp[k] + fdf[k], f0[k], 1e-12) << k;
    EXPECT_GT(std::abs(fdf[k]), 1e-6) << k;
  }
}

// The scratch lengths of the second-derivative pass by the highest shell
// type, and the placing of the 30 arrays.
TEST(DDLen, LengthsByHighestShellType) {
  const int w1[] = {259, 304, 661, 2048}, w3[] = {4, 64, 486, 2048}, tot[] = {3180, 4800, 16680, 61440};
  for (int t = 0; t < 4; ++t) {
    int a = 0, b = 0, c = 0;
    EXPECT_EQ(DDLen(t, a, b, c), tot[t]) << t;
    EXPECT_EQ(a, w1[t]);
    EXPECT_EQ(b, w1[t]);
    EXPECT_EQ(c, w3[t]);
    int next = 0, ptr[30];
    DDPtr(next, a, b, c, ptr, tot[t]);
    EXPECT_EQ(ptr[0], 1);
    EXPECT_EQ(ptr[3], 1 + 3 * a);
    EXPECT_EQ(ptr[12], 1 + 3 * a + 9 * b);
    EXPECT_EQ(ptr[29], 1 + 3 * a + 9 * b + 17 * c);
    EXPECT_EQ(next, tot[t]);
  }
}

}  // namespace
}  // namespace mrv
