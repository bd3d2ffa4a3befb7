#include "util/scf/sadden.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "morvane/basis.h"
#include "testing/intfix.h"
#include "testing/testmats.h"
#include "testing/testrwf.h"
#include "util/basis/basisset.h"
#include "util/basis/ecp.h"
#include "util/ints/intst.h"
#include "util/linalg/linalg.h"

namespace mrv {
namespace {

using Vec = std::vector<real8>;
using intfix::addshl;
using intfix::atoms;

TEST(AtmCfg, ElectronsOfEachAngularMomentumInTheGroundConfiguration) {
  struct Case {
    int4 nel;
    std::array<int4, 4> n;
  } cases[] = {
      // The aufbau order.
      {0, {0, 0, 0, 0}},
      {1, {1, 0, 0, 0}},
      {5, {4, 1, 0, 0}},
      {8, {4, 4, 0, 0}},
      {19, {7, 12, 0, 0}},
      {21, {8, 12, 1, 0}},
      {26, {8, 12, 6, 0}},
      {36, {8, 18, 10, 0}},
      {55, {11, 24, 20, 0}},
      {59, {12, 24, 20, 3}},
      {104, {14, 30, 32, 28}},
      {118, {14, 36, 40, 28}},
      {200, {14, 36, 40, 28}},
      {-3, {0, 0, 0, 0}},
      // Ground configurations that depart from it: Cr 3d5 4s1, Cu 3d10 4s1,
      // Pd 4d10, Ag 4d10 5s1, La 5d1 6s2, Gd 4f7 5d1 6s2, Au 5d10 6s1, Th
      // 6d2 7s2, Lr 5f14 7s2 7p1.
      {24, {7, 12, 5, 0}},
      {29, {7, 12, 10, 0}},
      {46, {8, 18, 20, 0}},
      {47, {9, 18, 20, 0}},
      {57, {12, 24, 21, 0}},
      {64, {12, 24, 21, 7}},
      {79, {11, 24, 30, 14}},
      {90, {14, 30, 32, 14}},
      {103, {14, 31, 30, 28}},
  };
  for (const Case& c : cases) EXPECT_EQ(atmcfg(c.nel), c.n) << c.nel;
}

class Sad : public ::testing::Test {
 protected:
  void SetUp() override { setenv("MORVA_BASDIR", MORVANE_SOURCE_DIR "/data/basis", 1); }
  void TearDown() override { unsetenv("MORVA_BASDIR"); }
  int purd = 0, purf = 0;
  // One atom of atomic number Z away from the origin in the basis set
  // Name (Pure -1 as the file says, 0 pure, 1 Cartesian d and f); returns
  // the number of functions.
  int atom(int Z, const char* Name, int Pure) {
    atoms({{Z, {0.3, -0.2, 1.1}}});
    int n = 0;
    basisset(Name, Pure, Pure, purd, purf, n);
    return n;
  }
  // tr(P S) over the basis of /B/.
  real8 electrons(int n, const Vec& P) {
    Vec s(P.size()), t(P.size());
    intst(purd, purf, s.data(), t.data());
    return scftrc(P.data(), s.data(), n, 1);
  }
};

// Closed-shell atoms, where the spherical average is the restricted
// Hartree-Fock atom: energies from Psi4 1.3.2 (scf_type pk, the basis sets
// of data/basis with the same pure or Cartesian functions).  They cover
// pure d (occupied in Kr), Cartesian d whose s part lowers the energy (Ca)
// or whose d are occupied (Zn, Cd, Xe: two d shells; Pd 4d10, not the
// 4d8 5s2 of the aufbau order), shared-exponent sp
// shells (3-21G) and general contractions (cc-pVDZ).
TEST_F(Sad, ClosedShellAtomsAreTheirRestrictedHartreeFockAtoms) {
  struct Case {
    int z;
    const char* basis;
    real8 e;
  } cases[] = {
      {2, "cc-pVDZ", -2.8551604772},     {4, "cc-pVDZ", -14.5723376310},  {10, "cc-pVDZ", -128.4887755517},
      {36, "cc-pVDZ", -2751.9748718167}, {12, "3-21G", -198.4681030185},  {18, "3-21G", -524.3429624628},
      {46, "3-21G", -4915.0671654903},   {48, "3-21G", -5440.1877170965}, {54, "3-21G", -7200.7527361647},
      {36, "STO-3G", -2722.7060000816},  {20, "6-31G*", -676.7080387674}, {30, "6-31G*", -1777.4831055186},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.z) + " " + c.basis);
    const int n = atom(c.z, c.basis, -1);
    Vec p(ntt(n));
    const std::vector<SadAtm> k = sadden(purd, purf, n, p.data());
    ASSERT_EQ(k.size(), 1u);
    EXPECT_TRUE(k[0].Den.Conv);
    EXPECT_EQ(k[0].Den.NEl, c.z);
    EXPECT_NEAR(k[0].Den.E, c.e, 1e-8);
    EXPECT_NEAR(electrons(n, p), c.z, 1e-10);
  }
}

