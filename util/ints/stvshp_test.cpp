#include "util/ints/stvshp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "morvane/basis.h"
#include "testing/intfix.h"
#include "util/basis/basisset.h"
#include "util/ints/cvbas.h"
#include "util/ints/intst.h"
#include "util/ints/lbint.h"

namespace mrv {
namespace {

using namespace intfix;

// A molecule in general position (no symmetry, bohr): N, C, O, H at
// distances from 2 to 2.6 bohr in no plane, 6-31G** with an f shell of one
// primitive added on each heavy atom and on a hydrogen, a tight one on N
// and a diffuse one on O, so that s, p, d and f shells meet in every
// pairing.
int general(int Pure) {
  atoms({{7, {0.11, -0.23, 0.07}}, {6, {2.31, 0.42, -0.51}}, {8, {-0.92, 1.87, 0.63}}, {1, {2.77, 2.18, 0.49}}});
  int pd = Pure ? 0 : 1, pf = pd, n = 0;
  basisset("6-31G**", pd, pf, pd, pf, n);
  addshl(1, 3, 1.9, pd, pf);
  addshl(2, 3, 0.8, pd, pf);
  addshl(3, 3, 0.35, pd, pf);
  addshl(4, 3, 1.1, pd, pf);
  addshl(4, 2, 0.7, pd, pf);
  return nbasb(pd, pf);
}

// All pairs of shells of /B/ scattered into packed S, T and V.
void rysall(int pd, int pf, int NCen, const double* Q, const double* XYZ, std::vector<double>& S,
            std::vector<double>& T, std::vector<double>& V) {
  const long n = nbasb(pd, pf), ntt = n * (n + 1) / 2;
  S.assign(ntt, 0.0), T.assign(ntt, 0.0), V.assign(ntt, 0.0);
  double s[ShpMax * ShpMax], t[ShpMax * ShpMax], v[ShpMax * ShpMax];
  for (int i = 1; i <= B.NShell; ++i)
    for (int j = 1; j <= i; ++j) {
      stvshp(i, j, pd, pf, NCen, Q, XYZ, s, t, v);
      scatr(i, j, pd, pf, s, S.data());
      scatr(i, j, pd, pf, t, T.data());
      scatr(i, j, pd, pf, v, V.data());
    }
}

// The attraction by libint2 (packed, positive sign), the reference of the
// suite's own kernel.
std::vector<double> libv(int pd, int pf, int NCen, const double* Q, const double* XYZ) {
  const CvBas& cb = cvbas(pd, pf);
  std::vector<double> V(static_cast<size_t>(cb.N) * (cb.N + 1) / 2, 0.0);
  if (NCen == 0) return V;
  LbEng e(cb, LbOp::Pot);
  e.charges(NCen, Q, XYZ);
  double u[CvMax * CvMax];
  for (int s1 = 0; s1 < cb.NSh; ++s1)
    for (int s2 = 0; s2 <= s1; ++s2) {
      const double* buf = e.one(s1, s2);
      if (buf == nullptr) continue;
      cvout(cb, s1, s2, buf, cb.NC[s2], 1, u);
      for (int i = 0; i < cb.NF[s1]; ++i)
        for (int j = 0; j < cb.NF[s2]; ++j) {
          const long gi = cb.Off[s1] + i, gj = cb.Off[s2] + j;
          if (gj <= gi) V[gi * (gi + 1) / 2 + gj] = -u[i * cb.NF[s2] + j];
        }
    }
  return V;
}

double maxdiff(const std::vector<double>& A, const std::vector<double>& B) {
  double d = 0.0;
  for (size_t k = 0; k < A.size(); ++k) d = std::max(d, std::fabs(A[k] - B[k]));
  return d;
}

// The Gauss-Hermite set-up gives the integral layer's S and T, and the
// attraction kernel libint2's V, element by element,
// over Cartesian and pure d and f, for the nuclei, for the nuclei with
// point charges, and for point charges alone.
TEST_F(IntFix, RysPairsEqualTheIntegralLayer) {
  for (int pure : {0, 1}) {
    const int n = general(pure), pd = pure ? 0 : 1, pf = pd;
    std::vector<double> q, xyz;
    for (int a = 0; a < Mol.NAtoms; ++a) {
      q.push_back(Mol.AtmChg[a]);
      for (int k = 0; k < 3; ++k) xyz.push_back(Mol.C[a][k]);
    }
    const std::vector<double> cq{0.5, -1.25, 0.3}, cxyz{1.0, 2.0, -3.0, -2.5, 0.5, 4.0, 0.6, 0.9, 0.2};
    struct Case {
      const char* name;
      std::vector<double> q, xyz;
    };
    std::vector<double> qa = q, xa = xyz;
    qa.insert(qa.end(), cq.begin(), cq.end());
    xa.insert(xa.end(), cxyz.begin(), cxyz.end());
    for (const Case& c : {Case{"nuclei", q, xyz}, Case{"nuclei and charges", qa, xa}, Case{"charges alone", cq, cxyz},
                          Case{"no centre", {}, {}}}) {
      SCOPED_TRACE(std::string(c.name) + (pure ? " pure" : " Cartesian"));
      const long ntt = static_cast<long>(n) * (n + 1) / 2;
      std::vector<double> s(ntt), t(ntt), v(ntt), S, T, V;
      const int nc = static_cast<int>(c.q.size());
      intst(pd, pf, s.data(), t.data());
      intv(pd, pf, nc, c.q.data(), c.xyz.data(), v.data());
      rysall(pd, pf, nc, c.q.data(), c.xyz.data(), S, T, V);
      ASSERT_EQ(B.MaxTyp, 3);
      EXPECT_LT(maxdiff(S, s), 1e-12);
      EXPECT_LT(maxdiff(T, t), 1e-12);
      EXPECT_LT(maxdiff(V, v), 1e-12);
      EXPECT_LT(maxdiff(V, libv(pd, pf, nc, c.q.data(), c.xyz.data())), 1e-12);
      if (nc == 0) {
        EXPECT_EQ(*std::max_element(V.begin(), V.end()), 0.0);
      }
    }
  }
}

// A single normalised s primitive: S = 1, T = 3a/2 and, at its own centre,
// V = Q 2 sqrt(2a/pi); far apart (exponent argument 600 or more) the pair
// is exactly zero.
TEST_F(IntFix, RysPairsOfSPrimitives) {
  const double a = 0.7, pi = std::acos(-1.0);
  atoms({{1, {0, 0, 0}}, {1, {0, 0, 0}}});
  B.NShell = 0;
  addshl(1, 0, a);
  double s, t, v, q = 2.0, xyz[3] = {0, 0, 0};
  stvshp(1, 1, 1, 1, 1, &q, xyz, &s, &t, &v);
  EXPECT_NEAR(s, 1.0, 1e-15);
  EXPECT_NEAR(t, 1.5 * a, 1e-14);
  EXPECT_NEAR(v, 2.0 * 2.0 * std::sqrt(2.0 * a / pi), 1e-14);
  // (ab/p) R^2 = 0.35 R^2: 600 at R^2 = 1714.29, just below it not zero.
  for (double r2 : {1714.0, 600.0 / 0.35, 1800.0}) {
    atoms({{1, {0, 0, 0}}, {1, {0, 0, std::sqrt(r2)}}});
    B.NShell = 0;
    addshl(1, 0, a);
    addshl(2, 0, a);
    stvshp(2, 1, 1, 1, 1, &q, xyz, &s, &t, &v);
    if (0.35 * r2 >= ShpExpCut) {
      EXPECT_EQ(s, 0.0) << r2;
      EXPECT_EQ(v, 0.0) << r2;
    } else {
      EXPECT_GT(s, 0.0) << r2;
    }
  }
}

// Many charges, most of them far from most primitive pairs, which take
// them as point multipoles: the attraction of the general molecule (s to f,
// pure and Cartesian) to its nuclei and to 150 charges scattered 3 to 25
// bohr away, and that of a cluster of 125 hydrogen atoms (STO-3G, 1.5
// angstrom apart on a cube), agree with libint2's; with the cutoff of link
// 302 (1.0D-13), which also leaves out primitive pairs and brings the
// exact reach of each pair in, no element moves by a hundredth of it.
TEST_F(IntFix, AttractionOfFarChargesAgreesWithLibint) {
  struct Case {
    const char* name;
    int pure;
    bool cluster;
  };
  for (const Case& c : {Case{"general, Cartesian", 0, false}, Case{"general, pure", 1, false},
                        Case{"hydrogen cluster", 0, true}}) {
    SCOPED_TRACE(c.name);
    const int pd = c.pure ? 0 : 1, pf = pd;
    std::vector<double> q, xyz;
    if (c.cluster) {
      std::memset(&Mol, 0, sizeof Mol);
      for (int a = 0; a < 125; ++a) {
        Mol.IAn[a] = 1, Mol.AtmChg[a] = 1.0;
        Mol.C[a][0] = 2.8345892 * (a / 25), Mol.C[a][1] = 2.8345892 * (a / 5 % 5), Mol.C[a][2] = 2.8345892 * (a % 5);
      }
      Mol.NAtoms = 125;
      int n = 0, p1 = pd, p2 = pf;
      basisset("STO-3G", p1, p2, p1, p2, n);
    } else {
      general(c.pure);
    }
    for (int a = 0; a < Mol.NAtoms; ++a) {
      q.push_back(Mol.AtmChg[a]);
      for (int k = 0; k < 3; ++k) xyz.push_back(Mol.C[a][k]);
    }
    if (!c.cluster) {
      // Charges of both signs on a spiral leaving the molecule.
      for (int k = 0; k < 150; ++k) {
        const double r = 3.0 + 22.0 * k / 149.0, th = 0.7 * k, ph = 0.31 * k;
        q.push_back(k % 3 == 0 ? -0.8 : 0.45);
        xyz.push_back(r * std::sin(th) * std::cos(ph));
        xyz.push_back(r * std::sin(th) * std::sin(ph));
        xyz.push_back(r * std::cos(th));
      }
    }
    const int nc = static_cast<int>(q.size());
    const long n = nbasb(pd, pf), ntt = n * (n + 1) / 2;
    std::vector<double> all(ntt), cut(ntt);
    intv(pd, pf, nc, q.data(), xyz.data(), all.data(), 0.0);
    intv(pd, pf, nc, q.data(), xyz.data(), cut.data(), 1e-13);
    const std::vector<double> ref = libv(pd, pf, nc, q.data(), xyz.data());
    double big = 0.0;
    for (double v : ref) big = std::max(big, std::abs(v));
    EXPECT_LT(maxdiff(all, ref), 1e-14 * big);
    EXPECT_LT(maxdiff(cut, all), 1e-15);
  }
}

}  // namespace
}  // namespace mrv
