// The symmetry of orbitals: the representations of the core-Hamiltonian
// orbitals of molecules of many point groups (their counts those of the
// basis functions' own representation, degenerate sets whole), a broken
// symmetry, the symmetrisation of orbitals, the test of densities and the
// records 562 and 559.
#include "util/scf/orbsym.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <cstring>
#include <map>
#include <random>

#include "morvane/basis.h"
#include "morvane/recnums.h"
#include "testing/intfix.h"
#include "testing/raffix.h"
#include "testing/testrwf.h"
#include "util/basis/basisset.h"
#include "util/fock/fofmem.h"
#include "util/fock/regraf.h"
#include "util/ints/erican.h"
#include "util/ints/intst.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/recio.h"
#include "util/rwf/rwfile.h"
#include "util/symm/irrmul.h"

namespace mrv {
namespace {

using intfix::Atom;

const double OsPi = 4 * std::atan(1.0);

struct OsCase {
  const char* name;
  std::vector<Atom> atoms;  // bohr
  const char* basis;
  int pure;           // basisset's override: 1 Cartesian d and f, 0 pure
  const char* group;  // the group of the labels
};

std::vector<Atom> osring(int Z, double R, double H, int N, double Phase = 0.0) {
  std::vector<Atom> a;
  for (int k = 0; k < N; ++k)
    a.push_back({Z, {R * std::cos(2 * OsPi * k / N + Phase), R * std::sin(2 * OsPi * k / N + Phase), H}});
  return a;
}
std::vector<Atom> operator+(std::vector<Atom> A, const std::vector<Atom>& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

// An icosahedron of borons with a hydrogen outside each (B12H12 2-): the
// vertices (0, +-1, +-phi) and their cyclic permutations.
std::vector<Atom> b12h12() {
  const double f = (1 + std::sqrt(5.0)) / 2, s = 3.37 / 2;
  std::vector<Atom> a;
  for (int z : {5, 1})
    for (int c = 0; c < 3; ++c)
      for (int s1 : {-1, 1})
        for (int s2 : {-1, 1}) {
          double v[3] = {0, 0, 0};
          v[(c + 1) % 3] = s1 * 1.0;
          v[(c + 2) % 3] = s2 * f;
          const double r = z == 5 ? s : s * 1.7;
          a.push_back({z, {r * v[0], r * v[1], r * v[2]}});
        }
  return a;
}

const std::vector<OsCase> OsCases = {
    {"H2O 6-31G* Cartesian",
     {{8, {0, 0, 0.2226}}, {1, {0, 1.4276, -0.8904}}, {1, {0, -1.4276, -0.8904}}},
     "6-31G*",
     1,
     "C2V"},
    {"NH3 6-31G* pure", std::vector<Atom>{{7, {0, 0, 0.2}}} + osring(1, 1.77, -0.51, 3), "6-31G*", 0, "C3V"},
    {"CH3 cc-pVDZ", std::vector<Atom>{{6, {0, 0, 0}}} + osring(1, 2.04, 0, 3, 0.4), "cc-pVDZ", 0, "D3H"},
    {"CH4 6-31G*",
     {{6, {0, 0, 0}},
      {1, {1.19, 1.19, 1.19}},
      {1, {1.19, -1.19, -1.19}},
      {1, {-1.19, 1.19, -1.19}},
      {1, {-1.19, -1.19, 1.19}}},
     "6-31G*",
     0,
     "TD"},
    {"SF6 6-31G*",
     {{16, {0, 0, 0}},
      {9, {2.95, 0, 0}},
      {9, {-2.95, 0, 0}},
      {9, {0, 2.95, 0}},
      {9, {0, -2.95, 0}},
      {9, {0, 0, 2.95}},
      {9, {0, 0, -2.95}}},
     "6-31G*",
     0,
     "OH"},
    {"C2H4 STO-3G",
     {{6, {0, 0, 1.2652}},
      {6, {0, 0, -1.2652}},
      {1, {0, 1.7554, 2.3270}},
      {1, {0, -1.7554, 2.3270}},
      {1, {0, 1.7554, -2.3270}},
      {1, {0, -1.7554, -2.3270}}},
     "STO-3G",
     1,
     "D2H"},
    {"C6H6 STO-3G", osring(6, 2.63, 0, 6) + osring(1, 4.67, 0, 6), "STO-3G", 1, "D2H"},
    {"B(OH)3 STO-3G", std::vector<Atom>{{5, {0, 0, 0}}} + osring(8, 2.59, 0, 3) + osring(1, 3.59, 0, 3, 0.44), "STO-3G",
     1, "C3H"},
    {"B12H12 STO-3G", b12h12(), "STO-3G", 1, "IH"},
    {"HCN 6-31G*", {{1, {0, 0, -3.01}}, {6, {0, 0, -1.0}}, {7, {0, 0, 1.18}}}, "6-31G*", 0, "C2V"},
};

class OrbSymTest : public intfix::IntFix {
 protected:
  TestRwf rwf;
  int n = 0, pd = 1, pf = 1;
  Eigen::MatrixXd c;
  Eigen::VectorXd e;
  std::vector<double> s;

  // /Mol/, /B/, and the core-Hamiltonian orbitals of the case.
  void setup(const OsCase& K) {
    std::memset(&Mol, 0, sizeof Mol);
    for (const Atom& a : K.atoms) {
      Mol.IAn[Mol.NAtoms] = a.z;
      Mol.AtmChg[Mol.NAtoms] = a.z;
      for (int k = 0; k < 3; ++k) Mol.C[Mol.NAtoms][k] = a.c[k];
      ++Mol.NAtoms;
    }
    basisset(K.basis, K.pure, K.pure, pd, pf, n);
    ilsw(1, 2, pd);
    ilsw(1, 16, pf);
    Mol.NBasis = Mol.NBsUse = n;
    const long ntt = long(n) * (n + 1) / 2;
    s.assign(ntt, 0.0);
    std::vector<double> t(ntt), v(ntt), q(Mol.NAtoms), xyz(3 * Mol.NAtoms);
    intst(pd, pf, s.data(), t.data());
    for (int a = 0; a < Mol.NAtoms; ++a) {
      q[a] = Mol.IAn[a];
      for (int k = 0; k < 3; ++k) xyz[3 * a + k] = Mol.C[a][k];
    }
    intv(pd, pf, Mol.NAtoms, q.data(), xyz.data(), v.data());
    for (long k = 0; k < ntt; ++k) t[k] += v[k];
    Eigen::GeneralizedSelfAdjointEigenSolver<Eigen::MatrixXd> es(intfix::unpack(t, n), intfix::unpack(s, n));
    c = es.eigenvectors();
    e = es.eigenvalues();
  }
};

// The character of the basis functions' representation under R: the
// shells on the atoms R keeps in place, each a sum over the spherical
// harmonics it holds (a Cartesian shell of type L those of L, L-2, ...),
// chi_l = 1 + 2 sum cos(m theta) of the proper part, times det^l.
double aochi(const Eigen::Matrix3d& R, const double* Cen, int PD, int PF) {
  const double det = R.determinant();
  const Eigen::Matrix3d rp = det * R;
  const double th = std::acos(std::clamp((rp.trace() - 1) / 2, -1.0, 1.0));
  double chi = 0.0;
  for (int s = 1; s <= B.NShell; ++s) {
    const Eigen::Vector3d x(B.ShellX(s) - Cen[0], B.ShellY(s) - Cen[1], B.ShellZ(s) - Cen[2]);
    if ((R * x - x).norm() > 1e-3) continue;
    const int L = B.ShellT(s);
    for (int l = L; l >= 0; l -= 2) {
      double cl = 1.0;
      for (int m = 1; m <= l; ++m) cl += 2 * std::cos(m * th);
      chi += (l % 2 ? det : 1.0) * cl;
      if (shlpur(L, PD, PF)) break;
    }
  }
  return chi;
}

TEST_F(OrbSymTest, CoreOrbitalsOfManyGroups) {
  for (const OsCase& k : OsCases) {
    SCOPED_TRACE(k.name);
    setup(k);
    OrbSym o;
    ASSERT_TRUE(defsym(o));
    ASSERT_TRUE(rdmap(o));
    EXPECT_EQ(o.T.Group, k.group);
    EXPECT_EQ(o.NBasis, n);
    // The solver's degenerate pairs turned to the labels' representations
    // (benzene's E pairs to D2h's).
    absymo(o, n, c.data(), e.data(), s.data());
    const std::vector<int4> lab = symasg(o, n, c.data(), e.data(), s.data());
    // Every orbital has a representation; the counts are the basis's.
    std::vector<int> cnt(o.T.NIrr, 0);
    for (int p = 0; p < n; ++p) {
      ASSERT_GE(lab[p], 1) << "orbital " << p + 1 << " e=" << e[p];
      ++cnt[lab[p] - 1];
    }
    std::vector<double> chi(o.T.NCls, 0.0);
    for (int c2 = 0; c2 < o.T.NCls; ++c2) {
      Eigen::Matrix3d r;
      for (int m = 0; m < 9; ++m) r(m % 3, m / 3) = o.Rot[9 * o.Rep[c2] + m];
      chi[c2] = aochi(r, o.Cen, pd, pf);
    }
    const std::vector<double> mult = chtred(o.T, chi.data());
    for (int i = 0; i < o.T.NIrr; ++i) EXPECT_NEAR(cnt[i], mult[i] * o.T.Dim[i], 1e-8) << o.T.Label[i];
    // A degenerate set of the labels' group shares its label (benzene's
    // pairs are two representations of D2h).
    for (int p = 0; p + 1 < n; ++p)
      if (std::abs(e[p + 1] - e[p]) < 1e-9 && o.T.Dim[lab[p] - 1] > 1) {
        EXPECT_EQ(lab[p], lab[p + 1]) << p;
      }
  }
}

// An a1 orbital of NH3 turned into one of an e pair: the two belong to no
// representation (nor does the pair's other orbital, whose pair no longer
// closes); the others keep theirs.  A density of the turned orbitals is not
// symmetric.
TEST_F(OrbSymTest, ABrokenSymmetrySaysSo) {
  setup(OsCases[1]);
  OrbSym o;
  ASSERT_TRUE(defsym(o) && rdmap(o));
  const std::vector<int4> lab = symasg(o, n, c.data(), e.data(), s.data());
  int a = -1, b = -1;
  for (int p = 0; p + 1 < n && (a < 0 || b < 0); ++p) {
    if (a < 0 && o.T.Label[lab[p] - 1] == "A1" && p > 0) a = p;
    if (b < 0 && o.T.Label[lab[p] - 1] == "E") b = p++;
  }
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  Eigen::MatrixXd d = c;
  const double t = 0.3;
  d.col(a) = std::cos(t) * c.col(a) + std::sin(t) * c.col(b);
  d.col(b) = -std::sin(t) * c.col(a) + std::cos(t) * c.col(b);
  const std::vector<int4> m = symasg(o, n, d.data(), e.data(), s.data());
  EXPECT_EQ(m[a], 0);
  EXPECT_EQ(m[b], 0);
  for (int p = 0; p < n; ++p)
    if (p != a && p != b && p != b + 1) {
      EXPECT_EQ(m[p], lab[p]) << p;
    }
  std::vector<double> pk(n * (n + 1) / 2), pb(pk.size());
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j)
      for (int q = 0; q <= std::max(a, b + 1); ++q) {
        pk[i * (i + 1) / 2 + j] += c(i, q) * c(j, q);
        if (q != b + 1) pb[i * (i + 1) / 2 + j] += d(i, q) * d(j, q);
      }
  EXPECT_TRUE(pchek4(o, {pk.data()}, 1e-10));
  EXPECT_FALSE(pchek4(o, {pk.data(), pb.data()}, 1e-4));
}

// The whole integrals' Fock matrix of a density without the molecule's
// symmetry from their skeleton (ammonia 6-31G*, Cartesian d under the
// three-fold axis, whose functions' matrices are not orthogonal): the mean
// over the operations k of D_k^T G(D_k P D_k^T) D_k, G the build from the
// skeleton's forms, equals the build from the whole integrals' forms; and
// symfoc is the mean of a Fock matrix's images taken back.
TEST_F(OrbSymTest, TheSkeletonBuildsADensityWithoutTheSymmetry) {
  const OsCase nh3{"NH3 6-31G* Cartesian", std::vector<Atom>{{7, {0, 0, 0.2}}} + osring(1, 1.77, -0.51, 3), "6-31G*",
                   1, "C3V"};
  setup(nh3);
  OrbSym o;
  ASSERT_TRUE(defsym(o) && rdmap(o));
  ASSERT_EQ(getnb6(), n);
  const EriSym es = erisym(pd, pf, o.NOp, o.Rot.data(), o.Cen, 1.0e-8);
  ASSERT_EQ(es.NOp, 6);
  std::vector<double> w1, w2;
  intfix::rafforms(-2, pd, pf, n, n, w1, w2);
  std::vector<double> k1(w1.size(), 0.0), k2(w1.size(), 0.0);
  for (int g = 0; g < ericnu(pd, pf); ++g) ericun(pd, pf, 0.0, k1.data(), g, 0, nullptr, 0, false, &es);
  regraf(-2, 2, n, k1.data(), k2.data());
  const long ntt = long(n) * (n + 1) / 2;
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> u(-0.5, 0.5);
  std::vector<double> p(ntt), fw(ntt), fw2(ntt), pk(ntt), g(ntt), g2(ntt), t(ntt), fs(ntt, 0.0), fa(ntt, 0.0);
  for (double& x : p) x = u(gen);
  EXPECT_FALSE(pchek4(o, {p.data()}, 1e-3));
  fofmem(-2, 0, 1, pd, pf, n, w1.data(), w2.data(), p.data(), p.data(), fw.data(), fw2.data());
  for (int k = 0; k < o.NOp; ++k) {
    symimg(o, k, false, p.data(), pk.data());
    fofmem(-2, 0, 1, pd, pf, n, k1.data(), k2.data(), pk.data(), pk.data(), g.data(), g2.data());
    symimg(o, k, true, g.data(), t.data());
    for (long i = 0; i < ntt; ++i) fs[i] += t[i] / o.NOp;
    symimg(o, k, true, fw.data(), t.data());
    for (long i = 0; i < ntt; ++i) fa[i] += t[i] / o.NOp;
  }
  double big = 0.0, dif = 0.0;
  for (long i = 0; i < ntt; ++i) big = std::max(big, std::abs(fw[i])), dif = std::max(dif, std::abs(fs[i] - fw[i]));
  EXPECT_GT(big, 0.1);
  EXPECT_LT(dif, 1e-10);
  symfoc(o, fw.data());
  for (long i = 0; i < ntt; ++i) EXPECT_NEAR(fa[i], fw[i], 1e-12) << i;
}

// Orbitals with a little noise come back to the molecule's symmetry,
// orthonormal, with their labels, and no further from the first ones than
// the noise.
TEST_F(OrbSymTest, SymmetrisedOrbitals) {
  setup(OsCases[1]);
  OrbSym o;
  ASSERT_TRUE(defsym(o) && rdmap(o));
  const std::vector<int4> lab = symasg(o, n, c.data(), e.data(), s.data());
  std::mt19937 g(7);
  std::uniform_real_distribution<double> u(-1e-5, 1e-5);
  Eigen::MatrixXd d = c;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) d(i, j) += u(g);
  // The largest element of the orbitals' representation between orbitals
  // of different labels.
  auto leak = [&](const Eigen::MatrixXd& X) {
    const std::vector<real8> r = orbrep(o, n, X.data(), s.data());
    double mx = 0.0;
    for (int k = 0; k < o.T.NCls; ++k)
      for (int q = 0; q < n; ++q)
        for (int p = 0; p < n; ++p)
          if (lab[p] != lab[q]) mx = std::max(mx, std::abs(r[(std::size_t(k) * n + q) * n + p]));
    return mx;
  };
  EXPECT_GT(leak(d), 1e-7);
  absymo(o, n, d.data(), e.data(), s.data());
  EXPECT_LT(leak(d), 1e-12);
  EXPECT_EQ(symasg(o, n, d.data(), e.data(), s.data()), lab);
  const Eigen::MatrixXd sm = intfix::unpack(s, n);
  EXPECT_LT((d.transpose() * sm * d - Eigen::MatrixXd::Identity(n, n)).cwiseAbs().maxCoeff(), 1e-12);
  // The degenerate pairs may turn within themselves; the projectors on the
  // orbitals' sets do not move by more than the noise.
  for (int p = 0; p < n;) {
    int q = p + 1;
    while (q < n && std::abs(e[q] - e[p]) < 1e-9) ++q;
    const Eigen::MatrixXd a = c.middleCols(p, q - p), b = d.middleCols(p, q - p);
    EXPECT_LT((a * a.transpose() - b * b.transpose()).cwiseAbs().maxCoeff(), 1e-3) << p;
    p = q;
  }
}

// The records: the report's words where it reads them, and the table and
// operations back as written; none after nosym.
TEST_F(OrbSymTest, Records) {
  setup(OsCases[2]);
  OrbSym o;
  ASSERT_TRUE(defsym(o) && rdmap(o));
  wrrepc(o);
  EXPECT_EQ(itqry(IRwRepC), RepComW);
  EXPECT_EQ(itqry(IRwMaps), 1);
  std::vector<double> w(RepComW);
  xread(IRwRepC, w.data(), RepComW);
  int4 h[2];
  std::memcpy(h, w.data(), 8);
  EXPECT_EQ(h[0], 6);  // D3h: six classes
  EXPECT_EQ(h[1], 6);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(w.data()) + 8 + 8 * 2, 8), "E'      ");
  // E' in class 2 (C3): real word 10 k + 7 + i with k = 3, i = 2.
  EXPECT_DOUBLE_EQ(w[10 * 3 + 7 + 2 - 1], -1.0);
  OrbSym r;
  ASSERT_TRUE(rdrepc(r));
  EXPECT_EQ(r.T.Label, o.T.Label);
  EXPECT_EQ(r.T.Chi, o.T.Chi);
  EXPECT_EQ(r.T.Size, o.T.Size);
  EXPECT_EQ(r.T.Group, "D3H");
  EXPECT_EQ(r.Rot, o.Rot);
  EXPECT_EQ(r.Cls, o.Cls);
  ASSERT_TRUE(rdmap(r));
  EXPECT_EQ(symasg(r, n, c.data(), e.data(), s.data()), symasg(o, n, c.data(), e.data(), s.data()));
  RepComRec rc{};
  std::memcpy(&rc, w.data(), sizeof rc);
  EXPECT_EQ(replab(rc, 3), "E'");
  EXPECT_EQ(replab(rc, 0), "?");
  EXPECT_EQ(replab(rc, 7), "?");
  // The labels as a print of the orbital energies reads them: 564 absent
  // (a closed shell) gives 563's for both spins, an orbital of no
  // representation "?".
  std::vector<int4> l = symasg(o, n, c.data(), e.data(), s.data());
  l[0] = 0;
  wrolab(IRwSymA, n, n, l);
  std::vector<std::string> want;
  for (int4 k : l) want.push_back(replab(o.T, k));
  EXPECT_EQ(want[0], "?");
  EXPECT_EQ(rdolab(n, false), want);
  EXPECT_EQ(rdolab(n, true), want);
  nosym();
  EXPECT_TRUE(rdolab(n, false).empty());
  EXPECT_EQ(itqry(IRwRepC), 0);
  EXPECT_EQ(itqry(IRwMaps), 0);
  EXPECT_FALSE(rdrepc(r));
}

