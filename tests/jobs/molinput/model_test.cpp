// The model builder in whole jobs: molecules given by their atoms and
// bonds (Geom=ModelA, Geom=ModelB) go through link 101 and the SCF.  The
// geometry is measured on the standard-orientation coordinates of the log
// against tabulated bond lengths; the SCF energy at that geometry is checked
// against Psi4.
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "jobrun.h"

namespace mrvjob {

namespace {

// A kind of bond and its tabulated length (angstrom): single C-H 1.09,
// C-C 1.54, C-O 1.43, O-H 0.96, N-H 1.01; aromatic C-C 1.40 and C-N 1.34;
// amide C=O 1.22 and C-N 1.32.
struct Kind {
  int z1, z2;
  double len;
  int count;
};

// Every pair closer than 1.7 angstrom (1.25 with a hydrogen) is a bond;
// the bonds must be those of Want, each within 0.1 of its length, and no
// two atoms may lie within 0.7 angstrom.
void bonds(const std::vector<Atom>& A, const std::vector<Kind>& Want) {
  std::vector<int> seen(Want.size(), 0);
  for (std::size_t i = 0; i < A.size(); ++i)
    for (std::size_t j = 0; j < i; ++j) {
      const double d = dist(A[i], A[j]);
      EXPECT_GT(d, 0.7) << i + 1 << " " << j + 1;
      const bool h = A[i].z == 1 || A[j].z == 1;
      if (d > (h ? 1.25 : 1.7)) continue;
      bool found = false;
      for (std::size_t k = 0; k < Want.size() && !found; ++k) {
        const Kind& w = Want[k];
        if (!((A[i].z == w.z1 && A[j].z == w.z2) || (A[i].z == w.z2 && A[j].z == w.z1))) continue;
        if (std::fabs(d - w.len) > 0.1) continue;
        ++seen[k];
        found = true;
      }
      EXPECT_TRUE(found) << "atoms " << i + 1 << " " << j + 1 << " at " << d;
    }
  for (std::size_t k = 0; k < Want.size(); ++k)
    EXPECT_EQ(seen[k], Want[k].count) << Want[k].z1 << "-" << Want[k].z2 << " " << Want[k].len;
}

class ModelJob : public JobDir {};

// Psi4 1.3.2 RHF/STO-3G energies (scf_type pk, pure functions,
// e_convergence 1e-11) at the standard-orientation coordinates these jobs
// print.
TEST_F(ModelJob, MoleculesFromAtomsAndBondsRunThroughTheSCF) {
  struct Case {
    const char* name;
    int natoms;
    double psi4;
    std::vector<Kind> kinds;
  };
  const std::vector<Case> cases = {
      {"mbmethan", 5, -39.7267000354, {{6, 1, 1.09, 4}}},
      {"mbethol", 9, -152.1287069460, {{6, 6, 1.54, 1}, {6, 8, 1.43, 1}, {8, 1, 0.96, 1}, {6, 1, 1.09, 5}}},
      {"mbamide",
       9,
       -205.2647105762,
       {{6, 6, 1.54, 1}, {6, 8, 1.22, 1}, {6, 7, 1.32, 1}, {7, 1, 1.01, 2}, {6, 1, 1.09, 3}}},
      {"mbpyrid", 11, -243.6340056555, {{6, 6, 1.40, 4}, {6, 7, 1.34, 2}, {6, 1, 1.08, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = job(c.name, 0);
    EXPECT_EQ(count(log, Normal), 1) << log;
    EXPECT_EQ(count(log, " Model A used to generate z-matrix:\n"), 1) << log;
    EXPECT_EQ(count(log, " Generated z-matrix:\n"), 1) << log;
    const std::vector<Atom> a = orient(log);
    ASSERT_EQ(static_cast<int>(a.size()), c.natoms) << log;
    bonds(a, c.kinds);
    // The coordinates are printed to 1e-6 angstrom.
    EXPECT_NEAR(donee(log), c.psi4, 2e-6) << log;
  }
}

// The amide bond takes its tabulated 1.32; the heavy atoms of acetamide and
// the nitrogen's hydrogens lie in one plane.
TEST_F(ModelJob, AcetamideAmideBondAndPlane) {
  const std::vector<Atom> a = orient(job("mbamide", 0));
  ASSERT_EQ(a.size(), 9u);
  int c = -1, n = -1;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].z == 7) n = static_cast<int>(i);
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].z == 6 && dist(a[i], a[n]) < 1.5) c = static_cast<int>(i);
  ASSERT_GE(c, 0);
  EXPECT_NEAR(dist(a[c], a[n]), 1.32, 2e-6);
  // Every angle at the carbonyl carbon and at the nitrogen is trigonal.
  for (int centre : {c, n})
    for (std::size_t i = 0; i < a.size(); ++i)
      for (std::size_t j = 0; j < i; ++j)
        if (static_cast<int>(i) != centre && static_cast<int>(j) != centre &&
            dist(a[i], a[centre]) < (a[i].z == 1 ? 1.25 : 1.6) && dist(a[j], a[centre]) < (a[j].z == 1 ? 1.25 : 1.6)) {
          EXPECT_NEAR(angle(a[i], a[centre], a[j]), 120.0, 1e-3) << centre << " " << i << " " << j;
        }
}

// Pyridine comes out C2v: every ring bond at its table length (C-N 1.34,
// C-C 1.40), the ring atoms and hydrogens in mirror pairs about the axis
// through the nitrogen and the carbon opposite it, and every C-H 1.08
// bisecting the exterior angle of its carbon (the two H-C-C angles equal,
// the three angles at the carbon filling the circle).
TEST_F(ModelJob, PyridineIsC2v) {
  const std::string log = job("mbpyrid", 0);
  EXPECT_EQ(count(log, " Framework group  C2V["), 1) << log;
  const std::vector<Atom> a = orient(log);
  ASSERT_EQ(a.size(), 11u);
  bonds(a, {{6, 6, 1.40, 4}, {6, 7, 1.34, 2}, {6, 1, 1.08, 5}});
  int n = -1;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].z == 7) n = static_cast<int>(i);
  ASSERT_GE(n, 0);
  // The carbon opposite the nitrogen, the one farthest from it.
  int p = -1;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].z == 6 && (p < 0 || dist(a[i], a[n]) > dist(a[p], a[n]))) p = static_cast<int>(i);
  // The coordinates are printed to 1e-6 angstrom.
  int ring = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < i; ++j) {
      if (a[i].z == 1 || a[j].z == 1 || dist(a[i], a[j]) > 1.6) continue;
      ++ring;
      EXPECT_NEAR(dist(a[i], a[j]), a[i].z == 7 || a[j].z == 7 ? 1.34 : 1.40, 2e-6) << i + 1 << " " << j + 1;
    }
  EXPECT_EQ(ring, 6);
  // Every atom has a mirror image at the same distances from the nitrogen
  // and the opposite carbon, on the other side of the axis (or on it).
  for (std::size_t i = 0; i < a.size(); ++i) {
    int img = 0;
    for (std::size_t j = 0; j < a.size(); ++j)
      if (a[j].z == a[i].z && std::fabs(dist(a[i], a[n]) - dist(a[j], a[n])) < 1e-5 &&
          std::fabs(dist(a[i], a[p]) - dist(a[j], a[p])) < 1e-5)
        ++img;
    const bool onaxis = static_cast<int>(i) == n || static_cast<int>(i) == p ||
                        std::fabs(dist(a[i], a[n]) - dist(a[p], a[n]) - 1.08) < 1e-5;
    EXPECT_EQ(img, onaxis ? 1 : 2) << i + 1;
  }
  for (std::size_t h = 0; h < a.size(); ++h) {
    if (a[h].z != 1) continue;
    int c = -1;
    std::vector<int> nb;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i].z == 6 && dist(a[i], a[h]) < 1.25) c = static_cast<int>(i);
    ASSERT_GE(c, 0) << h + 1;
    EXPECT_NEAR(dist(a[h], a[c]), 1.08, 2e-6);
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i].z != 1 && static_cast<int>(i) != c && dist(a[i], a[c]) < 1.6) nb.push_back(static_cast<int>(i));
    ASSERT_EQ(nb.size(), 2u) << h + 1;
    const double a1 = angle(a[h], a[c], a[nb[0]]), a2 = angle(a[h], a[c], a[nb[1]]);
    EXPECT_NEAR(a1, a2, 1e-3) << h + 1;
    EXPECT_NEAR(a1 + a2 + angle(a[nb[0]], a[c], a[nb[1]]), 360.0, 1e-3) << h + 1;
  }
}

