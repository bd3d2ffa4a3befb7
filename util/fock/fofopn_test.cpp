#include "util/fock/fofopn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "testing/errcapt.h"
#include "testing/intfix.h"
#include "testing/maxdiff.h"
#include "testing/testrwf.h"
#include "util/basis/basisset.h"
#include "util/basis/purtab.h"
#include "util/fock/denfix.h"
#include "util/fock/fofclo.h"
#include "util/fock/fofdir.h"
#include "util/fock/fofmem.h"
#include "util/fock/fsymm.h"
#include "util/fock/regraf.h"
#include "util/intfile/intfile.h"
#include "util/ints/erican.h"
#include "util/rwf/recio.h"
#include "util/rwf/rwfile.h"

// A namespace of its own: the tests of this folder are built as one unit.
namespace mrv::fofopntest {

using namespace intfix;

using denfix::pr;
using denfix::randden;

// The operations of a molecule in the yz plane with its two-fold axis
// along z (water, NH2, CH2 of intfix), each a change of the signs of x, y
// and z: every basis function of /B/ goes to plus or minus one function,
// that of the same place on the image atom.
struct SgnOps {
  int NOp = 0, N = 0;
  std::vector<double> Rot;      // 9 reals an operation, for erisym
  std::vector<int> Img;         // image of function i (0-based) under k at k N + i
  std::vector<double> Sgn;      // its sign
  SkelSym Sym;                  // the symmetry of a skeleton under them
};

SgnOps sgnops(const std::vector<std::array<double, 3>>& Signs, int PurD, int PurF, int N) {
  SgnOps o;
  o.NOp = int(Signs.size());
  o.N = N;
  o.Img.resize(std::size_t(o.NOp) * N);
  o.Sgn.resize(o.Img.size());
  for (int k = 0; k < o.NOp; ++k) {
    const auto& s = Signs[k];
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) o.Rot.push_back(r == c ? s[r] : 0.0);
    // The image atom of each atom, and each shell's place among its atom's.
    std::vector<int> at(Mol.NAtoms, -1);
    for (int a = 0; a < Mol.NAtoms; ++a)
      for (int b = 0; b < Mol.NAtoms; ++b)
        if (std::abs(Mol.C[b][0] - s[0] * Mol.C[a][0]) < 1e-8 && std::abs(Mol.C[b][1] - s[1] * Mol.C[a][1]) < 1e-8 &&
            std::abs(Mol.C[b][2] - s[2] * Mol.C[a][2]) < 1e-8)
          at[a] = b;
    std::vector<std::vector<int>> shl(Mol.NAtoms);
    for (int sh = 1; sh <= B.NShell; ++sh) shl[B.JAn(sh) - 1].push_back(sh);
    for (int a = 0; a < Mol.NAtoms; ++a) {
      if (at[a] < 0) {
        ADD_FAILURE() << "atom " << a + 1 << " has no image";
        return o;
      }
      for (std::size_t p = 0; p < shl[a].size(); ++p) {
        const int sh = shl[a][p], th = shl[at[a]][p], l = B.ShellT(sh);
        const int nf = shlfun(l, PurD, PurF), nc = (l + 1) * (l + 2) / 2;
        const bool pure = nf != nc;
        for (int f = 0; f < nf; ++f) {
          // A component of the function (itself, or the first of its
          // combination): its powers give the sign.
          int m = f;
          if (pure) {
            const real8* t = purtab(l);
            m = 0;
            while (std::abs(t[m + nc * f]) < 1e-12) ++m;
          }
          const int cmp = cmpfst(l) + m;
          const double sg = std::pow(s[0], ipowx(cmp)) * std::pow(s[1], ipowy(cmp)) * std::pow(s[2], ipowz(cmp));
          const int i = B.AOS(sh) - 1 + f;
          o.Img[std::size_t(k) * N + i] = B.AOS(th) - 1 + f;
          o.Sgn[std::size_t(k) * N + i] = sg;
        }
      }
    }
  }
  const double cen[3] = {0, 0, 0};
  o.Sym.Fill = erisym(PurD, PurF, o.NOp, o.Rot.data(), cen, 1e-8);
  const std::vector<int> img = o.Img;
  const std::vector<double> sgn = o.Sgn;
  o.Sym.Img = [img, sgn, N](int K, bool Back, const real8* P, real8* Q) {
    const int* m = img.data() + std::size_t(K) * N;
    const double* z = sgn.data() + std::size_t(K) * N;
    for (int i = 0; i < N; ++i)
      for (int j = 0; j <= i; ++j) {
        const double v = z[i] * z[j];
        if (Back)
          Q[pr(i + 1, j + 1) - 1] = v * P[pr(m[i] + 1, m[j] + 1) - 1];
        else
          Q[pr(m[i] + 1, m[j] + 1) - 1] = v * P[pr(i + 1, j + 1) - 1];
      }
  };
  const int nop = o.NOp;
  o.Sym.Inv = [img = o.Sym.Img, nop, N](const real8* PA, const real8* PB) {
    const long ntt = long(N) * (N + 1) / 2;
    std::vector<double> q(ntt);
    for (const real8* p : {PA, PB}) {
      if (p == nullptr) continue;
      for (int k = 1; k < nop; ++k) {
        img(k, false, p, q.data());
        for (long e = 0; e < ntt; ++e)
          if (std::abs(q[e] - p[e]) > 1e-10) return false;
      }
    }
    return true;
  };
  return o;
}

