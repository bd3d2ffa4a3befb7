#include "mwgmat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "testing/errcapt.h"
#include "testing/rxfix.h"
#include "testing/testrwf.h"
#include "util/molecule/formb1.h"
#include "util/molecule/udzsub.h"
#include "util/molecule/zrecio.h"
#include "util/rwf/chkpnt.h"

namespace mrv {
namespace {

// Ammonia on a dummy centre X on its axis: the bond and the angle to the
// axis shared by the three hydrogens, the dihedrals +d and -d (a variable
// linked with a minus sign), X's distance and a dihedral constant.
ZBuild ammonia() {
  ZBuild b;
  const auto r = b.var("R", 1.92), a = b.var("A", 112.0 * Deg), d = b.var("D", 121.0 * Deg);
  b.card(-1);
  b.card(7, 1, {1.0});
  b.card(1, 2, r, 1, a);
  b.card(1, 2, r, 1, a, 3, d);
  b.card(1, 2, r, 1, a, 3, b.neg(d));
  return b;
}

// Hydrogen peroxide without dummies: the two O-H bonds and the two angles
// share a variable each, and the dihedral is free.
ZBuild peroxide() {
  ZBuild b;
  const auto oo = b.var("OO", 2.75), oh = b.var("OH", 1.83), a = b.var("A", 99.5 * Deg), d = b.var("D", 114.0 * Deg);
  b.card(8);
  b.card(8, 1, oo);
  b.card(1, 1, oh, 2, a);
  b.card(1, 2, oh, 1, a, 3, d);
  return b;
}

// Path arrays for NVar variables and NZ cards in memory of the test's own.
struct Arrays {
  std::vector<real8> w;
  RxMem m;
  Arrays(int NVar, int NZ) {
    m.S = rxsize(NVar, NZ, 400, 0, 2);
    m.L = rxlay(m.S);
    w.assign(m.L.E3 + 16, 0.0);
    m.W = w.data();
  }
  const real8* r(long Off) const { return m.r(Off); }
};

// dX/dv of the real atoms by central differences of ztoc in variable v.
std::vector<real8> dxdv(const ZBuild& B, int v) {
  const real8 h = 1.0e-5;
  std::vector<real8> p = B.vals(), q = B.vals();
  p[v] += h;
  q[v] -= h;
  std::vector<real8> a = B.atoms(p), c = B.atoms(q);
  for (std::size_t k = 0; k < a.size(); ++k) a[k] = (a[k] - c[k]) / (2 * h);
  return a;
}

TEST(Mwgmat, BOfTheVariablesMovesThemAsTheZMatrixDoes) {
  // With a dummy centre and a negatively linked variable: B applied to
  // the atoms' motion when variable v changes (central differences of the
  // Z-matrix) gives the unit change of v alone; a rigid motion of the
  // atoms changes no variable; B BInv = 1.
  for (auto mk : {ammonia, peroxide}) {
    const ZBuild b = mk();
    const int n = b.z->NVar;
    Arrays a(n, b.z->NZ);
    std::vector<real8> mass = b.masses();
    const ZMatRec& z = *b.z;
    const int nx = rfrmb1(z, n, a.m, true, 0, mass.data());
    ASSERT_EQ(nx, 12);
    const real8* bm = a.r(a.m.L.BFull);
    for (int v = 0; v < n; ++v) {
      const std::vector<real8> d = dxdv(b, v);
      for (int u = 0; u < n; ++u) {
        real8 s = 0.0;
        for (int q = 0; q < nx; ++q) s += bm[u + n * q] * d[q];
        EXPECT_NEAR(s, u == v ? 1.0 : 0.0, 2e-8) << "row " << u << " along variable " << v;
      }
    }
    const std::vector<real8> c = b.atoms(b.vals());
    for (int k = 0; k < 6; ++k) {
      std::vector<real8> t(nx);  // translations, then rotations about the axes
      for (int i = 0; i < nx / 3; ++i)
        for (int s = 0; s < 3; ++s) {
          const real8* x = &c[3 * i];
          t[3 * i + s] = k < 3 ? (s == k ? 1.0 : 0.0)
                               : (k == 3   ? (s == 1   ? -x[2]
                                              : s == 2 ? x[1]
                                                       : 0.0)
                                  : k == 4 ? (s == 0   ? x[2]
                                              : s == 2 ? -x[0]
                                                       : 0.0)
                                           : (s == 0   ? -x[1]
                                              : s == 1 ? x[0]
                                                       : 0.0));
        }
      for (int u = 0; u < n; ++u) {
        real8 s = 0.0;
        for (int q = 0; q < nx; ++q) s += bm[u + n * q] * t[q];
        EXPECT_NEAR(s, 0.0, 1e-10) << "rigid motion " << k;
      }
    }
    const real8* bi = a.r(a.m.L.BInv);
    for (int u = 0; u < n; ++u)
      for (int v = 0; v < n; ++v) {
        real8 s = 0.0;
        for (int q = 0; q < nx; ++q) s += bm[u + n * q] * bi[q + nx * v];
        EXPECT_NEAR(s, u == v ? 1.0 : 0.0, 1e-10);
      }
  }
}

TEST(Mwgmat, WithoutDummiesBIsTheMeanOfTheLinkedValuesGradients) {
  // Each row of B is (1/m_v) times the sum of the signed gradients of the
  // values of variable v, by central differences of those values.
  ZBuild b = peroxide();
  const int n = b.z->NVar;
  Arrays a(n, b.z->NZ);
  std::vector<real8> mass = b.masses();
  rfrmb1(*b.z, n, a.m, true, 0, mass.data());
  const real8* bm = a.r(a.m.L.BFull);
  const std::vector<ZVal> l = zlist(b.z->NZ, &b.z->IZv[0][0], MaxZ);
  const std::vector<real8> c0 = b.atoms(b.vals());
  const int4 links[6] = {1, 2, 2, 3, 3, 4};  // OO, OH, OH, A, A, D in list order
  const int count[4] = {1, 2, 2, 1};
  for (int q = 0; q < 12; ++q) {
    std::vector<real8> p = c0, m = c0;
    p[q] += 1e-5;
    m[q] -= 1e-5;
    real8 g[4] = {0, 0, 0, 0};
    for (int k = 0; k < 6; ++k)
      g[links[k] - 1] +=
          (zvalue(l[k], &b.z->IZv[0][0], MaxZ, p.data()) - zvalue(l[k], &b.z->IZv[0][0], MaxZ, m.data())) / 2e-5 /
          count[links[k] - 1];
    for (int v = 0; v < n; ++v) EXPECT_NEAR(bm[v + n * q], g[v], 1e-8) << v << " " << q;
  }
  // XP: 1/sqrt of the values of each variable.
  EXPECT_DOUBLE_EQ(a.r(a.m.L.XP)[1], 1.0 / std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(a.r(a.m.L.XP)[3], 1.0);
}

TEST(Mwgmat, GAndItsSquareRootsOnTheStoredZMatrix) {
  TestRwf rwf;
  ZBuild b = ammonia();
  b.store();
  const int n = b.z->NVar;
  Arrays a(n, b.z->NZ);
  std::vector<real8> mass = b.masses();
  // Some second-derivative matrix of the variables.
  const std::vector<real8> f = {0.45, 0.02, -0.01, 0.02, 0.21, 0.03, -0.01, 0.03, 0.08};
  mwgmat(n, a.m, f.data(), 0, mass.data());
  // G = B M^-1 B^T from B and the masses of the atoms.
  const real8* bm = a.r(a.m.L.BFull);
  std::vector<real8> mi;
  for (int p = 0; p < b.z->NZ; ++p)
    if (b.z->IAnZ[p] > 0)
      for (int s = 0; s < 3; ++s) mi.push_back(1.0 / amass(b.z->IAnZ[p]));
  const real8* g = a.r(a.m.L.GSq);
  const real8* gh = a.r(a.m.L.GHalf);
  const real8* gm = a.r(a.m.L.GMHalf);
  const real8* gfg = a.r(a.m.L.GFG);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      real8 ref = 0.0, hh = 0.0, hm = 0.0, ghfgh = 0.0;
      for (int q = 0; q < 12; ++q) ref += bm[i + n * q] * mi[q] * bm[j + n * q];
      for (int k = 0; k < n; ++k) {
        hh += gh[i + n * k] * gh[k + n * j];
        hm += gh[i + n * k] * gm[k + n * j];
        for (int l = 0; l < n; ++l) ghfgh += gh[i + n * k] * f[k + n * l] * gh[l + n * j];
      }
      EXPECT_NEAR(g[i + n * j], ref, 1e-12);
      EXPECT_NEAR(hh, ref, 1e-12);
      EXPECT_NEAR(hm, i == j ? 1.0 : 0.0, 1e-12);
      EXPECT_NEAR(gfg[i + n * j], ghfgh, 1e-12);
    }
  // Its modes: G^1/2 F G^1/2 u = l u, and GUMod = G^1/2 u.
  const real8* u = a.r(a.m.L.MEVec);
  const real8* l = a.r(a.m.L.MEVal);
  const real8* gu = a.r(a.m.L.GUMod);
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < n; ++i) {
      real8 s = 0.0, t = 0.0;
      for (int j = 0; j < n; ++j) {
        s += gfg[i + n * j] * u[j + n * k];
        t += gh[i + n * j] * u[j + n * k];
      }
      EXPECT_NEAR(s, l[k] * u[i + n * k], 1e-12);
      EXPECT_NEAR(gu[i + n * k], t, 1e-12);
    }

