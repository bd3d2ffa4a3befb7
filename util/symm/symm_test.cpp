#include "util/symm/symm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "util/molecule/elements.h"

namespace mrv {
namespace {

const double Bohr = 0.529177210903;  // angstrom per bohr
const double Pi = 4.0 * std::atan(1.0);

struct Atom {
  std::string el;
  double x, y, z;  // angstrom
};
using Mol = std::vector<Atom>;

Mol ring(const std::string& El, double R, double Z, int N, double Phase = 0.0) {
  Mol m;
  for (int k = 0; k < N; ++k)
    m.push_back({El, R * std::cos(2 * Pi * k / N + Phase), R * std::sin(2 * Pi * k / N + Phase), Z});
  return m;
}
Mol operator+(Mol a, const Mol& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Truncated icosahedron: the even permutations of (0, +-1, +-3f),
// (+-1, +-(2+f), +-2f), (+-f, +-2, +-f^3), f the golden ratio; edge 1.4 A.
Mol c60() {
  const double f = (1 + std::sqrt(5.0)) / 2;
  const double base[3][3] = {{0, 1, 3 * f}, {1, 2 + f, 2 * f}, {f, 2, f * f * f}};
  std::set<std::tuple<long, long, long>> seen;
  Mol m;
  for (auto& b : base)
    for (int s = 0; s < 8; ++s) {
      double v[3];
      for (int c = 0; c < 3; ++c) v[c] = (s >> c & 1 ? -1 : 1) * b[c];
      for (int k = 0; k < 3; ++k) {
        double w[3] = {v[k % 3], v[(k + 1) % 3], v[(k + 2) % 3]};
        auto key = std::make_tuple(std::lround(w[0] * 1e6), std::lround(w[1] * 1e6), std::lround(w[2] * 1e6));
        if (seen.insert(key).second) m.push_back({"C", 0.7 * w[0], 0.7 * w[1], 0.7 * w[2]});
      }
    }
  return m;
}

Mol chex() {
  Mol m;
  const double r = 1.45, h = 0.25;
  for (int k = 0; k < 6; ++k)
    m.push_back({"C", r * std::cos(Pi * k / 3), r * std::sin(Pi * k / 3), (k % 2 ? -1 : 1) * h});
  for (int k = 0; k < 6; ++k) {
    const double c = std::cos(Pi * k / 3), s = std::sin(Pi * k / 3), sg = k % 2 ? -1 : 1;
    m.push_back({"H", r * c, r * s, sg * (h + 1.09)});
    m.push_back({"H", (r + 1.03) * c, (r + 1.03) * s, -sg * (0.36 - h)});
  }
  return m;
}

Mol s4mol() {
  Mol m{{"C", 0, 0, 0}};
  for (auto [el, x, y, z] : {Atom{"H", 1.0, 0.3, 0.5}, Atom{"F", 1.2, -0.7, 0.9}})
    for (int k = 0; k < 4; ++k) {
      m.push_back({el, x, y, z});
      std::tie(x, y, z) = std::make_tuple(-y, x, -z);
    }
  return m;
}

Mol thmol() {
  Mol m{{"Co", 0, 0, 0}};
  for (int s1 : {1, -1})
    for (int s2 : {1, -1}) {
      const double v[3] = {0.0, s1 * 1.0, s2 * 2.2};
      for (int k = 0; k < 3; ++k) m.push_back({"H", v[k % 3], v[(k + 1) % 3], v[(k + 2) % 3]});
    }
  return m;
}

Mol cimol() {
  Mol m;
  for (const Atom& a : {Atom{"C", 0.7, 0.1, 0.1}, Atom{"F", 1.5, 0.8, 0.3}, Atom{"Cl", 1.0, -1.2, 0.9}})
    for (int s : {1, -1}) m.push_back({a.el, s * a.x, s * a.y, s * a.z});
  return m;
}

// The molecules, their point groups and the textbook count of totally
// symmetric vibrations.  The groups are the full point groups that Psi4
// 1.3.2 reports (get_full_point_group) for these geometries, except where
// noted: for BF3, benzene, eclipsed ferrocene and the Th cage Psi4 1.3.2
// reports C2v, D2h, "D1" and Ih (its highest-axis search fails there; its
// Abelian subgroups c2v, d2h, c2v and d2h agree with the groups below), and
// SF6 is Oh in Psi4 with no_reorient (Ih after its reorientation).
struct Case {
  const char* name;
  Mol mol;
  const char* pg;
  int ndof;
};

std::vector<Case> cases() {
  const double a = 0.629;
  return {
      {"H2O", {{"O", 0, 0, 0.1173}, {"H", 0, 0.7572, -0.4692}, {"H", 0, -0.7572, -0.4692}}, "C2V", 2},
      {"NH3", Mol{{"N", 0, 0, 0.1}} + ring("H", 0.94, -0.27, 3), "C3V", 2},
      {"CH4", {{"C", 0, 0, 0}, {"H", a, a, a}, {"H", a, -a, -a}, {"H", -a, a, -a}, {"H", -a, -a, a}}, "TD", 1},
      {"SF6",
       {{"S", 0, 0, 0},
        {"F", 1.56, 0, 0},
        {"F", -1.56, 0, 0},
        {"F", 0, 1.56, 0},
        {"F", 0, -1.56, 0},
        {"F", 0, 0, 1.56},
        {"F", 0, 0, -1.56}},
       "OH",
       1},
      {"C6H6", ring("C", 1.39, 0, 6) + ring("H", 2.47, 0, 6), "D6H", 2},
      {"CO2", {{"C", 0, 0, 0}, {"O", 0, 0, 1.16}, {"O", 0, 0, -1.16}}, "D*H", 1},
      {"HCN", {{"H", 0, 0, -1.064}, {"C", 0, 0, 0}, {"N", 0, 0, 1.156}}, "C*V", 2},
      {"C2H4",
       {{"C", 0, 0, 0.6695},
        {"C", 0, 0, -0.6695},
        {"H", 0, 0.9289, 1.2321},
        {"H", 0, 0.9289, -1.2321},
        {"H", 0, -0.9289, 1.2321},
        {"H", 0, -0.9289, -1.2321}},
       "D2H",
       3},
      {"H2O2",
       {{"O", 0, 0.7375, -0.05}, {"O", 0, -0.7375, -0.05}, {"H", 0.8, 0.9, 0.45}, {"H", -0.8, -0.9, 0.45}},
       "C2",
       4},
      {"CHFClBr",
       {{"C", 0, 0, 0}, {"H", 0, 0, 1.09}, {"F", 1.0, 0, -0.36}, {"Cl", -0.5, 1.2, -0.5}, {"Br", -0.6, -1.3, -0.6}},
       "C1",
       9},
      {"allene",
       {{"C", 0, 0, 0},
        {"C", 0, 0, 1.31},
        {"C", 0, 0, -1.31},
        {"H", 0.93, 0, 1.87},
        {"H", -0.93, 0, 1.87},
        {"H", 0, 0.93, -1.87},
        {"H", 0, -0.93, -1.87}},
       "D2D",
       3},
      {"ferrocene (eclipsed)",
       Mol{{"Fe", 0, 0, 0}} + ring("C", 1.22, 1.66, 5) + ring("C", 1.22, -1.66, 5) + ring("H", 2.29, 1.66, 5) +
           ring("H", 2.29, -1.66, 5),
       "D5H", 4},
      {"C60", c60(), "IH", 2},
      {"trans-N2H2", {{"N", 0.62, 0, 0}, {"N", -0.62, 0, 0}, {"H", 0.95, 0.95, 0}, {"H", -0.95, -0.95, 0}}, "C2H", 3},
      {"cyclohexane (chair)", chex(), "D3D", 6},
      {"BF3", Mol{{"B", 0, 0, 0}} + ring("F", 1.31, 0, 3), "D3H", 1},
      {"ethane (staggered)",
       Mol{{"C", 0, 0, 0.765}, {"C", 0, 0, -0.765}} + ring("H", 1.02, 1.16, 3) + ring("H", 1.02, -1.16, 3, Pi / 3),
       "D3D", 3},
      {"ethane (eclipsed)",
       Mol{{"C", 0, 0, 0.765}, {"C", 0, 0, -0.765}} + ring("H", 1.02, 1.16, 3) + ring("H", 1.02, -1.16, 3), "D3H", 3},
      {"ethane (twisted)",
       Mol{{"C", 0, 0, 0.765}, {"C", 0, 0, -0.765}} + ring("H", 1.02, 1.16, 3) +
           ring("H", 1.02, -1.16, 3, 20 * Pi / 180),
       "D3", 4},
      {"B(OH)3", Mol{{"B", 0, 0, 0}} + ring("O", 1.37, 0, 3) + ring("H", 1.90, 0, 3, 25 * Pi / 180), "C3H", 3},
      {"S4 cage", s4mol(), "S4", 5},
      {"Ci cage", cimol(), "CI", 6},
      {"HOCl", {{"O", 0, 0, 0}, {"H", 0.96, 0, 0}, {"Cl", -0.35, 1.6, 0}}, "CS", 3},
      {"XeF4", Mol{{"Xe", 0, 0, 0}} + ring("F", 1.95, 0, 4), "D4H", 1},
      {"SF5Cl", Mol{{"S", 0, 0, 0}, {"Cl", 0, 0, 2.03}, {"F", 0, 0, -1.58}} + ring("F", 1.58, 0, 4), "C4V", 4},
      {"D2 cage",
       {{"C", 0, 0, 0}, {"H", 1.0, 0.5, 0.3}, {"H", 1.0, -0.5, -0.3}, {"H", -1.0, 0.5, -0.3}, {"H", -1.0, -0.5, 0.3}},
       "D2",
       3},
      {"Th cage", thmol(), "TH", 2},
      {"H2", {{"H", 0, 0, 0.37}, {"H", 0, 0, -0.37}}, "D*H", 1},
  };
}

struct Arr {
  std::vector<int4> z;
  std::vector<double> zn, c;
};
Arr arrays(const Mol& M) {
  Arr a;
  for (const Atom& at : M) {
    a.z.push_back(elnum(at.el));
    a.zn.push_back(a.z.back());
    for (double v : {at.x, at.y, at.z}) a.c.push_back(v / Bohr);
  }
  return a;
}

// Largest distance between the image of an atom under an operation and the
// atom the map names (bohr); -1 when the map joins different elements.
double worst(const SymRes& S, const Arr& A) {
  for (int k = 0; k < S.NOp; ++k)
    for (int i = 0; i < S.NAtoms; ++i)
      if (A.z[i] != A.z[S.eqv(i, k) - 1]) return -1;
  return symoff(S.NAtoms, S.NOp, S.Rot.data(), S.IEqv.data(), S.Cen, A.c.data());
}

// The totally symmetric vibrations by the characters of the operations:
// (1/|G|) sum over R of (unmoved atoms - 1 - det R) tr R.
int a1count(const SymRes& S) {
  double s = 0;
  for (int k = 0; k < S.NOp; ++k) {
    double tr = 0, det = 0;
    for (int i = 0; i < 3; ++i) tr += S.rot(k, i, i);
    det = S.rot(k, 0, 0) * (S.rot(k, 1, 1) * S.rot(k, 2, 2) - S.rot(k, 1, 2) * S.rot(k, 2, 1)) -
          S.rot(k, 0, 1) * (S.rot(k, 1, 0) * S.rot(k, 2, 2) - S.rot(k, 1, 2) * S.rot(k, 2, 0)) +
          S.rot(k, 0, 2) * (S.rot(k, 1, 0) * S.rot(k, 2, 1) - S.rot(k, 1, 1) * S.rot(k, 2, 0));
    int fixed = 0;
    for (int i = 0; i < S.NAtoms; ++i) fixed += S.eqv(i, k) == i + 1;
    s += (fixed - 1 - det) * tr;
  }
  return static_cast<int>(std::lround(s / S.NOp));
}

TEST(Symm, PointGroupsAndDegreesOfFreedomOfATableOfMolecules) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const Arr a = arrays(c.mol);
    SymRes s;
    symm(static_cast<int>(c.mol.size()), 0, 1, a.z.data(), a.zn.data(), a.c.data(), 0.0, s);
    EXPECT_FALSE(s.NoSym);
    EXPECT_EQ(s.PGrp, c.pg) << s.Frame;
    EXPECT_EQ(s.Frame.rfind(std::string(c.pg) + "[", 0), 0u) << s.Frame;
    EXPECT_EQ(numdof(s.Frame), c.ndof) << s.Frame;
    const double w = worst(s, a);
    EXPECT_GE(w, 0.0);
    EXPECT_LT(w, 1e-6);
    if (s.Order > 0) {
      EXPECT_EQ(s.NOp, s.Order);
      EXPECT_EQ(a1count(s), c.ndof);
    }
  }
}

// Coordinates off by up to 1e-4 A in every component: the same group, and
// symcor makes the geometry exactly symmetric, no distance between atoms
// changing by more than the noise (the molecule may turn a little as a
// whole).
TEST(Symm, NearlySymmetricGeometriesAreFoundAndSymmetrised) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> noise(-1e-4, 1e-4);
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    Arr a = arrays(c.mol);
    for (double& v : a.c) v += noise(gen) / Bohr;
    SymRes s;
    symm(static_cast<int>(c.mol.size()), 0, 1, a.z.data(), a.zn.data(), a.c.data(), 0.0, s);
    EXPECT_EQ(s.PGrp, c.pg);
    std::vector<double> before = a.c;
    symcor(s, a.c.data());
    EXPECT_LT(worst(s, a), 1e-10);
    const int na = static_cast<int>(c.mol.size());
    EXPECT_LE(worst(s, a), symext(na, s.Cen, a.c.data()));
    // Exactly symmetric now: a second pass leaves it bit for bit.
    const std::vector<double> once = a.c;
    symcor(s, a.c.data());
    EXPECT_EQ(a.c, once);
    const std::size_t n = c.mol.size();
    auto dist = [](const std::vector<double>& X, std::size_t I, std::size_t J) {
      return std::hypot(X[3 * I] - X[3 * J], X[3 * I + 1] - X[3 * J + 1], X[3 * I + 2] - X[3 * J + 2]);
    };
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = 0; j < i; ++j) EXPECT_LT(std::abs(dist(a.c, i, j) - dist(before, i, j)), 3.5e-4 / Bohr);
    for (std::size_t i = 0; i < a.c.size(); ++i) EXPECT_LT(std::abs(a.c[i] - before[i]), 1e-3 / Bohr);
    // The symmetrised geometry has the same group at a tight tolerance.
    SymRes t;
    symm(static_cast<int>(c.mol.size()), 0, 1, a.z.data(), a.zn.data(), a.c.data(), 1e-8, t);
    EXPECT_EQ(t.PGrp, c.pg);
  }
}