// The mean of the images of P: a density of the molecule's symmetry.
std::vector<double> symden(const SgnOps& O, std::vector<double> P) {
  const long ntt = long(O.N) * (O.N + 1) / 2;
  std::vector<double> acc(ntt, 0.0), q(ntt);
  for (int k = 0; k < O.NOp; ++k) {
    O.Sym.Img(k, false, P.data(), q.data());
    for (long e = 0; e < ntt; ++e) acc[e] += q[e] / O.NOp;
  }
  return acc;
}

const std::vector<std::array<double, 3>> C2v = {{1, 1, 1}, {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}};
const std::vector<std::array<double, 3>> C2 = {{1, 1, 1}, {-1, -1, 1}};

// The integral file of the skeleton under the molecule's symmetry (wri2e,
// /IBF/ word 30 = 1) against the file of every integral: the open-shell
// build (FoFOpn) and the closed-shell one (fofclo) from it, and from the
// forms lodraf makes of it (FoFOpn's canonical and square supermatrices,
// fofclm), equal those of the whole file for densities of the symmetry
// (the skeleton's builds averaged by fsymm) and for densities without it
// (built from their images); the skeleton's own builds do not.  Water
// under C2v with Cartesian d, NH2 under C2 with pure d, the file read in
// every pass or kept in its two buffers.
TEST_F(IntFix, SkeletonFileGivesTheWholeIntegralsFock) {
  struct {
    const Mol3* mol;
    int ovr;
    const std::vector<std::array<double, 3>>* ops;
    int4 nwiib;
  } cases[] = {{&H2O, 1, &C2v, 4096}, {&NH2, 0, &C2, 1 << 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mol->name);
    TestRwf rwf;
    int purd, purf;
    const int n = basis(*c.mol, "6-31G*", c.ovr, purd, purf);
    const long ntt = long(n) * (n + 1) / 2;
    SgnOps so = sgnops(*c.ops, purd, purf, n);
    ASSERT_EQ(so.Sym.Fill.NOp, int(c.ops->size()));
    std::vector<double> buf(c.nwiib);
    int4* ib = reinterpret_cast<int4*>(buf.data());
    const std::vector<double> ra = randden(ntt, 3), rb = randden(ntt, 4);
    const std::vector<double> sa = symden(so, ra), sb = symden(so, rb);
    ASSERT_TRUE(so.Sym.Inv(sa.data(), sb.data()));
    ASSERT_FALSE(so.Sym.Inv(ra.data(), rb.data()));

    // The whole file's builds.
    IBFRec whole{};
    wri2e(purd, purf, n, 1e-16, c.nwiib, whole);
    EXPECT_EQ(whole(30), 0);
    struct Ref {
      std::vector<double> ga, gb, f;
    };
    auto builds = [&](IBFRec& Ibf, const std::vector<double>& PA, const std::vector<double>& PB, const FoFSym& Sy,
                      int4 Mode) {
      Ref r{std::vector<double>(ntt), std::vector<double>(ntt), std::vector<double>(ntt)};
      std::vector<double> d1 = PA, d2 = PB, t(ntt);
      int4 m = Mode;
      FoFOpn(6, n, Ibf, d1.data(), d2.data(), r.ga.data(), r.gb.data(), ib, 0, m, 0, nullptr, nullptr, Sy);
      EXPECT_EQ(m, Mode == 1 ? 2 : Mode);
      EXPECT_EQ(Ibf(25), Ibf(26));
      for (long i = 0; i < ntt; ++i) t[i] = PA[i] + PB[i];
      m = Mode == 1 ? 2 : Mode;
      fofclo(Ibf, ib, m, n, t.data(), r.f.data(), nullptr, Sy.Sym);
      return r;
    };
    const int4 mode = whole(24) <= 2 ? 1 : 0;
    const Ref fs = builds(whole, sa, sb, {}, mode), fr = builds(whole, ra, rb, {}, mode);
    std::vector<double> ga(ntt), gb(ntt);
    fofdir(0, 1, 2, purd, purf, n, sa.data(), sb.data(), 1e-16, 1.0, ga.data(), gb.data());
    EXPECT_LT(maxdiff(fs.ga, ga), 1e-12);

    // The skeleton's file: fewer integrals (whole sets of four groups of
    // shells are kept or left out, and water keeps every set of its
    // oxygen's, which every operation leaves as it is).
    IBFRec sk{};
    wri2e(purd, purf, n, 1e-16, c.nwiib, sk, &so.Sym.Fill);
    EXPECT_EQ(sk(30), 1);
    const std::vector<int4> w = getint(IRwIBF, 30);
    EXPECT_TRUE(std::equal(w.begin(), w.end(), sk.data()));
    EXPECT_LT(sk(26), whole(26));
    const FoFSym fsym{so.NOp, &so.Sym, nullptr};
    const int4 kmode = sk(24) <= 2 ? 1 : 0;
    Ref ss = builds(sk, sa, sb, fsym, kmode);
    EXPECT_LT(maxdiff(ss.ga, fs.ga), 1e-12);
    EXPECT_LT(maxdiff(ss.gb, fs.gb), 1e-12);
    EXPECT_LT(maxdiff(ss.f, fs.f), 1e-12);
    // Densities without the symmetry: from their images, said once.
    testing::internal::CaptureStdout();
    Ref sr = builds(sk, ra, rb, fsym, kmode);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(said, " The density does not have the molecule's symmetry: its Fock matrices are built from its images"
                    " under the " + std::to_string(so.NOp) + " operations.\n");
    EXPECT_LT(maxdiff(sr.ga, fr.ga), 1e-12);
    EXPECT_LT(maxdiff(sr.gb, fr.gb), 1e-12);
    EXPECT_LT(maxdiff(sr.f, fr.f), 1e-12);
    // The skeleton's own build, not made whole, is not the Fock matrix.
    {
      std::vector<double> d1 = sa, d2 = sb, g1(ntt, 0.0), g2(ntt, 0.0);
      int4 m = kmode;
      i2fock(sk, ib, m, n, d1.data(), d2.data(), g1.data(), g2.data(), false, I2Opt{.Skel = true});
      EXPECT_GT(maxdiff(g1, fs.ga), 1e-3);
      std::vector<double> a(ntt);
      fsymm(n, g1.data(), so.NOp, so.Sym, a.data());
      EXPECT_LT(maxdiff(a, fs.ga), 1e-12);
    }
    // The forms lodraf makes of the skeleton's file, made whole.
    for (int form : {-2, 2}) {
      SCOPED_TRACE(form);
      const long len = form == 2 ? ntt * ntt : ntt * (ntt + 1) / 2;
      std::vector<double> r1(len), r2(len), h1(ntt), h2(ntt), f(ntt);
      lodraf(form, 2, sk, ib, n, r1.data(), r2.data());
      for (const auto* p : {&sa, &ra}) {
        const bool sym = p == &sa;
        const std::vector<double>& pb = sym ? sb : rb;
        const Ref& want = sym ? fs : fr;
        std::vector<double> d1 = *p, d2 = pb, t(ntt);
        int4 m = 0;
        FoFOpn(6, n, sk, d1.data(), d2.data(), h1.data(), h2.data(), ib, 0, m, form == 2 ? 4 : 3, r1.data(),
               r2.data(), fsym);
        EXPECT_LT(maxdiff(h1, want.ga), 1e-12);
        EXPECT_LT(maxdiff(h2, want.gb), 1e-12);
        for (long i = 0; i < ntt; ++i) t[i] = (*p)[i] + pb[i];
        fofclm(form, n, r1.data(), t.data(), f.data(), nullptr, &so.Sym);
        EXPECT_LT(maxdiff(f, want.f), 1e-12);
      }
    }
  }
}