  // Unit masses (metric kind 1): the caller's masses become 1.
  mwgmat(n, a.m, f.data(), 1, mass.data());
  for (int p = 0; p < b.z->NZ; ++p) EXPECT_EQ(mass[p], 1.0);

  // No metric (kind 2): G, its square roots are the identity, G^1/2 F G^1/2
  // is F; the B inverse is dX/dv of the Z-matrix frame.
  mass = b.masses();
  mwgmat(n, a.m, f.data(), 2, mass.data());
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const real8 one = i == j ? 1.0 : 0.0;
      EXPECT_EQ(g[i + n * j], one);
      EXPECT_EQ(gh[i + n * j], one);
      EXPECT_EQ(gm[i + n * j], one);
      EXPECT_NEAR(gfg[i + n * j], f[i + n * j], 1e-15);
    }
  for (int k = 0; k < n * (n + 1) / 2; ++k) EXPECT_EQ(a.r(a.m.L.UPk)[k], (k == 0 || k == 2 || k == 5) ? 1.0 : 0.0);
  const real8* bi = a.r(a.m.L.BInv);
  for (int v = 0; v < n; ++v) {
    const std::vector<real8> d = dxdv(b, v);
    for (int q = 0; q < 12; ++q) EXPECT_NEAR(bi[q + 12 * v], d[q], 1e-8) << v << " " << q;
  }
}