// The cores of the def2 potentials (28, 46, 60 electrons) and of smaller
// ones, by angular momentum.
TEST(AtmCfg, CoresOfCorePotentials) {
  const struct {
    int4 ncore;
    std::array<int4, 4> n;
  } cases[] = {{0, {0, 0, 0, 0}},   {2, {2, 0, 0, 0}},    {10, {4, 6, 0, 0}},    {18, {6, 12, 0, 0}},
               {28, {6, 12, 10, 0}}, {46, {8, 18, 20, 0}}, {60, {8, 18, 20, 14}}, {78, {10, 24, 30, 14}}};
  for (const auto& c : cases) EXPECT_EQ(corecfg(c.ncore), c.n) << c.ncore;
}

// Closed-shell atoms with the core potentials of def2-SVP (Cd 4d10 5s2 and
// Xe 5s2 5p6 outside 28 core electrons, Hg 5s2 5p6 5d10 6s2 outside 60):
// the potential (file 512, as the basis step writes it) joins the atom's
// core Hamiltonian and the core's electrons leave its configuration.
// Energies from Psi4 1.3.2 (RHF, scf_type pk, puream true, def2-svp with
// its def2 potentials).
TEST_F(Sad, AtomsWithCorePotentials) {
  TestRwf rwf;
  const struct {
    int z;
    real8 e;
  } cases[] = {{48, -166.846608838073}, {54, -328.298393675626}, {80, -152.550399497613}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.z);
    atoms({{c.z, {0.3, -0.2, 1.1}}});
    int n = 0;
    std::vector<AtmEcp> u;
    basisset("def2-SVP", -1, -1, purd, purf, n, &u);
    ASSERT_EQ(u.size(), 1u);
    Mol.AtmChg[0] = c.z - u[0].NCore;
    ecpwr(u);
    Vec p(ntt(n));
    const std::vector<SadAtm> k = sadden(purd, purf, n, p.data());
    ASSERT_EQ(k.size(), 1u);
    EXPECT_TRUE(k[0].Den.Conv);
    EXPECT_EQ(k[0].Den.NEl, c.z - u[0].NCore);
    EXPECT_NEAR(k[0].Den.E, c.e, 1e-8);
    EXPECT_NEAR(electrons(n, p), c.z - u[0].NCore, 1e-10);
  }
}

// A Cartesian f shell: seven f functions and three p (x r^2, y r^2, z r^2),
// which take part in neon's 2p.  Neon in cc-pVDZ with every d and f
// Cartesian and an f shell of exponent 2.0 added, Psi4 1.3.2 as above.
TEST_F(Sad, TheCartesianFShellOfNeon) {
  atom(10, "cc-pVDZ", 1);
  addshl(1, 3, 2.0, 1, 1);
  const int n = nbasb(1, 1);
  ASSERT_EQ(n, 25);
  Vec p(ntt(n));
  const std::vector<SadAtm> k = sadden(purd, purf, n, p.data());
  ASSERT_EQ(k.size(), 1u);
  EXPECT_NEAR(k[0].Den.E, -128.4889351689, 1e-8);
  EXPECT_NEAR(electrons(n, p), 10.0, 1e-10);
}