// fsymm: the mean of the images taken back.  A matrix of the symmetry is
// left as it is; any other becomes one of the symmetry, the same whatever
// operation is applied to it first; and fewer operations than the group's
// are refused only beyond the group.
TEST_F(IntFix, FsymmAveragesOverTheOperations) {
  TestRwf rwf;
  int purd, purf;
  const int n = basis(H2O, "6-31G*", 1, purd, purf);
  const long ntt = long(n) * (n + 1) / 2;
  const SgnOps so = sgnops(C2v, purd, purf, n);
  const std::vector<double> g = randden(ntt, 9), s = symden(so, g);
  std::vector<double> a(ntt), b(ntt), q(ntt);
  fsymm(n, s.data(), so.NOp, so.Sym, a.data());
  EXPECT_LT(maxdiff(a, s), 1e-15);
  fsymm(n, g.data(), so.NOp, so.Sym, a.data());
  EXPECT_TRUE(so.Sym.Inv(a.data(), nullptr));
  EXPECT_GT(maxdiff(a, g), 1e-2);
  for (int k = 1; k < so.NOp; ++k) {
    so.Sym.Img(k, true, g.data(), q.data());
    fsymm(n, q.data(), so.NOp, so.Sym, b.data());
    EXPECT_LT(maxdiff(a, b), 1e-15);
  }
  // In place.
  b = g;
  fsymm(n, b.data(), so.NOp, so.Sym, b.data());
  EXPECT_LT(maxdiff(a, b), 1e-15);
  const std::string out = errcapt([&] { fsymm(n, g.data(), so.NOp + 1, so.Sym, a.data()); });
  EXPECT_NE(out.find("fsymm: 5 operations of a symmetry of 4."), std::string::npos) << out;
}