TEST(Mwgmat, AVariableThatMovesNoAtomEndsTheLink) {
  // A linear angle as a variable: to first order it moves no atom, and G
  // is singular.
  TestRwf rwf;
  ZBuild b;
  const auto r1 = b.var("R1", 2.0), r2 = b.var("R2", 2.2), a = b.var("A", 180 * Deg);
  b.card(1);
  b.card(6, 1, r1);
  b.card(7, 2, r2, 1, a);
  b.store();
  Arrays w(3, 3);
  std::vector<real8> mass = b.masses(), f(9, 0.0);
  const std::string out = errcapt([&] { mwgmat(3, w.m, f.data(), 0, mass.data()); });
  EXPECT_NE(out.find("The G matrix of the Z-matrix variables has the eigenvalue"), std::string::npos) << out;
}

// The records as stored, read whole, with the values put into the cards:
// what rdzmat gives in their used part.
struct Whole {
  std::unique_ptr<ZMatRec> z = std::make_unique<ZMatRec>();
  std::unique_ptr<ZSubstRec> s = std::make_unique<ZSubstRec>();
  Whole() {
    xread(IRwZ, z.get(), LenZ);
    xread(IRwZS, s.get(), LenS);
    subvar(z->NZ, z->LBl, z->LAlpha, z->LBeta, z->NVar, s->ZVals, z->BL, z->Alpha, z->Beta);
  }
};