// An atom whose integrals take more room than its SCF keeps in memory
// (95 Cartesian components): its Fock matrices built directly.  Neon as
// above with eight Cartesian f shells, exponents 0.3 to 38.4 (each twice
// the one before), Psi4 1.3.2 as above (all 95 functions kept).
TEST_F(Sad, AnAtomTooLargeToKeepItsIntegrals) {
  atom(10, "cc-pVDZ", 1);
  for (real8 a = 0.3; a < 40.0; a *= 2.0) addshl(1, 3, a, 1, 1);
  const int n = nbasb(1, 1);
  ASSERT_EQ(n, 95);
  Vec p(ntt(n));
  const std::vector<SadAtm> k = sadden(purd, purf, n, p.data());
  ASSERT_EQ(k.size(), 1u);
  EXPECT_NEAR(k[0].Den.E, -128.5325203509, 1e-8);
  EXPECT_NEAR(electrons(n, p), 10.0, 1e-10);
}

// Open shells in every kind of basis: all their electrons, converged.
// Oxygen's 2p: the same density in px, py and pz and none between them.
TEST_F(Sad, OpenShellAtomsHoldAllTheirElectrons) {
  struct Case {
    int z;
    const char* basis;
    int pure;
  } cases[] = {
      {1, "STO-3G", -1},  {8, "cc-pVDZ", -1},  {11, "3-21G", -1},  {26, "6-31G*", -1}, {26, "6-31G*", 0},
      {29, "6-31G*", -1}, {35, "6-31G**", -1}, {53, "STO-3G", -1}, {55, "3-21G", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.z) + " " + c.basis + " " + std::to_string(c.pure));
    const int n = atom(c.z, c.basis, c.pure);
    Vec p(ntt(n));
    const std::vector<SadAtm> k = sadden(purd, purf, n, p.data());
    ASSERT_EQ(k.size(), 1u);
    EXPECT_TRUE(k[0].Den.Conv);
    EXPECT_LT(k[0].Den.Cycles, 30);
    EXPECT_NEAR(electrons(n, p), c.z, 1e-10);
  }
  const int n = atom(8, "cc-pVDZ", -1);
  Vec p(ntt(n));
  sadden(purd, purf, n, p.data());
  for (int s = 1; s <= B.NShell; ++s) {
    if (B.ShellT(s) != 1) continue;
    const long x = B.AOS(s) - 1;
    const real8 pxx = p[ntt(x) + x], pyy = p[ntt(x + 1) + x + 1], pzz = p[ntt(x + 2) + x + 2];
    EXPECT_GT(pxx, 0.0);
    EXPECT_NEAR(pyy, pxx, 1e-12);
    EXPECT_NEAR(pzz, pxx, 1e-12);
    EXPECT_EQ(p[ntt(x + 1) + x], 0.0);
    EXPECT_EQ(p[ntt(x + 2) + x + 1], 0.0);
  }
}