// The integrals held in a record of the read-write file (fof5): the
// canonical forms R1 then R2 of lodraf give the open-shell build of the
// forms in memory, read through buffers that split the rows anywhere.
TEST_F(IntFix, IntegralsHeldInARecord) {
  TestRwf rwf;
  int purd, purf;
  const int n = basis(NH2, "6-31G*", 0, purd, purf);
  const long ntt = long(n) * (n + 1) / 2, len = ntt * (ntt + 1) / 2;
  IBFRec ibf{};
  wri2e(purd, purf, n, 1e-16, 4096, ibf);
  std::vector<double> buf(4096);
  int4* ib = reinterpret_cast<int4*>(buf.data());
  std::vector<double> r1(len), r2(len);
  lodraf(-2, 2, ibf, ib, n, r1.data(), r2.data());
  const int4 rec = 3101;
  conddf(rec, 2 * len);
  fileio(1, -rec, wlen(len), r1.data(), 0);
  fileio(1, -rec, wlen(len), r2.data(), len);
  const std::vector<double> pa = randden(ntt, 21), pb = randden(ntt, 22);
  std::vector<double> ga(ntt), gb(ntt), ha(ntt), hb(ntt);
  std::vector<double> d1 = pa, d2 = pb;
  int4 m = 0;
  FoFOpn(6, n, ibf, d1.data(), d2.data(), ga.data(), gb.data(), ib, 0, m, 3, r1.data(), r2.data());
  for (int4 nw : {4096, 7, 0}) {
    SCOPED_TRACE(nw);
    IBFRec b = ibf;
    b(29) = nw;
    d1 = pa, d2 = pb;
    m = 1;
    FoFOpn(6, n, b, d1.data(), d2.data(), ha.data(), hb.data(), nw > 0 ? ib : nullptr, 0, m, 0, nullptr, nullptr, {},
           rec);
    EXPECT_EQ(m, 2);
    EXPECT_LT(maxdiff(ha, ga), 1e-13);
    EXPECT_LT(maxdiff(hb, gb), 1e-13);
  }
}

// The pairs' map of an operation: pair p = (i j) to the pair of the images
// of i and j, negative when their signs differ.
std::vector<int4> pairmap(const SgnOps& O) {
  const long ntt = long(O.N) * (O.N + 1) / 2;
  std::vector<int4> m(ntt * O.NOp);
  for (int k = 0; k < O.NOp; ++k)
    for (int i = 0; i < O.N; ++i)
      for (int j = 0; j <= i; ++j) {
        const std::size_t a = std::size_t(k) * O.N;
        const long q = pr(O.Img[a + i] + 1, O.Img[a + j] + 1);
        m[k * ntt + pr(i + 1, j + 1) - 1] = int4(O.Sgn[a + i] * O.Sgn[a + j] > 0 ? q : -q);
      }
  return m;
}