// Linear groups: acetonitrile begun at its nitrogen (the first three atoms
// on one line: the automatic Z-matrix starts at the methyl carbon) and
// propyne with a dummy centre beside its middle carbon (no neighbour to the
// valences: the triple bond stays) come out with their table lengths and
// linear; a linear molecule of four atoms has no Z-matrix of its atoms.
TEST_F(ModelJob, LinearGroups) {
  struct Case {
    const char* name;
    std::vector<Kind> kinds;
  } cases[] = {
      {"mbacn", {{6, 7, 1.16, 1}, {6, 6, 1.46, 1}, {6, 1, 1.09, 3}}},
      {"mbpropx", {{6, 6, 1.20, 1}, {6, 6, 1.46, 1}, {6, 1, 1.08, 4}}},  // C-H 1.09 and 1.06
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = job(c.name, 0);
    EXPECT_EQ(count(log, Normal), 1) << log;
    const std::vector<Atom> a = orient(log);
    bonds(a, c.kinds);
    // The three heavy atoms (the first two a bond apart, the middle one the
    // vertex) on one line.
    std::vector<int> heavy;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i].z > 1) heavy.push_back(static_cast<int>(i));
    ASSERT_EQ(heavy.size(), 3u) << log;
    int mid = -1;
    for (int i : heavy) {
      int near = 0;
      for (int j : heavy)
        if (j != i && dist(a[i], a[j]) < 1.7) ++near;
      if (near == 2) mid = i;
    }
    ASSERT_GE(mid, 0) << log;
    std::vector<int> ends;
    for (int i : heavy)
      if (i != mid) ends.push_back(i);
    EXPECT_NEAR(angle(a[ends[0]], a[mid], a[ends[1]]), 180.0, 1e-3) << log;
  }
  const std::string log = job("mbhcch", 1);
  EXPECT_EQ(count(log, " The molecule is linear: a Z-matrix of its 4 atoms needs a dummy centre off the line"), 1)
      << log;
}