// Coordinates given to ten decimals in bohr (CF3, C3v): the three-fold
// images miss their partners by 7e-11 bohr, well inside any tolerance of
// the search, yet the integrals' skeleton needs the rounding alone; symcor
// makes them exact, moving no atom by more than that.
TEST(Symm, TenDecimalsAreMadeExact) {
  Arr a;
  a.z = {6, 9, 9, 9};
  a.zn = {6, 9, 9, 9};
  a.c = {0, 0, 0.6047123599, 2.3810549170, 0, -0.2078698737, -1.1905274585, 2.0620540460, -0.2078698737,
         -1.1905274585, -2.0620540460, -0.2078698737};
  SymRes s;
  symm(4, 0, 2, a.z.data(), a.zn.data(), a.c.data(), 0.0, s);
  ASSERT_EQ(s.PGrp, "C3V");
  EXPECT_GT(worst(s, a), 1e-11);
  const std::vector<double> before = a.c;
  symcor(s, a.c.data());
  EXPECT_LE(worst(s, a), symext(4, s.Cen, a.c.data()));
  EXPECT_LT(worst(s, a), 1e-14);
  for (std::size_t i = 0; i < a.c.size(); ++i) EXPECT_NEAR(a.c[i], before[i], 1e-10);
}

TEST(Symm, ATightToleranceSeesTheNoise) {
  Arr a = arrays({{"O", 0, 0, 0.1173}, {"H", 0, 0.7572, -0.4692}, {"H", 0, -0.7573, -0.4692}});
  SymRes s;
  symm(3, 0, 1, a.z.data(), a.zn.data(), a.c.data(), 1e-6, s);
  EXPECT_EQ(s.PGrp, "CS");
  symm(3, 0, 1, a.z.data(), a.zn.data(), a.c.data(), 0.0, s);
  EXPECT_EQ(s.PGrp, "C2V");
}