// Raffenetti integrals expanded over the operations while contracting
// (ISymM 2): a file that holds one entry of each set of images, divided by
// the operations that leave it as it is, gives the whole file's build for
// any densities, every image counted (NOp times the entries); one entry
// fewer ends the link with NOp times the counts.  Regular integrals cannot
// be expanded: the two-line refusal.
TEST_F(IntFix, RaffenettiIntegralsExpandedOverTheOperations) {
  TestRwf rwf;
  int purd, purf;
  const int n = basis(H2O, "STO-3G", -1, purd, purf);
  const long ntt = long(n) * (n + 1) / 2;
  const SgnOps so = sgnops(C2v, purd, purf, n);
  const std::vector<int4> map = pairmap(so);
  // The whole Raffenetti list.
  const long tt = ntt;
  std::vector<double> r1(tt * (tt + 1) / 2), r2(r1.size());
  fofdir(600, 0, 1, purd, purf, n, nullptr, nullptr, 1.0e-16, 1.0, r1.data(), nullptr);
  regraf(-2, 2, n, r1.data(), r2.data());
  IBFRec full{}, rep{};
  IntWri wf(full, I2RafF, n, {3001}, 256, 1 << 20), wr(rep, I2RafF, n, {3011}, 256, 1 << 20);
  std::map<std::pair<long, long>, bool> seen;
  for (long p = 1; p <= tt; ++p)
    for (long q = 1; q <= p; ++q) {
      const double f = p == q ? 0.5 : 1.0, a = f * r1[pr(p, q) - 1], b = f * r2[pr(p, q) - 1];
      if (a == 0.0 && b == 0.0) continue;
      wf.addraf(int4(p), int4(q), a, b);
      if (seen.count({p, q}) != 0) continue;
      // The set of its images, and the operations that leave it.
      int fixed = 0;
      for (int k = 0; k < so.NOp; ++k) {
        long x = std::abs(map[k * ntt + p - 1]), y = std::abs(map[k * ntt + q - 1]);
        if (x < y) std::swap(x, y);
        seen[{x, y}] = true;
        fixed += x == p && y == q;
      }
      wr.addraf(int4(p), int4(q), a / fixed, b / fixed);
    }
  wf.close();
  wr.close();
  rep(30) = 1;
  EXPECT_LT(rep(26), full(26));
  std::vector<double> buf(256);
  int4* ib = reinterpret_cast<int4*>(buf.data());
  const std::vector<double> pa = randden(ntt, 5), pb = randden(ntt, 6);
  std::vector<double> ga(ntt), gb(ntt), ha(ntt), hb(ntt), d1 = pa, d2 = pb;
  int4 m = 0;
  FoFOpn(6, n, full, d1.data(), d2.data(), ga.data(), gb.data(), ib, 0, m);
  d1 = pa, d2 = pb;
  const FoFSym ex{so.NOp, nullptr, map.data()};
  FoFOpn(6, n, rep, d1.data(), d2.data(), ha.data(), hb.data(), ib, 2, m, 0, nullptr, nullptr, ex);
  EXPECT_EQ(rep(25), rep(26) * so.NOp);
  EXPECT_LT(maxdiff(ha, ga), 1e-12);
  EXPECT_LT(maxdiff(hb, gb), 1e-12);
  // One entry fewer.
  IBFRec cut = rep;
  cut(26) += 1;
  std::string out = errcapt([&] {
    FoFOpn(6, n, cut, d1.data(), d2.data(), ha.data(), hb.data(), ib, 2, m, 0, nullptr, nullptr, ex);
  });
  char want[80];
  std::snprintf(want, sizeof want, " Bad integral count:  is%10ld should be%10ld", long(rep(26)) * so.NOp,
                long(rep(26) + 1) * so.NOp);
  EXPECT_NE(out.find(want), std::string::npos) << out;
  // Regular integrals.
  IBFRec reg{};
  wri2e(purd, purf, n, 1e-16, 256, reg, &so.Sym.Fill);
  out = errcapt([&] {
    FoFOpn(6, n, reg, d1.data(), d2.data(), ha.data(), hb.data(), ib, 2, m, 0, nullptr, nullptr, ex);
  });
  EXPECT_NE(out.find(" FoFOpn cannot symmetrize two-electron integrals\n except for unsorted raffenetti integrals.\n"),
            std::string::npos)
      << out;
}

}  // namespace mrv::fofopntest
