// The passes with the molecule's Abelian symmetry against the passes
// without it (water C2v, ammonia's mirror plane, ethylene D2h), forces and
// second derivatives; and the run-time test of which operations a density
// respects (pchk3n), with the operations taken from rotation matrices
// (getnop, fixitr).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "intderiv.h"
#include "morvane/basis.h"
#include "morvane/repall.h"
#include "testing/datadirs.h"
#include "testing/intfix.h"
#include "testing/molbas.h"
#include "util/basis/basisset.h"
#include "util/basis/densym.h"
#include "util/basis/purtab.h"

namespace mrv {
namespace {

class SymPass : public DataDirs {
 protected:
  int n = 0, nat = 0;
  RepAllRec rep{};
  std::vector<int> ops, sgn;
  // The molecule, its basis, and /RepAll/ with the operations given by
  // their axis signs (the atom maps found from the coordinates).
  void make(const std::vector<int4>& Z, const std::vector<double>& C, const char* Bas,
            const std::vector<std::array<int, 3>>& Ops) {
    nat = static_cast<int>(Z.size());
    molbas(nat, Z.data(), C.data(), Bas);
    for (int a = 0; a < nat; ++a) Mol.AtmChg[a] = Z[a];
    std::memset(&rep, 0, sizeof rep);
    rep.NOpAll = static_cast<int4>(Ops.size());
    for (size_t k = 0; k < Ops.size(); ++k) {
      for (int i = 0; i < 3; ++i) rep.Rot(9 * k + 4 * i + 1) = Ops[k][i];
      for (int a = 0; a < nat; ++a)
        for (int b = 0; b < nat; ++b) {
          bool same = true;
          for (int i = 0; i < 3; ++i) same = same && std::abs(Ops[k][i] * C[3 * a + i] - C[3 * b + i]) < 1e-12;
          if (same) rep.IAtMap(a + 1 + MaxAtoms * k) = b + 1;
        }
    }
    n = getnb6();
  }
  // The image of each Cartesian function under operation k (1-based) and
  // its sign.
  void images(int K, std::vector<int>& Img, std::vector<int>& Sg) {
    Img.assign(n + 1, 0);
    Sg.assign(n + 1, 1);
    for (int s = 1; s <= B.NShell; ++s) {
      const int b = rep.IAtMap(B.JAn(s) + MaxAtoms * K);
      int rank = 0, t = 0;
      for (int u = 1; u < s; ++u) rank += B.JAn(u) == B.JAn(s);
      for (int u = 1, r = 0; u <= B.NShell; ++u)
        if (B.JAn(u) == b && r++ == rank) t = u;
      const int ty = B.ShellT(s);
      for (int c = cmpfst(ty); c <= cmplst(ty); ++c) {
        const int f = B.AOS(MaxShl + s) + c - cmpfst(ty);
        Img[f] = B.AOS(MaxShl + t) + c - cmpfst(ty);
        int e = 0;
        for (int i = 0; i < 3; ++i)
          e += (i == 0 ? ipowx(c) : i == 1 ? ipowy(c) : ipowz(c)) % 2 && rep.Rot(9 * K + 4 * i + 1) < 0;
        Sg[f] = e % 2 ? -1 : 1;
      }
    }
  }
  static long tri(long p, long q) { return p >= q ? p * (p - 1) / 2 + q : q * (q - 1) / 2 + p; }
  // A random density, averaged over the operations Keep (all when empty).
  std::vector<double> den(unsigned Seed, std::vector<int> Keep = {}) {
    std::mt19937 g(Seed);
    std::uniform_real_distribution<double> u(-0.3, 0.3);
    std::vector<double> p(static_cast<size_t>(n) * (n + 1) / 2), s(p.size(), 0.0);
    for (long i = 1, k = 0; i <= n; ++i)
      for (long j = 1; j <= i; ++j, ++k) p[k] = u(g) + (i == j ? 0.5 : 0.0);
    if (Keep.empty())
      for (int k = 0; k < rep.NOpAll; ++k) Keep.push_back(k);
    std::vector<int> img, sg;
    for (int k : Keep) {
      images(k, img, sg);
      for (long i = 1; i <= n; ++i)
        for (long j = 1; j <= i; ++j) s[tri(i, j) - 1] += sg[i] * sg[j] * p[tri(img[i], img[j]) - 1] / Keep.size();
    }
    return s;
  }
  D1Sym sym() {
    getnop(rep, ops);
    sgn = fixitr(rep, ops);
    D1Sym y;
    y.Use = true;
    y.NOp1 = static_cast<int>(ops.size());
    y.ISgn = sgn;
    for (int k : ops)
      for (int a = 1; a <= nat; ++a) y.IAtMap.push_back(rep.IAtMap(a + MaxAtoms * k));
    return y;
  }
  // Forces and second derivatives with the symmetry and without, closed
  // shell (Hartree-Fock exchange) and open shell.
  void compare() {
    const D1Sym y = sym();
    const std::vector<double> p = den(3), pa = den(5), pb = den(9);
    std::vector<double> h(p.size()), za(p.size()), zb(p.size());
    for (size_t k = 0; k < p.size(); ++k) h[k] = 0.5 * p[k], za[k] = 0.5 * pa[k], zb[k] = 0.5 * pb[k];
    for (int iscf = 0; iscf < 2; ++iscf) {
      SCOPED_TRACE(iscf);
      D1Pass q;
      q.ISCF = q.Den.ISCF = iscf;
      q.Den.D1 = iscf ? pa.data() : p.data();
      q.Den.D2 = iscf ? pb.data() : p.data();
      q.Den.D3 = iscf ? za.data() : h.data();
      q.Den.D4 = iscf ? zb.data() : h.data();
      q.NAtoms = nat;
      q.NB6 = n;
      q.HiTyp = 3;
      q.Thr = 1e-12;
      const long n3 = 3L * nat, ntt = n3 * (n3 + 1) / 2;
      std::vector<double> f0(n3), f1(n3), h0(ntt, 0.0), h1(ntt, 0.0);
      real8 ev = 0.0;
      DPhnix(q, ev, f0.data());
      ddphnx(q, h0.data());
      q.Sym = y;
      DPhnix(q, ev, f1.data());
      ddphnx(q, h1.data());
      for (long k = 0; k < n3; ++k) EXPECT_NEAR(f1[k], f0[k], 1e-10) << "force " << k;
      for (long k = 0; k < ntt; ++k) EXPECT_NEAR(h1[k], h0[k], 1e-10) << "force constant " << k;
    }
  }
};

TEST_F(SymPass, WaterC2v) {
  make({8, 1, 1}, {0, 0, 0.222593, 0, 1.427624, -0.890370, 0, -1.427624, -0.890370}, "6-31G*",
       {{1, 1, 1}, {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}});
  compare();
}

// The mirror plane yz of C3v ammonia (x to -x) is its Abelian subgroup
// here; the C3 rotations are not diagonal and are left out.  f and d
// shells.
TEST_F(SymPass, AmmoniaMirrorPlane) {
  const double c = std::cos(2 * M_PI / 3), s = std::sin(2 * M_PI / 3);
  make({7, 1, 1, 1}, {0, 0, 0.13, 0, 1.77, -0.6, 1.77 * s, 1.77 * c, -0.6, -1.77 * s, 1.77 * c, -0.6}, "STO-3G",
       {{1, 1, 1}, {-1, 1, 1}});
  intfix::addshl(1, 3, 0.9);
  for (int a = 2; a <= 4; ++a) intfix::addshl(a, 2, 0.7);
  n = getnb6();
  compare();
}

TEST_F(SymPass, EthyleneD2h) {
  std::vector<std::array<int, 3>> d2h;
  for (int k = 0; k < 8; ++k) d2h.push_back({k & 1 ? -1 : 1, k & 2 ? -1 : 1, k & 4 ? -1 : 1});
  make({6, 6, 1, 1, 1, 1},
       {0, 0, 1.26, 0, 0, -1.26, 0, 1.74, 2.33, 0, -1.74, 2.33, 0, 1.74, -2.33, 0, -1.74, -2.33}, "STO-3G", d2h);
  compare();
}

// Which operations a density respects: all for a symmetric one, the
// identity alone for a random one, the subgroup it was averaged over for
// one symmetric under part of the group; a rotation that is not diagonal
// is not among the operations used.
TEST_F(SymPass, WhichOperationsADensityRespects) {
  make({8, 1, 1}, {0, 0, 0.222593, 0, 1.427624, -0.890370, 0, -1.427624, -0.890370}, "6-31G*",
       {{1, 1, 1}, {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}});
  sym();
  ASSERT_EQ(ops.size(), 4u);
  const std::vector<double> all = den(3), none = den(3, {0}), part = den(3, {0, 3});
  EXPECT_EQ(pchk3n(rep, ops, sgn, nat, {all.data()}, 1e-8), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(pchk3n(rep, ops, sgn, nat, {none.data()}, 1e-8), (std::vector<int>{0}));
  EXPECT_EQ(pchk3n(rep, ops, sgn, nat, {part.data()}, 1e-8), (std::vector<int>{0, 3}));
  // Two densities: the operations both respect.
  EXPECT_EQ(pchk3n(rep, ops, sgn, nat, {all.data(), part.data()}, 1e-8), (std::vector<int>{0, 3}));
  // Just inside and just outside the threshold (the last function, on the
  // hydrogen atom that the operations but one carry to the other).
  std::vector<double> bent = all;
  bent.back() += 1e-9;
  EXPECT_EQ(pchk3n(rep, ops, sgn, nat, {bent.data()}, 1e-8).size(), 4u);
  bent.back() += 1e-7;
  EXPECT_EQ(pchk3n(rep, ops, sgn, nat, {bent.data()}, 1e-8), (std::vector<int>{0, 3}));
  // A C3 rotation about z is not diagonal.
  auto r = std::make_unique<RepAllRec>(rep);
  const double c = std::cos(2 * M_PI / 3), s = std::sin(2 * M_PI / 3);
  const double rot[9] = {c, s, 0, -s, c, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i) r->Rot(9 + i + 1) = rot[i];
  std::vector<int> o;
  EXPECT_EQ(getnop(*r, o), 3);
  EXPECT_EQ(o, (std::vector<int>{0, 2, 3}));
}

}  // namespace
}  // namespace mrv