// R equals W in the used part (cards 1..NZ, variables 1..NVar, the names to
// the end of their text, bit for bit) and is zero past it.
void sameused(const ZRec& R, const Whole& W) {
  const ZMatRec &a = *R.Z, &b = *W.z;
  const ZSubstRec &p = *R.S, &q = *W.s;
  ASSERT_EQ(a.NZ, b.NZ);
  ASSERT_EQ(a.NVar, b.NVar);
  const int nz = a.NZ, nv = a.NVar;
  for (int i = 0; i < MaxZ; ++i) {
    const bool u = i < nz;
    EXPECT_EQ(a.IAnZ[i], u ? b.IAnZ[i] : 0) << i;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(a.IZv[k][i], u ? b.IZv[k][i] : 0) << i << " " << k;
    EXPECT_EQ(a.BL[i], u ? b.BL[i] : 0.0) << i;
    EXPECT_EQ(a.Alpha[i], u ? b.Alpha[i] : 0.0) << i;
    EXPECT_EQ(a.Beta[i], u ? b.Beta[i] : 0.0) << i;
    EXPECT_EQ(a.LBl[i], u ? b.LBl[i] : 0) << i;
    EXPECT_EQ(a.LAlpha[i], u ? b.LAlpha[i] : 0) << i;
    EXPECT_EQ(a.LBeta[i], u ? b.LBeta[i] : 0) << i;
    EXPECT_EQ(a.IAtTyZ[i], u ? b.IAtTyZ[i] : 0) << i;
    EXPECT_EQ(a.ZChg[i], u ? b.ZChg[i] : 0.0) << i;
  }
  for (int v = 0; v < MaxVar; ++v) {
    const bool u = v < nv;
    EXPECT_EQ(p.ZVals[v], u ? q.ZVals[v] : 0.0) << v;
    EXPECT_EQ(p.ZFlags[v], u ? q.ZFlags[v] : 0) << v;
    EXPECT_EQ(p.ZSteps[v], u ? q.ZSteps[v] : 0.0) << v;
  }
  std::vector<std::string> na, nb;
  std::string item;
  for (int pos = 0; getb(p.ZNames, LenNam, pos, item) == DelItm;) na.push_back(item);
  for (int pos = 0; getb(q.ZNames, LenNam, pos, item) == DelItm;) nb.push_back(item);
  EXPECT_EQ(na, nb);
  EXPECT_EQ(static_cast<int>(na.size()), nv);
}

// A chain of N carbons as Z-matrix cards, every value a variable with a
// name of L characters (past MaxNam: a text longer than the first read of
// the names takes), flags, steps, atom types and charges set.
ZBuild chain(int N, int L) {
  ZBuild b;
  auto nm = [L](char c, int i) {
    std::string s = std::string(1, c) + std::to_string(i);
    return s + std::string(L - s.size(), 'x');
  };
  for (int i = 1; i <= N; ++i) {
    ZV r, a, d;
    if (i >= 2) r = b.var(nm('R', i), 2.9 + 0.01 * i);
    if (i >= 3) a = b.var(nm('A', i), (110.0 + i) * Deg);
    if (i >= 4) d = b.var(nm('D', i), (i % 2 ? 60.0 : -60.0) * Deg);
    b.card(6, i >= 2 ? i - 1 : 0, r, i >= 3 ? i - 2 : 0, a, i >= 4 ? i - 3 : 0, d);
    b.z->IAtTyZ[i - 1] = 100 + i;
    b.z->ZChg[i - 1] = 0.25 * i;
  }
  for (int v = 0; v < b.z->NVar; ++v) {
    b.s->ZFlags[v] = v % 3 == 0 ? -1 : 0;
    b.s->ZSteps[v] = 0.5 + v;
  }
  return b;
}

TEST(ZRecRead, TheUsedPartOfTheStoredRecordsAndNothingOfAnEarlierOne) {
  // Z-matrices stored in turn on one file, larger before smaller: each read
  // gives the stored used part, and nothing of the cards, variables or
  // names of the one before stays past it.
  TestRwf rwf;
  for (auto mk : {+[] { return chain(40, MaxNam + 4); }, +[] { return peroxide(); }, +[] { return chain(7, MaxNam); }, +[] {
         return ammonia();
       }}) {
    ZBuild b = mk();
    b.store();
    const ZRec r = rdzmat();
    sameused(r, Whole());
  }
}

TEST(ZRecRead, AScopeReadsOnceAndKeepsItsCopyInStepWithTheRecords) {
  TestRwf rwf{true};
  const int4 chk = Munit(9);
  Munit(9) = UnitChk;
  ZBuild nh3 = ammonia();
  nh3.store();
  ASSERT_EQ(chkpnt(0), 2);  // 507 and 570 into the checkpoint file
  ZBuild h2o2 = peroxide();
  h2o2.store();
  {
    const ZScope scope;
    const ZRec r = rdzmat();
    sameused(r, Whole());
    // A record changed behind the copy's back is not seen while the scope
    // lives: the copy is what the pass read.
    const Whole before;
    {
      ZBuild other = chain(5, MaxNam);
      xwrite(IRwZS, other.s.get(), LenS);
      sameused(rdzmat(), before);
      xwrite(IRwZS, h2o2.s.get(), LenS);
    }
    // setzv: the stored records and the copy take the new values alike,
    // at the copy's next read, also from values that are the copy's own.
    std::vector<real8> x = h2o2.vals();
    for (std::size_t k = 0; k < x.size(); ++k) x[k] *= 1.01;
    setzv(x.data(), static_cast<int>(x.size()));
    EXPECT_EQ(r.S->ZVals[0], before.s->ZVals[0]);  // not before the next rdzmat
    sameused(rdzmat(), Whole());
    EXPECT_EQ(r.S->ZVals[0], x[0]);
    std::vector<real8> y(r.S->ZVals, r.S->ZVals + x.size());
    y[1] = 2.0;
    setzv(y.data(), static_cast<int>(y.size()));
    setzv(r.S->ZVals, static_cast<int>(y.size()));  // back to x, from the copy itself
    sameused(rdzmat(), Whole());
    EXPECT_EQ(r.S->ZVals[1], x[1]);
    // zrestore: the checkpoint file's Z-matrix (ammonia), the copy dropped.
    EXPECT_EQ(zrestore(), 2);
    sameused(rdzmat(), Whole());
    EXPECT_EQ(r.Z->NZ, nh3.z->NZ);
  }
  // After the scope every call reads anew.
  h2o2.store();
  sameused(rdzmat(), Whole());
  EXPECT_EQ(rdzmat().Z->NZ, h2o2.z->NZ);
  Munit(9) = chk;
}