// No labels with NoSymm (switch 26), for a C1 molecule, or for a basis
// that breaks the symmetry of its atoms.
TEST_F(OrbSymTest, NoSymmetryToLabel) {
  setup(OsCases[0]);
  OrbSym o;
  ilsw(1, 26, 1);
  EXPECT_FALSE(defsym(o));
  ilsw(1, 26, 0);
  ASSERT_TRUE(defsym(o));
  // One hydrogen's s exponent changed: the basis has no C2v symmetry.
  for (int sh = 1; sh <= B.NShell; ++sh)
    if (B.JAn(sh) == 3) {
      B.EXX(B.ShellA(sh)) *= 1.01;
      break;
    }
  EXPECT_FALSE(rdmap(o));
  setup({"CHFClBr",
         {{6, {0, 0, 0}}, {1, {0, 0, 2.06}}, {9, {1.9, 0, -0.7}}, {17, {-1, 2.3, -1}}, {35, {-1.1, -2.5, -1.1}}},
         "STO-3G",
         1,
         "C1"});
  EXPECT_FALSE(defsym(o));
}

// The irreps for the MCSCF set-up (record 606, /Sym1/ word 1): written for
// the groups whose irreps multiply as util/symm/irrmul.h numbers them
// (D2h and its subgroups, in the order of their tables), removed for the
// others and when an orbital has no irrep.
TEST(OrbSymSetUp, IrrepsForTheSetUpOfD2hAndItsSubgroups) {
  TestRwf rwf;
  Sym1Rec s1{};
  s1(1) = 1, s1(2) = 1, s1(3) = 10, s1(11) = 10;
  putint(IRwSy1, s1.data(), 50);
  std::vector<int4> mt(100, 0);
  getmt(mt.data());
  const auto read606 = [](int M) {
    std::vector<int4> v(2 * static_cast<std::size_t>(intowp(M)), 0);
    if (itqry(IRwOSy) != intowp(M)) return std::vector<int4>{};
    xread(IRwOSy, v.data(), intowp(M));
    v.resize(M);
    return v;
  };
  for (const char* g : {"C1", "CS", "CI", "C2", "C2V", "C2H", "D2", "D2H"}) {
    SCOPED_TRACE(g);
    ChrTab t;
    std::vector<real8> ops;
    std::vector<int> cls;
    ASSERT_TRUE(chtab(g, 0, t, ops, cls));
    // The product of irreps i and j by their characters is getmt's.
    for (int i = 0; i < t.NIrr; ++i)
      for (int j = 0; j < t.NIrr; ++j) {
        int k = 0;
        for (int c = 0; c < t.NIrr; ++c) {
          bool same = true;
          for (int x = 0; x < t.NCls; ++x) same = same && std::abs(t.chi(i, x) * t.chi(j, x) - t.chi(c, x)) < 1e-8;
          if (same) k = c + 1;
        }
        EXPECT_EQ(k, mt[i + 8 * j]) << i << " " << j;
      }
    std::vector<int4> lab(10);
    for (int k = 0; k < 10; ++k) lab[k] = 1 + (3 * k) % t.NIrr;
    EXPECT_TRUE(wrosy(t, 10, lab));
    EXPECT_EQ(read606(10), lab);
    xread(IRwSy1, s1.data(), intowp(50));
    EXPECT_EQ(s1(1), t.NIrr);
    EXPECT_EQ(s1(3), 10);
    EXPECT_EQ(s1(11), 10);
  }
  for (const char* g : {"C3V", "D3H", "TD", "C4V", "C3", "S4", "OH"}) {
    SCOPED_TRACE(g);
    ChrTab t;
    std::vector<real8> ops;
    std::vector<int> cls;
    ASSERT_TRUE(chtab(g, 0, t, ops, cls));
    ASSERT_GT(itqry(IRwOSy), 0);
    EXPECT_FALSE(wrosy(t, 10, std::vector<int4>(10, 1)));
    EXPECT_EQ(itqry(IRwOSy), 0);
    ASSERT_TRUE(wrosy(ChrTab{}, 10, std::vector<int4>(10, 1)));
  }
  // An orbital of no irrep.
  ChrTab t;
  std::vector<real8> ops;
  std::vector<int> cls;
  ASSERT_TRUE(chtab("C2V", 0, t, ops, cls));
  std::vector<int4> lab(10, 2);
  lab[7] = 0;
  EXPECT_FALSE(wrosy(t, 10, lab));
  EXPECT_EQ(itqry(IRwOSy), 0);
}

}  // namespace
}  // namespace mrv