// Two atoms closer than the default tolerance (bohr): each atom's image
// lies within it of the atom itself and of its partner.  The group and the
// atom maps are those of the molecule as given, and the symmetrisation
// keeps the atoms where they are (H2 was taken as one atom at the centre,
// He-H+ got an inversion that put both nuclei at one place).
TEST(Symm, AtomsCloserThanTheToleranceAreToldApart) {
  const struct {
    const char* what;
    int z1;
    double d;
    int axis;
    const char* frame;
  } cases[] = {
      {"H2 0.001", 1, 1e-3, 2, "D*H[C*(H2)]"},   {"H2 1e-5", 1, 1e-5, 2, "D*H[C*(H2)]"},
      {"H2 0.001 along x", 1, 1e-3, 0, "D*H[C*(H2)]"}, {"HeH+ 0.001", 2, 1e-3, 2, "C*V[C*(HHe)]"},
      {"H2 0.0039, just under four tolerances", 1, 3.9e-3, 1, "D*H[C*(H2)]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Arr a;
    a.z = {c.z1, 1};
    a.zn = {double(c.z1), 1.0};
    a.c.assign(6, 0.0);
    a.c[c.axis] = -c.d / 2;
    a.c[3 + c.axis] = c.d / 2;
    SymRes s;
    symm(2, c.z1 == 2 ? 1 : 0, 1, a.z.data(), a.zn.data(), a.c.data(), 0.0, s);
    EXPECT_EQ(s.Frame, c.frame);
    // Each operation that moves an atom off its place maps it onto its partner.
    EXPECT_GE(worst(s, a), 0.0);
    EXPECT_LE(worst(s, a), 1e-12);
    const std::vector<double> before = a.c;
    symcor(s, a.c.data());
    for (std::size_t i = 0; i < a.c.size(); ++i) EXPECT_NEAR(a.c[i], before[i], 1e-15 + 1e-12 * c.d);
  }
}

TEST(Symm, FrameworkGroupsNameTheAtomsOnEachSymmetryElement) {
  struct F {
    const char* name;
    const char* frame;
  };
  const std::vector<Case> all = cases();
  for (const F& f : {F{"H2O", "C2V[C2(O),SG(H2)]"}, F{"NH3", "C3V[C3(N),3SG(H)]"}, F{"CH4", "TD[O(C),4C3(H)]"},
                     F{"SF6", "OH[O(S),3C4(F2)]"}, F{"C6H6", "D6H[3C2(C2),3C2(H2)]"}, F{"CO2", "D*H[O(C),C*(O2)]"},
                     F{"HCN", "C*V[C*(CHN)]"}, F{"H2O2", "C2[X(H2O2)]"}, F{"CHFClBr", "C1[X(CHBrClF)]"},
                     F{"HOCl", "CS[SG(HClO)]"}}) {
    SCOPED_TRACE(f.name);
    for (const Case& c : all)
      if (std::string(c.name) == f.name) {
        const Arr a = arrays(c.mol);
        SymRes s;
        symm(static_cast<int>(c.mol.size()), 0, 1, a.z.data(), a.zn.data(), a.c.data(), 0.0, s);
        EXPECT_EQ(s.Frame, f.frame);
      }
  }
}

TEST(Symm, StoichiometryPutsCarbonAndHydrogenFirst) {
  struct S {
    std::vector<int4> z;
    int q, m;
    const char* text;
  };
  for (const S& t : {S{{8, 1, 1}, 0, 1, "H2O"}, S{{7, 1, 1, 1}, 0, 1, "H3N"}, S{{1, 6, 1, 1, 1}, 0, 1, "CH4"},
                     S{{6, 1, 9, 17, 35}, 0, 1, "CHBrClF"}, S{{8, 1, 1}, 1, 2, "H2O(1+,2)"}, S{{8, 1}, -1, 1, "HO(1-)"},
                     S{{8, 8}, 0, 3, "O2(3)"}, S{{17, 1}, 0, 1, "HCl"}, S{{6, -1, 8, 0}, 2, 1, "CO(2+)"},
                     S{{16, 9, 9, 9, 9, 9, 9}, 0, 1, "F6S"}}) {
    SCOPED_TRACE(t.text);
    EXPECT_EQ(stoich(static_cast<int>(t.z.size()), t.z.data(), t.q, t.m), t.text);
  }
}

TEST(Symm, NumdofReadsFrameworkGroups) {
  struct N {
    const char* frame;
    int n;
  };
  for (const N& t : {N{"C2V[C2(O),SG(H2)]", 2}, N{"TD[O(C),4C3(H)]", 1}, N{"C1[X(CHBrClF)]", 9}, N{"CS[SG(HClO)]", 3},
                     N{"D*H[O(C),C*(O2)]", 1}, N{"C*V[C*(CHN)]", 2}, N{"KH[O(Ne)]", 0}, N{"C2[X(H2O2)]", 4},
                     N{"D2H[C2(C2),2SG(H2)]", 3}, N{"C2V", -1}, N{"Q3[X(H)]", -1}, N{"C2V[C2(O),SG(H3)]", -1},
                     N{"C1[X()]", -1}, N{"S3[X(H6)]", -1}, N{"C2V[]", -1}}) {
    SCOPED_TRACE(t.frame);
    EXPECT_EQ(numdof(t.frame), t.n);
  }
}

// Standard orientation: the centre of charge at the origin, the main axis
// along z, planar C2v molecules in the yz plane, D2h with x perpendicular
// to the plane that holds the most atoms, the first atom off a plane on the
// positive side; energies and the group do not depend on it.
TEST(Symm, StandardOrientation) {
  const std::vector<Case> all = cases();
  auto get = [&](const char* n) {
    for (const Case& c : all)
      if (std::string(c.name) == n) return c.mol;
    return Mol{};
  };
  // Water turned and moved anywhere.
  Mol w = get("H2O");
  const double th = 0.7;
  for (Atom& at : w) {
    const double y = at.y * std::cos(th) - at.z * std::sin(th), z = at.y * std::sin(th) + at.z * std::cos(th);
    at.x = z + 1.5;
    at.y = y - 0.3;
    at.z = 2.0;
  }
  Arr a = arrays(w);
  SymRes s;
  symm(3, 0, 1, a.z.data(), a.zn.data(), a.c.data(), 0.0, s);
  std::vector<double> st(9);
  stdori(s, a.c.data(), st.data());
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(st[3 * i], 0.0, 1e-12);  // in the yz plane
  EXPECT_NEAR(st[1], 0.0, 1e-12);                                  // O on the z axis, above
  EXPECT_GT(st[2], 0.0);
  EXPECT_NEAR(st[4], -st[7], 1e-12);
  double qz = 8 * st[2] + st[5] + st[8];
  EXPECT_NEAR(qz, 0.0, 1e-12);  // centre of charge at the origin
  // Ethylene: x perpendicular to the molecular plane, z along C=C.
  Mol e = get("C2H4");
  a = arrays(e);
  symm(6, 0, 1, a.z.data(), a.zn.data(), a.c.data(), 0.0, s);
  st.resize(18);
  stdori(s, a.c.data(), st.data());
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(st[3 * i], 0.0, 1e-12);
  EXPECT_NEAR(std::abs(st[2]), 0.6695 / Bohr, 1e-9);
  // Benzene: z perpendicular to the ring, x through the first carbon.
  a = arrays(get("C6H6"));
  symm(12, 0, 1, a.z.data(), a.zn.data(), a.c.data(), 0.0, s);
  st.resize(36);
  stdori(s, a.c.data(), st.data());
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(st[3 * i + 2], 0.0, 1e-12);
  EXPECT_NEAR(st[0], 1.39 / Bohr, 1e-9);
  EXPECT_NEAR(st[1], 0.0, 1e-9);
}

TEST(Symm, NoAtomsNoGroupAndASingleAtom) {
  SymRes s;
  symm(0, 0, 1, nullptr, nullptr, nullptr, 0.0, s);
  EXPECT_TRUE(s.NoSym);
  const int4 z = 10;
  const double zn = 10, c[3] = {1.0, 2.0, 3.0};
  symm(1, 0, 1, &z, &zn, c, 0.0, s);
  EXPECT_EQ(s.PGrp, "KH");
  EXPECT_EQ(s.Frame, "KH[O(Ne)]");
  EXPECT_EQ(numdof(s.Frame), 0);
  EXPECT_EQ(s.NOp, 8);
}

}  // namespace
}  // namespace mrv