// The stored records, whole and as long as they are on the file.
struct Image {
  std::vector<char> z, s;
};
Image image() {
  Image m;
  m.z.resize(8 * itqry(IRwZ));
  m.s.resize(8 * itqry(IRwZS));
  xread(IRwZ, m.z.data(), itqry(IRwZ));
  xread(IRwZS, m.s.data(), itqry(IRwZS));
  return m;
}
void put(const Image& M) {
  xwrite(IRwZ, M.z.data(), static_cast<wlen>(M.z.size() / 8));
  xwrite(IRwZS, M.s.data(), static_cast<wlen>(M.s.size() / 8));
}

// The records rewritten whole with the values X, as udzsub did: read whole,
// the values put into 570 and the cards, both written whole.
void udzwhole(const std::vector<real8>& X) {
  auto z = std::make_unique<ZMatRec>();
  auto s = std::make_unique<ZSubstRec>();
  xread(IRwZ, z.get(), LenZ);
  xread(IRwZS, s.get(), LenS);
  std::copy(X.begin(), X.end(), s->ZVals);
  subvar(z->NZ, z->LBl, z->LAlpha, z->LBeta, z->NVar, s->ZVals, z->BL, z->Alpha, z->Beta);
  xwrite(IRwZS, s.get(), LenS);
  xwrite(IRwZ, z.get(), LenZ);
}

// First byte at which A and B differ, or -1.
long firstdiff(const std::vector<char>& A, const std::vector<char>& B) {
  if (A.size() != B.size()) return static_cast<long>(std::min(A.size(), B.size()));
  const auto m = std::mismatch(A.begin(), A.end(), B.begin());
  return m.first == A.end() ? -1 : static_cast<long>(m.first - A.begin());
}

// Water with constant values alone: no variables.
ZBuild water() {
  ZBuild b;
  b.card(8);
  b.card(1, 1, {1.81});
  b.card(1, 1, {1.81}, 2, {104.5 * Deg});
  return b;
}

