#include "util/ints/stvshp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "morvane/basis.h"
#include "testing/intfix.h"
#include "util/basis/basisset.h"
#include "util/ints/intst.h"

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

double maxdiff(const std::vector<double>& A, const std::vector<double>& B) {
  double d = 0.0;
  for (size_t k = 0; k < A.size(); ++k) d = std::max(d, std::fabs(A[k] - B[k]));
  return d;
}

// The Rys set-up gives the integral layer's S, T and V element by element,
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

}  // namespace
}  // namespace mrv
