// The Rys first-derivative pass against finite differences of the
// two-electron energy of fixed densities, the integrals taken from the
// integral layer (interi) at displaced atoms: every centre pattern, s to f
// shells, closed and open shells, a scaled exchange, and the quartet
// screening.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "intderiv.h"
#include "morvane/basis.h"
#include "testing/datadirs.h"
#include "testing/intfix.h"
#include "testing/molbas.h"
#include "util/basis/basisset.h"
#include "morvane/recnums.h"
#include "testing/testrwf.h"
#include "util/ints/d2walk.h"
#include "util/ints/fstd.h"
#include "util/ints/interi.h"
#include "util/rwf/rwfile.h"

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
  // A pass over every shell type: a closed shell (ISCF 0) of density P and
  // z-density H, or two spins (ISCF 1) of densities Pa, Pb and z-densities
  // Za, Zb.
  D1Pass pass(int ISCF, const double* P, const double* H, const double* Pa, const double* Pb, const double* Za,
              const double* Zb) const {
    D1Pass q;
    q.ISCF = q.Den.ISCF = ISCF;
    q.Den.D1 = ISCF ? Pa : P;
    q.Den.D2 = ISCF ? Pb : P;
    q.Den.D3 = ISCF ? Za : H;
    q.Den.D4 = ISCF ? Zb : H;
    q.NAtoms = 4;
    q.NB6 = n;
    q.HiTyp = 3;
    return q;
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

// A two-particle density that is no product of one-particle ones (every
// element of the stream of file 602 drawn at random, as an excited state's
// is not separable): the second-derivative pass against central
// differences of the first-derivative pass with the same fixed stream,
// without screening and with the link's.
TEST_F(D1Pass4, NonSeparableStreamAgainstDifferencesOfTheForces) {
  TestRwf rwf;
  std::mt19937 g(17);
  std::uniform_real_distribution<double> u(-0.2, 0.2);
  std::vector<double> s;
  d2walk(0, 0, [&](long, long, long, long, double) { s.push_back(u(g)); });
  xwrite(IRw2PD, s.data(), static_cast<wlen>(s.size()));
  const D2Strm st = d2strm(IRw2PD, 1, 0, 0);
  ASSERT_EQ(st.Off.back(), static_cast<long>(s.size()));
  const std::vector<double> z(static_cast<size_t>(n) * (n + 1) / 2, 0.0);
  D1Pass q;
  q.Den.D1 = q.Den.D2 = q.Den.D3 = q.Den.D4 = z.data();
  q.Den.IDenTy = 2;
  q.Strm = &st;
  q.NAtoms = 4;
  q.NB6 = n;
  q.HiTyp = 3;
  for (double thr : {0.0, 1e-12}) {
    SCOPED_TRACE(thr);
    q.Thr = thr;
    check2(q, 1e-6);
  }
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

// The fast path (every quartet of s and p shells, the default) against the
// general path (Fast off) for closed and open shells, with the counts of
// the log; the s and p quartets that the fast path takes beside the d and
// f window of IAlg 3 (SPFast) make the whole pass.
TEST_F(D1Pass4, FastPathGivesTheGeneralPathsForces) {
  const std::vector<double> p = rnd(7, 0.4), pa = rnd(11, 0.3), pb = rnd(13, 0.2);
  std::vector<double> h(p.size()), za(pa.size()), zb(pb.size());
  for (size_t k = 0; k < p.size(); ++k) h[k] = 0.5 * p[k], za[k] = 0.5 * pa[k], zb[k] = 0.5 * pb[k];
  for (int iscf = 0; iscf < 2; ++iscf) {
    SCOPED_TRACE(iscf);
    D1Pass q = pass(iscf, p.data(), h.data(), pa.data(), pb.data(), za.data(), zb.data());
    q.IPrint = 1;
    std::vector<double> f0(12), f1(12), f3(12);
    real8 ev = 0.0;
    q.Fast = false;
    testing::internal::CaptureStdout();
    DPhnix(q, ev, f0.data());
    const std::string gen = testing::internal::GetCapturedStdout();
    q.Fast = true;
    testing::internal::CaptureStdout();
    DPhnix(q, ev, f1.data());
    const std::string out = testing::internal::GetCapturedStdout();
    for (int k = 0; k < 12; ++k) EXPECT_NEAR(f1[k], f0[k], 1e-12) << k;
    EXPECT_NE(gen.find(" DPHNIX:  FAST PASSES=       0\n"), std::string::npos) << gen;
    EXPECT_EQ(out.find(" DPHNIX:  FAST PASSES=       0\n"), std::string::npos) << out;
    // The kernel's calls by pattern (rows) and roots (columns): four atoms
    // (pattern 1) meet, and 1 to 3 roots, (ss|ss) to (pp|pp); none with 4
    // or 5 roots.
    const std::size_t t = out.find("\n  1");
    ASSERT_NE(t, std::string::npos) << out;
    std::istringstream rows(out.substr(t + 1));
    long c[5] = {}, p1 = 0;
    for (int r = 1; r <= 6; ++r) {
      int lab = 0;
      long v[5];
      rows >> lab >> v[0] >> v[1] >> v[2] >> v[3] >> v[4];
      EXPECT_EQ(lab, r);
      for (int k = 0; k < 5; ++k) c[k] += v[k];
      if (r == 1) p1 = v[0] + v[1] + v[2];
    }
    EXPECT_GT(p1, 0);
    EXPECT_GT(c[0], 0);
    EXPECT_GT(c[2], 0);
    EXPECT_EQ(c[3] + c[4], 0);
    // IAlg 3: the d and f window with the s and p quartets beside it.
    q.LoTyp = 2;
    q.SPFast = true;
    q.IPrint = 0;
    testing::internal::CaptureStdout();
    DPhnix(q, ev, f3.data());
    testing::internal::GetCapturedStdout();
    for (int k = 0; k < 12; ++k) EXPECT_NEAR(f3[k], f0[k], 1e-12) << k;
  }
}

// The fused kernel of the general path (the default) against the 2D sets
// and root sums one after the other (Fused off): every shell type from s
// to f and every centre pattern meet in the fixture, contracted STO-3G
// shells beside one-primitive d and f shells; closed and open shells, each
// quartet alone by the general path (Fast off) and with the fast path
// beside it, with and without the primitive quartets' bound.
TEST_F(D1Pass4, FusedKernelGivesTheTwoStepForces) {
  const std::vector<double> p = rnd(7, 0.4), pa = rnd(11, 0.3), pb = rnd(13, 0.2);
  std::vector<double> h(p.size()), za(pa.size()), zb(pb.size());
  for (size_t k = 0; k < p.size(); ++k) h[k] = 0.5 * p[k], za[k] = 0.5 * pa[k], zb[k] = 0.5 * pb[k];
  for (int iscf = 0; iscf < 2; ++iscf)
    for (bool fast : {false, true})
      for (double pthr : {0.0, D1PThr}) {
        SCOPED_TRACE(std::to_string(iscf) + (fast ? " fast" : " general") + (pthr > 0.0 ? " bound" : ""));
        D1Pass q = pass(iscf, p.data(), h.data(), pa.data(), pb.data(), za.data(), zb.data());
        q.Fast = fast;
        q.PThr = pthr;
        std::vector<double> f0(12), f1(12);
        real8 ev = 0.0;
        q.Fused = false;
        DPhnix(q, ev, f0.data());
        q.Fused = true;
        DPhnix(q, ev, f1.data());
        double big = 0.0;
        for (int k = 0; k < 12; ++k) {
          EXPECT_NEAR(f1[k], f0[k], 1e-12 * std::max(1.0, std::abs(f0[k]))) << k;
          big = std::max(big, std::abs(f0[k]));
        }
        EXPECT_GT(big, 1e-3);
      }
}

// The primitive quartets' bound: at the link's value it leaves the forces
// of the unscreened pass, on the fast and the general path, closed and open
// shell; a coarse bound moves them, a finer one less; and the bound is
// relative to the quartet's density block, so that scaling the densities
// by c and the bound by c^2 (the blocks are quadratic) leaves out the same
// primitive quartets and scales the forces by c^2.
TEST_F(D1Pass4, PrimitiveBoundKeepsTheForces) {
  const std::vector<double> p = rnd(7, 0.4), pa = rnd(11, 0.3), pb = rnd(13, 0.2);
  const double c = 1e-3;
  std::vector<double> h(p.size()), za(pa.size()), zb(pb.size());
  for (size_t k = 0; k < p.size(); ++k) h[k] = 0.5 * p[k], za[k] = 0.5 * pa[k], zb[k] = 0.5 * pb[k];
  auto scaled = [c](std::vector<double> v) {
    for (double& x : v) x *= c;
    return v;
  };
  const std::vector<double> ps = scaled(p), hs = scaled(h), pas = scaled(pa), pbs = scaled(pb), zas = scaled(za),
                            zbs = scaled(zb);
  for (int iscf = 0; iscf < 2; ++iscf)
    for (bool fast : {true, false}) {
      SCOPED_TRACE(std::to_string(iscf) + (fast ? " fast" : " general"));
      D1Pass q = pass(iscf, p.data(), h.data(), pa.data(), pb.data(), za.data(), zb.data());
      q.Fast = fast;
      auto run = [&](const D1Pass& Q) {
        std::vector<double> f(12, 0.0);
        real8 ev = 0.0;
        DPhnix(Q, ev, f.data());
        return f;
      };
      auto dev = [](const std::vector<double>& A, const std::vector<double>& B) {
        double m = 0.0;
        for (size_t k = 0; k < A.size(); ++k) m = std::max(m, std::abs(A[k] - B[k]));
        return m;
      };
      const std::vector<double> f0 = run(q);
      q.PThr = D1PThr;
      EXPECT_LT(dev(run(q), f0), 1e-11);
      q.PThr = 1e-4;
      const double coarse = dev(run(q), f0);
      q.PThr = 1e-6;
      const double fine = dev(run(q), f0);
      EXPECT_GT(coarse, 1e-6);
      EXPECT_LT(fine, 0.1 * coarse);
      // The densities scaled by c, the bound by c^2.
      const std::vector<double> f1 = run(q);
      q = pass(iscf, ps.data(), hs.data(), pas.data(), pbs.data(), zas.data(), zbs.data());
      q.Fast = fast;
      q.PThr = 1e-6 * c * c;
      const std::vector<double> f2 = run(q);
      for (int k = 0; k < 12; ++k) EXPECT_NEAR(f2[k], c * c * f1[k], 1e-12 * c * c * std::max(1.0, std::abs(f1[k]))) << k;
    }
}

// The derivative Coulomb and exchange matrices (gxjk) of the same quartets:
// against central differences of J[D] and K[D] from the integral layer's
// integrals with the densities fixed, their traces against the Rys pass of
// the same densities (closed and open shell), a non-symmetric density, and
// the translational sum of every element.

// A random square of order N, symmetric or not.
std::vector<double> sqr(int N, unsigned Seed, double Scale, bool Sym) {
  std::mt19937 g(Seed);
  std::uniform_real_distribution<double> u(-Scale, Scale);
  std::vector<double> p(static_cast<size_t>(N) * N);
  for (int i = 0; i < N; ++i)
    for (int j = 0; j <= i; ++j) {
      p[i + j * N] = u(g) + (i == j ? Scale : 0.0);
      p[j + i * N] = Sym ? p[i + j * N] : u(g);
    }
  return p;
}
std::vector<double> packsq(int N, const std::vector<double>& D) {
  std::vector<double> t;
  for (int i = 0; i < N; ++i)
    for (int j = 0; j <= i; ++j) t.push_back(D[i + j * N]);
  return t;
}
// J[D] and K[D] at the present geometry, one after the other.
std::vector<double> jk(int N, const std::vector<double>& D) {
  const long n = N, n2 = n * n;
  std::vector<double> eri(static_cast<size_t>(n2) * n2), r(2 * n2, 0.0);
  interi(1, 1, eri.data());
  auto v = [&](long p, long q, long s, long t) { return eri[((p * n + q) * n + s) * n + t]; };
  for (long p = 0; p < n; ++p)
    for (long q = 0; q < n; ++q)
      for (long s = 0; s < n; ++s)
        for (long t = 0; t < n; ++t) {
          r[p + q * n] += v(p, q, s, t) * D[s + t * n];
          r[n2 + p + s * n] += v(p, q, s, t) * D[q + t * n];
        }
  return r;
}
double dot(const double* A, const double* B, long N) {
  double s = 0.0;
  for (long k = 0; k < N; ++k) s += A[k] * B[k];
  return s;
}

// A symmetric and a non-symmetric density at once, against four-point
// central differences (step 1e-3 bohr: 8 (f(h) - f(-h)) - (f(2h) - f(-2h))
// over 12 h, whose error falls as h^4) of J and K; every element's sum
// over the atoms is zero.
TEST_F(D1Pass4, GxJKAgainstDifferencesOfJAndK) {
  const long n2 = static_cast<long>(n) * n;
  const std::vector<double> d0 = sqr(n, 7, 0.4, true), d1 = sqr(n, 9, 0.3, false);
  std::vector<double> d(d0);
  d.insert(d.end(), d1.begin(), d1.end());
  std::vector<double> jx(12 * 2 * n2), kx(jx.size());
  gxjk(4, n, 2, d.data(), jx.data(), kx.data());
  const double h = 1e-3;
  double worst = 0.0, big = 0.0;
  for (int a = 0; a < 4; ++a)
    for (int c = 0; c < 3; ++c) {
      const long x = 3L * a + c;
      for (int m = 0; m < 2; ++m) {
        const std::vector<double>& dm = m == 0 ? d0 : d1;
        std::vector<double> v[4];
        const double at[4] = {h, -h, 2 * h, -2 * h};
        for (int q = 0; q < 4; ++q) {
          move(a, c, at[q]);
          v[q] = jk(n, dm);
          move(a, c, -at[q]);
        }
        auto fd = [&](long k) { return (8.0 * (v[0][k] - v[1][k]) - (v[2][k] - v[3][k])) / (12.0 * h); };
        for (long k = 0; k < n2; ++k) {
          const double fj = fd(k), fk = fd(n2 + k);
          worst = std::max({worst, std::abs(jx[(x * 2 + m) * n2 + k] - fj), std::abs(kx[(x * 2 + m) * n2 + k] - fk)});
          big = std::max({big, std::abs(fj), std::abs(fk)});
        }
      }
    }
  EXPECT_LT(worst, 1e-10);
  EXPECT_GT(big, 0.1);
  for (int c = 0; c < 3; ++c)
    for (long k = 0; k < 2 * n2; ++k) {
      double sj = 0.0, sk = 0.0;
      for (int a = 0; a < 4; ++a) sj += jx[(3L * a + c) * 2 * n2 + k], sk += kx[(3L * a + c) * 2 * n2 + k];
      ASSERT_NEAR(sj, 0.0, 1e-10) << "direction " << c << " word " << k;
      ASSERT_NEAR(sk, 0.0, 1e-10) << "direction " << c << " word " << k;
    }
}

// Traces with the densities against the Rys pass: closed shell, 1/2
// tr P (J - K/2)[P]; open shell, 1/2 tr Pt J[Pt] - 1/2 (tr Pa K[Pa] + tr Pb
// K[Pb]).
TEST_F(D1Pass4, GxJKTracesEqualTheRysPass) {
  const long n2 = static_cast<long>(n) * n;
  const std::vector<double> p = sqr(n, 7, 0.4, true), pa = sqr(n, 11, 0.3, true), pb = sqr(n, 13, 0.2, true);
  std::vector<double> d(p);
  d.insert(d.end(), pa.begin(), pa.end());
  d.insert(d.end(), pb.begin(), pb.end());
  std::vector<double> jx(12 * 3 * n2), kx(jx.size());
  gxjk(4, n, 3, d.data(), jx.data(), kx.data());
  // The pass's densities, packed.
  const std::vector<double> tp = packsq(n, p), ta = packsq(n, pa), tb = packsq(n, pb);
  std::vector<double> hp(tp.size()), za(ta.size()), zb(tb.size());
  for (size_t k = 0; k < tp.size(); ++k) hp[k] = 0.5 * tp[k], za[k] = 0.5 * ta[k], zb[k] = 0.5 * tb[k];
  D1Pass cs;
  cs.Den.D1 = cs.Den.D2 = tp.data();
  cs.Den.D3 = cs.Den.D4 = hp.data();
  cs.NAtoms = 4;
  cs.NB6 = n;
  D1Pass os = cs;
  os.ISCF = os.Den.ISCF = 1;
  os.Den.D1 = ta.data();
  os.Den.D2 = tb.data();
  os.Den.D3 = za.data();
  os.Den.D4 = zb.data();
  std::vector<double> fc(12), fo(12);
  real8 ev = 0.0;
  DPhnix(cs, ev, fc.data());
  DPhnix(os, ev, fo.data());
  std::vector<double> pt(n2);
  for (long k = 0; k < n2; ++k) pt[k] = pa[k] + pb[k];
  for (long x = 0; x < 12; ++x) {
    auto J = [&](int m) { return &jx[(x * 3 + m) * n2]; };
    auto K = [&](int m) { return &kx[(x * 3 + m) * n2]; };
    const double ec = 0.5 * dot(p.data(), J(0), n2) - 0.25 * dot(p.data(), K(0), n2);
    std::vector<double> jt(n2);
    for (long k = 0; k < n2; ++k) jt[k] = J(1)[k] + J(2)[k];
    const double eo =
        0.5 * dot(pt.data(), jt.data(), n2) - 0.5 * (dot(pa.data(), K(1), n2) + dot(pb.data(), K(2), n2));
    EXPECT_NEAR(ec, fc[x], 1e-10) << "coordinate " << x;
    EXPECT_NEAR(eo, fo[x], 1e-10) << "coordinate " << x;
  }
}

// The Fock-derivative step (fofdir) against the Rys pass of the same
// densities, over shells of every type: a closed shell, two spins, and
// two spins with a CI-singles state's transition densities (the pass's
// efcis1 part), each with a hybrid's share of exchange; the step's type
// windows (s and p alone, d and f; up to d, f alone) add up to the whole.
TEST_F(D1Pass4, FockDerivativeStepEqualsTheRysPass) {
  const std::vector<double> pa = rnd(21, 0.3), pb = rnd(23, 0.2), za = rnd(25, 0.25), zb = rnd(27, 0.15);
  const std::vector<double> ta = sqr(n, 29, 0.2, false), tb = sqr(n, 31, 0.1, false);
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    D1Pass q;
    q.NAtoms = 4;
    q.NB6 = n;
    q.ISCF = q.Den.ISCF = c == 0 ? 0 : 1;
    q.Den.D1 = pa.data();
    q.Den.D2 = pb.data();
    q.Den.D3 = za.data();
    q.Den.D4 = zb.data();
    q.Den.XFac = 0.2;
    QCisIn ci;
    ci.TA = ta.data();
    ci.TB = tb.data();
    ci.NB6 = n;
    ci.XFac = 0.2;
    if (c == 2) q.Cis = &ci;
    std::vector<double> want(12);
    real8 ev = 0.0;
    testing::internal::CaptureStdout();
    DPhnix(q, ev, want.data());
    testing::internal::GetCapturedStdout();
    FofIn f;
    f.NAtoms = 4;
    f.NB6 = n;
    f.ISCF = q.ISCF;
    f.D1 = pa.data();
    f.D2 = pb.data();
    f.D3 = za.data();
    f.D4 = zb.data();
    f.XFac = 0.2;
    if (c == 2) f.TA = ta.data(), f.TB = tb.data();
    double big = 0.0;
    for (const auto& w : {std::vector<std::array<int, 2>>{{0, 3}}, std::vector<std::array<int, 2>>{{0, 1}, {2, 3}},
                          std::vector<std::array<int, 2>>{{0, 2}, {3, 3}}}) {
      std::vector<double> got(12, 0.0), part(12);
      for (const auto& [lo, hi] : w) {
        f.LoTyp = lo, f.HiTyp = hi;
        fofdir(f, part.data());
        for (int k = 0; k < 12; ++k) got[k] += part[k];
      }
      for (int k = 0; k < 12; ++k) EXPECT_NEAR(got[k], want[k], 1e-10) << w.size() << " " << k;
    }
    for (double v : want) big = std::max(big, std::abs(v));
    EXPECT_GT(big, 0.1);
  }
}

// sp slots (D1Pass::SPMerge, the default): the fast path's s and p quartets
// with each s shell and the p shell after it of the same exponents taken
// as one sp slot give the forces of every shell quartet by itself, with
// the link's screening and without, for closed and open shells: water and
// HCN in 6-31G* (whose valence s and p shells share their exponents, and
// whose d shells meet them on the general path), and water with the
// exponents of one p shell moved by 1 %, which must stay two shells.
class D1SPSlots : public DataDirs {};

TEST_F(D1SPSlots, GiveTheForcesOfTheShellsByThemselves) {
  struct Case {
    const char* Name;
    std::vector<int4> Z;
    std::vector<double> C;
    bool MoveP;  // the last sp pair's p exponents times 1.01
    int Pairs;   // the s and p shells taken as sp slots
  };
  const std::vector<double> wat = {0.02, -0.01, 0.12, 1.45, 0.05, -0.95, -1.42, 0.11, -0.99};
  const Case cases[] = {
      {"water", {8, 1, 1}, wat, false, 2},
      {"HCN", {1, 6, 7}, {0.05, -0.02, -2.0, 0.0, 0.01, 0.0, 0.03, -0.01, 2.18}, false, 4},
      {"water, one p shell's exponents moved", {8, 1, 1}, wat, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const int nat = static_cast<int>(c.Z.size());
    molbas(nat, c.Z.data(), c.C.data(), "6-31G*");
    for (int a = 0; a < nat; ++a) Mol.AtmChg[a] = c.Z[a];
    if (c.MoveP) {
      const std::vector<int> u = f0spun();
      int s = B.NShell;
      while (s > 0 && u[s] <= 0) --s;
      ASSERT_GT(s, 0);
      for (int k = 0; k < B.ShellN(u[s]); ++k) B.EXX(B.ShellA(u[s]) + k) *= 1.01;
    }
    const std::vector<int> u = f0spun();
    EXPECT_EQ(std::count_if(u.begin(), u.end(), [](int v) { return v > 0; }), c.Pairs);
    const int n = getnb6();
    auto rnd = [n](unsigned Seed, double Scale) {
      std::mt19937 g(Seed);
      std::uniform_real_distribution<double> d(-Scale, Scale);
      std::vector<double> p(static_cast<size_t>(n) * (n + 1) / 2);
      for (int i = 0, k = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j, ++k) p[k] = d(g) + (i == j ? Scale : 0.0);
      return p;
    };
    const std::vector<double> pa = rnd(3, 0.3), pb = rnd(5, 0.2), za = rnd(17, 0.15), zb = rnd(19, 0.1);
    for (int iscf = 0; iscf < 2; ++iscf)
      for (bool screen : {true, false}) {
        SCOPED_TRACE(std::to_string(iscf) + (screen ? " screened" : " every quartet"));
        D1Pass q;
        q.ISCF = q.Den.ISCF = iscf;
        q.Den.D1 = pa.data(), q.Den.D2 = pb.data(), q.Den.D3 = za.data(), q.Den.D4 = zb.data();
        q.NAtoms = nat;
        q.NB6 = n;
        q.Thr = screen ? 1.0e-12 : 0.0;
        q.PThr = screen ? D1PThr : 0.0;
        auto run = [&](bool Sp, long& NFast) {
          q.SPMerge = Sp;
          std::vector<double> f(3 * nat, 0.0);
          real8 ev = 0.0;
          testing::internal::CaptureStdout();
          DPhnix(q, ev, f.data());
          const std::string out = testing::internal::GetCapturedStdout();
          const std::size_t at = out.find(" DPHNIX:  FAST PASSES=");
          NFast = at == std::string::npos ? -1 : std::stol(out.substr(at + 22, 8));
          return f;
        };
        long n1 = 0, n0 = 0;
        const std::vector<double> f1 = run(true, n1), f0 = run(false, n0);
        double big = 0.0;
        for (int k = 0; k < 3 * nat; ++k) {
          EXPECT_NEAR(f1[k], f0[k], 1e-12 * std::max(1.0, std::abs(f0[k]))) << k;
          big = std::max(big, std::abs(f0[k]));
        }
        EXPECT_GT(big, 0.01);
        // The sp slots take fewer quartets to the fast path.
        EXPECT_GT(n0, n1);
        EXPECT_GT(n1, 0);
      }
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