// Water in 6-31G* (Cartesian d): one atomic SCF for each kind, each atom's
// density in its own block, the same as the atom's alone; /B/ as it was,
// the words past the part its basis fills too (the atoms' bases are put
// in that part alone, and only it is put back).
TEST_F(Sad, WaterIsTheSumOfItsAtoms) {
  intfix::setmol(intfix::H2O);
  int n = 0;
  basisset("6-31G*", -1, -1, purd, purf, n);
  ASSERT_EQ(n, 19);
  B.EXX(MaxPrm) = 0.5;
  B.JAn(MaxShl) = 3;
  B.AOS(2 * MaxShl) = 7;
  const auto b0 = std::make_unique<BRec>(B);
  Vec p(ntt(n));
  const std::vector<SadAtm> k = sadden(purd, purf, n, p.data());
  EXPECT_EQ(std::memcmp(b0.get(), &B, sizeof B), 0);
  ASSERT_EQ(k.size(), 2u);
  EXPECT_EQ(k[0].Atom, 1);
  EXPECT_EQ(k[0].IAn, 8);
  EXPECT_EQ(k[1].Atom, 2);
  EXPECT_EQ(k[1].IAn, 1);
  EXPECT_NEAR(electrons(n, p), 10.0, 1e-10);
  // Oxygen's 15 functions, then 2 on each hydrogen.
  auto at = [](long i) { return i < 15 ? 0 : i < 17 ? 1 : 2; };
  for (long i = 0; i < n; ++i)
    for (long j = 0; j <= i; ++j)
      if (at(i) != at(j)) {
        EXPECT_EQ(p[ntt(i) + j], 0.0) << i << " " << j;
      }
  EXPECT_EQ(p[ntt(15) + 15], p[ntt(17) + 17]);
  EXPECT_EQ(p[ntt(16) + 15], p[ntt(18) + 17]);
  EXPECT_EQ(p[ntt(16) + 16], p[ntt(18) + 18]);
  const real8 eo = k[0].Den.E;
  const int no = atom(8, "6-31G*", -1);
  Vec po(ntt(no));
  EXPECT_NEAR(sadden(purd, purf, no, po.data())[0].Den.E, eo, 1e-10);
  for (long i = 0; i < no; ++i)
    for (long j = 0; j <= i; ++j) EXPECT_NEAR(p[ntt(i) + j], po[ntt(i) + j], 1e-8);
}

// Centres the atoms cannot fill: a charge without basis functions, a
// centre with functions and no charge, a basis too small for the atom.
TEST_F(Sad, CentresWithoutFunctionsOrChargeAndBasesTooSmall) {
  intfix::setmol(intfix::H2O);
  int n = 0;
  basisset("STO-3G", -1, -1, purd, purf, n);
  Mol.NAtoms = 4;  // a charge of 1 without functions
  Mol.IAn[3] = 1;
  Mol.AtmChg[3] = 1.0;
  Mol.C[3][0] = 3.0;
  Mol.AtmChg[1] = 0.0;  // the first hydrogen without its nucleus
  Vec p(ntt(n));
  const std::vector<SadAtm> k = sadden(purd, purf, n, p.data());
  ASSERT_EQ(k.size(), 2u);
  EXPECT_EQ(k[1].Atom, 3);
  EXPECT_NEAR(electrons(n, p), 9.0, 1e-10);
  for (long i = 5; i < 6; ++i)
    for (long j = 0; j <= i; ++j) EXPECT_EQ(p[ntt(i) + j], 0.0);

  // Carbon over its first two s shells holds 4 of its 6 electrons; with
  // the third and the Cartesian d (one s function more, and five d) all 6:
  // the 2p electrons go to s, the first momentum with room.
  atom(6, "6-31G*", -1);
  std::vector<int4> s, sd;
  for (int4 sh = 1; sh <= B.NShell; ++sh) {
    if (B.ShellT(sh) == 0 && s.size() < 2) s.push_back(sh);
    if (B.ShellT(sh) != 1) sd.push_back(sh);
  }
  const AtmDen a = atmscf(purd, purf, static_cast<int4>(s.size()), s.data(), 6.0, 6);
  EXPECT_EQ(a.NEl, 4);
  EXPECT_TRUE(a.Conv);
  const AtmDen ad = atmscf(purd, purf, static_cast<int4>(sd.size()), sd.data(), 6.0, 6);
  EXPECT_EQ(ad.NEl, 6);
  EXPECT_EQ(ad.N, 3 + 6);
  EXPECT_TRUE(ad.Conv);
  // No electrons: nothing to compute.
  const AtmDen a0 = atmscf(purd, purf, static_cast<int4>(s.size()), s.data(), 0.0, 0);
  EXPECT_EQ(a0.NEl, 0);
  EXPECT_EQ(a0.Cycles, 0);
  EXPECT_EQ(a0.P, Vec(ntt(2), 0.0));
}

}  // namespace
}  // namespace mrv
