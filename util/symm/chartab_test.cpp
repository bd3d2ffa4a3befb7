#include "util/symm/chartab.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <set>

namespace mrv {
namespace {

using V3 = Eigen::Vector3d;
using M3 = Eigen::Matrix3d;

// Every group the suite labels in full, with its labels in table order.
struct Named {
  const char* group;
  std::vector<std::string> labels;
};
const std::vector<Named> Groups = {
    {"C1", {"A"}},
    {"CS", {"A'", "A\""}},
    {"CI", {"AG", "AU"}},
    {"C2", {"A", "B"}},
    {"C3", {"A", "E"}},
    {"C4", {"A", "B", "E"}},
    {"C5", {"A", "E1", "E2"}},
    {"C6", {"A", "B", "E1", "E2"}},
    {"C2V", {"A1", "A2", "B1", "B2"}},
    {"C3V", {"A1", "A2", "E"}},
    {"C4V", {"A1", "A2", "B1", "B2", "E"}},
    {"C5V", {"A1", "A2", "E1", "E2"}},
    {"C6V", {"A1", "A2", "B1", "B2", "E1", "E2"}},
    {"C2H", {"AG", "BG", "AU", "BU"}},
    {"C3H", {"A'", "E'", "A\"", "E\""}},
    {"C4H", {"AG", "BG", "EG", "AU", "BU", "EU"}},
    {"C5H", {"A'", "E1'", "E2'", "A\"", "E1\"", "E2\""}},
    {"C6H", {"AG", "BG", "E1G", "E2G", "AU", "BU", "E1U", "E2U"}},
    {"D2", {"A", "B1", "B2", "B3"}},
    {"D3", {"A1", "A2", "E"}},
    {"D4", {"A1", "A2", "B1", "B2", "E"}},
    {"D5", {"A1", "A2", "E1", "E2"}},
    {"D6", {"A1", "A2", "B1", "B2", "E1", "E2"}},
    {"D2H", {"AG", "B1G", "B2G", "B3G", "AU", "B1U", "B2U", "B3U"}},
    {"D3H", {"A1'", "A2'", "E'", "A1\"", "A2\"", "E\""}},
    {"D4H", {"A1G", "A2G", "B1G", "B2G", "EG", "A1U", "A2U", "B1U", "B2U", "EU"}},
    {"D5H", {"A1'", "A2'", "E1'", "E2'", "A1\"", "A2\"", "E1\"", "E2\""}},
    {"D2D", {"A1", "A2", "B1", "B2", "E"}},
    {"D3D", {"A1G", "A2G", "EG", "A1U", "A2U", "EU"}},
    {"D4D", {"A1", "A2", "B1", "B2", "E1", "E2", "E3"}},
    {"D5D", {"A1G", "A2G", "E1G", "E2G", "A1U", "A2U", "E1U", "E2U"}},
    {"D6D", {"A1", "A2", "B1", "B2", "E1", "E2", "E3", "E4", "E5"}},
    {"S4", {"A", "B", "E"}},
    {"S6", {"AG", "EG", "AU", "EU"}},
    {"S8", {"A", "B", "E1", "E2", "E3"}},
    {"T", {"A", "E", "T"}},
    {"TH", {"AG", "EG", "TG", "AU", "EU", "TU"}},
    {"TD", {"A1", "A2", "E", "T1", "T2"}},
    {"O", {"A1", "A2", "E", "T1", "T2"}},
    {"OH", {"A1G", "A2G", "EG", "T1G", "T2G", "A1U", "A2U", "EU", "T1U", "T2U"}},
    {"I", {"A", "T1", "T2", "G", "H"}},
    {"IH", {"AG", "T1G", "T2G", "GG", "HG", "AU", "T1U", "T2U", "GU", "HU"}},
};

// The great orthogonality of the characters, over the classes and over the
// representations, the identity's column (the dimensions), and the class
// sizes against the group's operations.
TEST(Chartab, EveryTableIsAGroupsCharacterTable) {
  for (const Named& g : Groups) {
    SCOPED_TRACE(g.group);
    for (int var = 0; var < (g.group[0] == 'I' ? 2 : 1); ++var) {
      ChrTab t;
      std::vector<real8> ops;
      std::vector<int> cls;
      ASSERT_TRUE(chtab(g.group, var, t, ops, cls));
      EXPECT_EQ(t.Label, g.labels);
      ASSERT_EQ(t.NIrr, static_cast<int>(g.labels.size()));
      EXPECT_LE(t.NCls, ChtMxCls);
      EXPECT_EQ(static_cast<int>(ops.size()), 9 * t.Order);
      int sum = 0;
      for (int c = 0; c < t.NCls; ++c) sum += t.Size[c];
      EXPECT_EQ(sum, t.Order);
      EXPECT_EQ(t.Size[0], 1);
      real8 dims = 0.0;
      for (int i = 0; i < t.NIrr; ++i) {
        EXPECT_EQ(t.chi(i, 0), t.Dim[i]);
        EXPECT_EQ(t.chi(0, std::min(i, t.NCls - 1)), 1.0);
        dims += real8(t.Dim[i]) * t.Dim[i] / t.Norm[i];
        for (int j = 0; j < t.NIrr; ++j) {
          real8 s = 0.0;
          for (int c = 0; c < t.NCls; ++c) s += t.Size[c] * t.chi(i, c) * t.chi(j, c);
          EXPECT_NEAR(s, i == j ? t.Order * t.Norm[i] : 0.0, 1e-9) << t.Label[i] << " " << t.Label[j];
        }
      }
      EXPECT_NEAR(dims, t.Order, 1e-9);
      // The identity is in class 0, alone.
      EXPECT_EQ(cls[0], 0);
    }
  }
  ChrTab t;
  std::vector<real8> ops;
  std::vector<int> cls;
  for (const char* g : {"D6H", "D8H", "D9H", "XY", "C1V"}) EXPECT_FALSE(chtab(g, 0, t, ops, cls)) << g;
}

// Spot checks of characters that orthogonality alone does not fix: which
// of two classes of the same kind a representation is symmetric under.
TEST(Chartab, TheConventionsOfTheAxes) {
  struct Chk {
    const char* group;
    const char* label;
    std::vector<real8> chi;
  };
  // C2v: B1 symmetric under the xz plane (classes E, C2, sigma(xz),
  // sigma(yz)); D2: B1 under C2(z), B3 under C2(x); D4h: B1g symmetric
  // under the C2' axes along x and y; Td: T2 symmetric under the mirrors;
  // Ih: T1 of character phi under C5.
  const real8 f = (1 + std::sqrt(5.0)) / 2;
  for (const Chk& c : {Chk{"C2V", "B1", {1, -1, 1, -1}}, Chk{"D2", "B3", {1, -1, -1, 1}},
                       Chk{"D4H", "B1G", {1, -1, 1, 1, -1, 1, -1, 1, 1, -1}}, Chk{"TD", "T2", {3, 0, -1, -1, 1}},
                       Chk{"IH", "T1U", {3, f, 1 - f, 0, -1, -3, -f, f - 1, 0, 1}}}) {
    SCOPED_TRACE(c.group);
    ChrTab t;
    std::vector<real8> ops;
    std::vector<int> cls;
    ASSERT_TRUE(chtab(c.group, 0, t, ops, cls));
    const int k = static_cast<int>(std::find(t.Label.begin(), t.Label.end(), c.label) - t.Label.begin());
    ASSERT_LT(k, t.NIrr);
    for (int m = 0; m < t.NCls; ++m) EXPECT_NEAR(t.chi(k, m), c.chi[m], 1e-12) << m;
  }
  // The class of C2(x) in D2h and of the yz mirror in C2v.
  ChrTab t;
  std::vector<real8> ops;
  std::vector<int> cls;
  ASSERT_TRUE(chtab("C2V", 0, t, ops, cls));
  for (int j = 0; j < t.Order; ++j)
    if (ops[9 * j] == -1.0 && ops[9 * j + 4] == 1.0) EXPECT_EQ(cls[j], 3);
}

// A molecule of every group: two orbits of general points under the
// group's operations (a carbon and a nitrogen orbit, and an oxygen one for two operations), turned and moved
// anywhere.  symm finds the group, and symtab labels it with the group's own
// table, every operation in a class; D6h and D9h (12 classes) fall back to
// their operations on the standard axes (D9h's C2v with its two-fold axis
// along x, renamed z).
TEST(Chartab, MoleculesOfEveryGroupAreLabelledInTheirOwnTable) {
  const M3 turn = Eigen::AngleAxisd(0.7, V3(0.3, -0.5, 0.8).normalized()).toRotationMatrix();
  const V3 shift(0.4, -1.1, 2.3);
  auto build = [&](const std::vector<real8>& Ops, std::vector<int4>& IAn, std::vector<real8>& C) {
    IAn.clear();
    C.clear();
    // Three orbits for the groups of two operations (two would lie in a
    // plane of their own).
    const V3 p[3] = {V3(1.1, 0.37, 0.52), V3(-0.43, 1.29, -0.71), V3(0.61, -0.83, 1.37)};
    for (int o = 0; o < (Ops.size() == 18 ? 3 : 2); ++o) {
      std::vector<V3> seen;
      for (std::size_t j = 0; j < Ops.size() / 9; ++j) {
        M3 r;
        for (int m = 0; m < 9; ++m) r(m % 3, m / 3) = Ops[9 * j + m];
        const V3 q = r * p[o];
        bool dup = false;
        for (const V3& s : seen) dup = dup || (s - q).norm() < 1e-6;
        if (dup) continue;
        seen.push_back(q);
        const V3 x = turn * q * 1.8 + shift;
        IAn.push_back(6 + o);
        C.insert(C.end(), {x(0), x(1), x(2)});
      }
    }
  };
  auto check = [&](const std::string& G, const std::vector<real8>& Ops, const std::string& Want, int NLab) {
    std::vector<int4> ian;
    std::vector<real8> c;
    build(Ops, ian, c);
    const int n = static_cast<int>(ian.size());
    std::vector<real8> z(ian.begin(), ian.end());
    SymRes s;
    symm(n, 0, 1, ian.data(), z.data(), c.data(), 0.0, s);
    ASSERT_EQ(s.PGrp, G);
    ChrTab t;
    std::vector<int> cls;
    symtab(s, t, cls);
    EXPECT_EQ(t.Group, Want);
    int in = 0;
    for (int k : cls) in += k >= 0;
    EXPECT_EQ(in, NLab);
    EXPECT_EQ(t.Order, NLab);
  };
  for (const Named& g : Groups) {
    for (int var = 0; var < (g.group[0] == 'I' ? 2 : 1); ++var) {
      SCOPED_TRACE(std::string(g.group) + " variant " + std::to_string(var));
      ChrTab t;
      std::vector<real8> ops;
      std::vector<int> cls;
      ASSERT_TRUE(chtab(g.group, var, t, ops, cls));
      if (t.Order == 1) continue;  // one atom of each element: a molecule of higher symmetry
      check(g.group, ops, g.group, t.Order);
    }
  }
  // The groups beyond the tables, their operations made from generators.
  auto group = [](std::vector<M3> Gen) {
    std::vector<M3> g{M3::Identity()};
    for (std::size_t i = 0; i < g.size(); ++i)
      for (const M3& a : Gen) {
        const M3 p = a * g[i];
        bool seen = false;
        for (const M3& q : g) seen = seen || (p - q).cwiseAbs().maxCoeff() < 1e-8;
        if (!seen) g.push_back(p);
      }
    std::vector<real8> o;
    for (const M3& m : g)
      for (int k = 0; k < 9; ++k) o.push_back(m(k % 3, k / 3));
    return o;
  };
  const double pi = 4 * std::atan(1.0);
  const M3 c6 = Eigen::AngleAxisd(pi / 3, V3::UnitZ()).toRotationMatrix(),
           c9 = Eigen::AngleAxisd(2 * pi / 9, V3::UnitZ()).toRotationMatrix(),
           c2x = Eigen::AngleAxisd(pi, V3::UnitX()).toRotationMatrix();
  const M3 sh = M3::Identity() - 2 * V3::UnitZ() * V3::UnitZ().transpose();
  SCOPED_TRACE("beyond the tables");
  check("D6H", group({c6, c2x, -M3::Identity()}), "D2H", 8);
  check("D9H", group({c9, c2x, sh}), "C2V", 4);
}

// The multiplicities of the representations in a set's characters.
TEST(Chartab, Reduction) {
  ChrTab t;
  std::vector<real8> ops;
  std::vector<int> cls;
  ASSERT_TRUE(chtab("C3V", 0, t, ops, cls));
  // A1 + 2E: characters 5, -1, 1.
  const real8 chi[3] = {5, -1, 1};
  const std::vector<real8> n = chtred(t, chi);
  EXPECT_NEAR(n[0], 1.0, 1e-12);
  EXPECT_NEAR(n[1], 0.0, 1e-12);
  EXPECT_NEAR(n[2], 2.0, 1e-12);
  // The two complex representations of C3 together count as one E.
  ASSERT_TRUE(chtab("C3", 0, t, ops, cls));
  const real8 e[2] = {2, -1};
  EXPECT_NEAR(chtred(t, e)[1], 1.0, 1e-12);
  EXPECT_NEAR(chtred(t, e)[0], 0.0, 1e-12);
}

}  // namespace
}  // namespace mrv