TEST(ZRecWrite, UdzsubLeavesTheRecordsAsTheWholeRewriteAndTouchesOnlyTheValues) {
  // Each Z-matrix is stored, then given new values once through the whole
  // rewrite and once through udzsub from the same stored records: the two
  // files must agree byte for byte, and udzsub's must equal the stored one
  // outside the values and the cards' bond lengths and angles of the used
  // part.  Junk past the used part (words no writer of today leaves there)
  // shows a write that strays or a rewrite from a buffer that was not read.
  struct Case {
    const char* what;
    ZBuild (*mk)();
    bool junk;   // non-zero words past the used part of every column
    long extra;  // 570 longer than its layout by so many words: rewritten whole
  };
  const Case cases[] = {
      {"ammonia, a dummy and a negated variable", +[] { return ammonia(); }, false, 0},
      {"no variables", +[] { return water(); }, false, 0},
      {"40 cards, names past the first read of the text", +[] { return chain(40, MaxNam + 4); }, false, 0},
      {"7 cards, junk past the used part", +[] { return chain(7, MaxNam); }, true, 0},
      {"peroxide, junk past the used part", +[] { return peroxide(); }, true, 0},
      {"peroxide, 570 of another length", +[] { return peroxide(); }, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestRwf rwf;
    ZBuild b = c.mk();
    const int nz = b.z->NZ, nv = b.z->NVar;
    if (c.junk) {
      for (int i = nz; i < nz + 5; ++i) {
        b.z->IAnZ[i] = 9;
        b.z->IZv[2][i] = 3;
        b.z->BL[i] = b.z->Alpha[i] = b.z->Beta[i] = b.z->ZChg[i] = 1.5 + i;
        b.z->LBl[i] = b.z->LBeta[i] = b.z->IAtTyZ[i] = i;
      }
      for (int v = nv; v < nv + 5; ++v) {
        b.s->ZVals[v] = b.s->ZSteps[v] = 2.5 + v;
        b.s->ZFlags[v] = 7;
      }
      std::fill(b.s->ZNames + LenNam - 100, b.s->ZNames + LenNam, 'q');
    }
    b.store();
    if (c.extra > 0) {
      conddf(IRwZS, LenS + c.extra);
      const std::vector<real8> tail(c.extra, 4.25);
      fileio(1, -IRwZS, c.extra, const_cast<real8*>(tail.data()), LenS);
    }
    std::vector<real8> x = b.vals();
    for (int v = 0; v < nv; ++v) x[v] *= 1.0 + 0.002 * (v % 5 + 1);

    const Image stored = image();
    {
      // Read into buffers of junk and written back unchanged, the records
      // stay as stored: no word past what was read reaches the file.
      auto z = std::make_unique<ZMatRec>();
      auto s = std::make_unique<ZSubstRec>();
      std::memset(z.get(), 0x5a, sizeof(ZMatRec));
      std::memset(s.get(), 0x5a, sizeof(ZSubstRec));
      const ZUsed u = rdzrec(*z, *s);
      EXPECT_EQ(u.Whole, c.extra > 0);
      wrzval(*z, *s, u);
      const Image same = image();
      EXPECT_EQ(firstdiff(same.z, stored.z), -1);
      EXPECT_EQ(firstdiff(same.s, c.extra > 0 ? std::vector<char>(stored.s.begin(), stored.s.begin() + 8 * LenS) : stored.s), -1);
      put(stored);
    }
    udzwhole(x);
    const Image want = image();
    put(stored);
    ASSERT_EQ(firstdiff(image().s, stored.s), -1);
    udzsub(x.data(), nv);
    const Image got = image();
    EXPECT_EQ(firstdiff(got.z, want.z), -1);
    EXPECT_EQ(firstdiff(got.s, want.s), -1);
    if (c.extra > 0) continue;  // rewritten whole, as the whole rewrite does

    // Outside the values written, udzsub's records are the stored ones.
    auto outside = [](const Image& A, const Image& B, int NZ, int NV) {
      Image a = A, b = B;
      for (Image* m : {&a, &b}) {
        std::fill_n(m->s.begin() + offsetof(ZSubstRec, ZVals), 8 * NV, 0);
        for (std::size_t off : {offsetof(ZMatRec, BL), offsetof(ZMatRec, Alpha), offsetof(ZMatRec, Beta)})
          std::fill_n(m->z.begin() + off, 8 * NZ, 0);
      }
      return firstdiff(a.z, b.z) == -1 && firstdiff(a.s, b.s) == -1;
    };
    EXPECT_TRUE(outside(got, stored, nz, nv));
    if (nv > 0) {
      EXPECT_NE(firstdiff(got.s, stored.s), -1);  // the values did change
    }
    const ZRec r = rdzmat();
    for (int v = 0; v < nv; ++v) EXPECT_EQ(r.S->ZVals[v], x[v]) << v;
  }
}

TEST(ZRecRead, TheLinkChangesTheRecordsOnlyThroughTheKeepersOfTheCopy) {
  // udzsub, wrzval and chkpnt(1) rewrite 507 and 570: called past setzv and
  // zrestore they would leave rdzmat's copy stale in a pass.
  const std::regex bad(R"(\budzsub\s*\(|\bchkpnt\s*\(\s*1|\bxwrite\s*\(\s*IRwZS?\b|fileio\s*\(\s*1\s*,\s*-?IRwZS?\b|\bwrzval\s*\()");
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(std::string(MORVANE_SOURCE_DIR) + "/links/rxnpath")) {
    const std::string f = e.path().filename().string();
    if (e.path().extension() != ".cpp" || f.find("_test") != std::string::npos || f == "mwgmat.cpp") continue;
    std::ifstream in(e.path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(std::regex_search(text, bad)) << f;
    ++files;
  }
  EXPECT_GT(files, 5);
}

}  // namespace
}  // namespace mrv