// Ethane is staggered (D3d) with C-C 1.54, C-H 1.09 and tetrahedral
// angles at both carbons.
TEST_F(ModelJob, EthaneIsStaggered) {
  const std::string log = job("mbethan", 0);
  EXPECT_EQ(count(log, " Framework group  D3D[C3(C2),3SG(H2)]\n"), 1) << log;
  const std::vector<Atom> a = orient(log);
  ASSERT_EQ(a.size(), 8u);
  bonds(a, {{6, 6, 1.54, 1}, {6, 1, 1.09, 6}});
  const double tetra = std::acos(-1.0 / 3.0) * 180.0 / 3.14159265358979323846;
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < a.size(); ++j)
      for (std::size_t k = 0; k < j; ++k) {
        if (a[i].z != 6 || i == j || i == k) continue;
        if (dist(a[i], a[j]) < 1.6 && dist(a[i], a[k]) < 1.6) {
          EXPECT_NEAR(dist(a[i], a[j]), a[j].z == 6 ? 1.54 : 1.09, 2e-6);
          EXPECT_NEAR(angle(a[j], a[i], a[k]), tetra, 1e-3);
        }
      }
}

// Benzene comes out D6h with C-C 1.40, C-H 1.08 and angles of 120 degrees;
// methane of model B takes the sum of the covalent radii of C and H
// (0.76 + 0.31) for its bonds and stays Td; a bond listed on one card only
// ends the job with a message.
TEST_F(ModelJob, BenzeneModelBAndBadCards) {
  const std::string log = job("mbbenz", 0);
  EXPECT_EQ(count(log, " Framework group  D6H[3C2(C2),3C2(H2)]\n"), 1) << log;
  const std::vector<Atom> a = orient(log);
  ASSERT_EQ(a.size(), 12u);
  bonds(a, {{6, 6, 1.40, 6}, {6, 1, 1.08, 6}});
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < a.size(); ++j) {
      if (a[i].z != 6 || a[j].z != 6 || i == j || dist(a[i], a[j]) > 1.5) continue;
      EXPECT_NEAR(dist(a[i], a[j]), 1.40, 2e-6);
      for (std::size_t k = 0; k < a.size(); ++k)
        if (k != i && k != j && dist(a[i], a[k]) < 1.5) {
          EXPECT_NEAR(angle(a[j], a[i], a[k]), 120.0, 1e-3);
        }
    }

  const std::string b = job("mbmodb", 0);
  EXPECT_EQ(count(b, " Model B used to generate z-matrix:\n"), 1) << b;
  EXPECT_EQ(count(b, " Framework group  TD[O(C),4C3(H)]\n"), 1) << b;
  const std::vector<Atom> m = orient(b);
  ASSERT_EQ(m.size(), 5u);
  bonds(m, {{6, 1, 1.07, 4}});
  for (std::size_t i = 1; i < m.size(); ++i) EXPECT_NEAR(dist(m[0], m[i]), 1.07, 2e-6);

  const std::string bad = job("mbbad", 1);
  EXPECT_EQ(count(bad, " Model builder: atom 1 lists atom 2 as bonded, but atom 2 does not list atom 1.\n"), 1) << bad;
  EXPECT_EQ(count(bad, Normal), 0) << bad;
}

// The IOp(29) tens digit raises the print level of the builder: at 3 the
// Keep line of the twelve atoms and the stoichiometry line, which the
// default level leaves out.  The hundreds digit 2 ends the job when the
// generated variables (ethane: five, two of them dihedrals that the
// three-fold axis fixes) outnumber the degrees of freedom (three).
TEST_F(ModelJob, PrintLevelAndVariableCount) {
  const std::string p = job("mbprint", 0);
  EXPECT_EQ(count(p, " Keep=TTTTTTTTTTTT\n"), 1) << p;
  EXPECT_EQ(count(p, " Stoichiometry C6H6 Framework group D6H[3C2(C2),3C2(H2)]\n"), 1) << p;
  const std::string d = job("mbbenz", 0);
  EXPECT_EQ(count(d, " Keep="), 0) << d;
  const std::string s = job("mbstrict", 1);
  EXPECT_EQ(count(s, " Generated  5 variables but there are only  3 degrees of freedom.\n"), 1) << s;
  EXPECT_EQ(count(s, Normal), 0) << s;
}

}  // namespace

}  // namespace mrvjob
