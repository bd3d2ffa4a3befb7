/*
 * Tests DefBas, elcnt, nucrep and prbas on small molecules given in bohr. setmol refills /Mol/ for
 * each case, and errmsg returns the message with which a call ends the link. The cases cover:
 * basis sizes with electron counts and nuclear repulsion, charge and multiplicity pairs that do or
 * do not fit, a core potential on iodine, coincident atoms, and the printed summary.
 */
#include "defbas.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "morvane/basis.h"
#include "sys/stop.h"

namespace mrv {
namespace {

// A three-atom molecule: atomic numbers, coordinates in bohr, and its default charge and
// multiplicity.
struct Mol3 {
  const char* name;
  int z[3];
  double c[3][3];
  int charge, mult;
};
// Geometries in bohr; nuclear repulsion energies from Psi4 1.3.2 at them.
const Mol3 H2O{
    "H2O", {8, 1, 1}, {{0, 0, -0.124038860}, {0, 1.431430901, 0.984293362}, {0, -1.431430901, 0.984293362}}, 0, 1};
const Mol3 NH2{"NH2", {7, 1, 1}, {{0, 0, -0.142235}, {0, 1.51134, 0.987185}, {0, -1.51134, 0.987185}}, 0, 2};
const Mol3 CH2{"CH2", {6, 1, 1}, {{0, 0, -0.18855}, {0, 1.88975, 0.56471}, {0, -1.88975, 0.56471}}, 0, 3};

// Zeroes /Mol/ first so that the charges and sizes from an earlier case do not remain.
void setmol(const Mol3& m, int charge, int mult) {
  std::memset(&Mol, 0, sizeof Mol);
  Mol.NAtoms = 3;
  for (int a = 0; a < 3; ++a) {
    Mol.IAn[a] = m.z[a];
    for (int k = 0; k < 3; ++k) Mol.C[a][k] = m.c[a][k];
  }
  Mol.ICharg = charge;
  Mol.Multip = mult;
}

// Returns the ErrorEnd message of f, or a marker when f returns normally.
std::string errmsg(void (*f)()) {
  try {
    f();
  } catch (const ErrorEnd& e) {
    return e.message;
  }
  return "(no error end)";
}

class DefBasT : public ::testing::Test {
 protected:
  void SetUp() override { setenv("MORVA_BASDIR", MORVANE_SOURCE_DIR "/data/basis", 1); }
  void TearDown() override { unsetenv("MORVA_BASDIR"); }
};

// The counts follow elcnt. NH2 has 9 electrons as a doublet, giving (9 + 1) / 2 = 5 alpha and 4
// beta. CH2 has 8 as a triplet, giving (8 + 2) / 2 = 5 alpha and 3 beta.
TEST_F(DefBasT, BasisSizesElectronsAndNuclearRepulsion) {
  struct {
    const Mol3* mol;
    const char* basis;
    int nbasis, nae, nbe;
    double enuc;
  } cases[] = {
      {&H2O, "STO-3G", 7, 5, 5, 9.1873335792}, {&H2O, "6-31G*", 19, 5, 5, 9.1873335792},
      {&NH2, "STO-3G", 7, 5, 4, 7.7510903179}, {&NH2, "6-31G*", 19, 5, 4, 7.7510903179},
      {&CH2, "STO-3G", 7, 5, 3, 6.1632925311}, {&CH2, "6-31G*", 19, 5, 3, 6.1632925311},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mol->name) + " " + c.basis);
    setmol(*c.mol, c.mol->charge, c.mol->mult);
    int purd = -1, purf = -1;
    double enuc = 0;
    // -1, -1 leaves both d and f forms to the basis file.
    DefBas(c.basis, -1, -1, purd, purf, enuc);
    EXPECT_EQ(Mol.NBasis, c.nbasis);
    EXPECT_EQ(Mol.NBsUse, c.nbasis);
    EXPECT_EQ(Mol.NE, c.nae + c.nbe);
    EXPECT_EQ(Mol.NAE, c.nae);
    EXPECT_EQ(Mol.NBE, c.nbe);
    EXPECT_NEAR(enuc, c.enuc, 1e-9);
    // Without core potentials the charges stay the atomic numbers.
    for (int a = 0; a < 3; ++a) EXPECT_EQ(Mol.AtmChg[a], c.mol->z[a]);
  }
}

// Each case traces elcnt on water's 10 electrons. Charge 10 leaves 0 electrons, which fits a
// singlet. Charge 11 leaves -1. Multiplicity 13 needs 12 unpaired of 10. Multiplicity 0 is below
// 1. Charge 9 leaves one electron as a doublet.
TEST_F(DefBasT, ElectronCountsThatDoNotFitTheMultiplicity) {
  struct {
    int charge, mult;
    int nae, nbe;  // -1: the link ends
    const char* msg;
  } cases[] = {
      {0, 1, 5, 5, ""},
      {1, 2, 5, 4, ""},
      {-1, 2, 6, 5, ""},
      {0, 3, 6, 4, ""},
      {10, 1, 0, 0, ""},
      {0, 2, -1, -1, "Charge 0 and multiplicity 2 do not fit 10 electrons."},
      {1, 1, -1, -1, "Charge 1 and multiplicity 1 do not fit 9 electrons."},
      {11, 1, -1, -1, "Charge 11 and multiplicity 1 do not fit -1 electrons."},
      {0, 13, -1, -1, "Charge 0 and multiplicity 13 do not fit 10 electrons."},
      {0, 0, -1, -1, "Charge 0 and multiplicity 0 do not fit 10 electrons."},
      {9, 2, 1, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.charge) + " " + std::to_string(c.mult));
    setmol(H2O, c.charge, c.mult);
    // elcnt reads AtmChg rather than IAn, so the charges are set here as DefBas would set them.
    for (int a = 0; a < 3; ++a) Mol.AtmChg[a] = Mol.IAn[a];
    if (c.nae < 0) {
      EXPECT_EQ(errmsg(elcnt), c.msg);
    } else {
      elcnt();
      EXPECT_EQ(Mol.NAE, c.nae);
      EXPECT_EQ(Mol.NBE, c.nbe);
    }
  }
  // DefBas checks before it reads any basis.
  setmol(H2O, 0, 2);
  // The basis name is unknown, but the multiplicity message still wins, which shows that elcnt
  // runs before basisset.
  EXPECT_EQ(errmsg([] {
              int d, f;
              double e;
              DefBas("NoSuchBasis", -1, -1, d, f, e);
            }),
            "Charge 0 and multiplicity 2 do not fit 10 electrons.");
}

// HI in def2-SVP: iodine's core potential replaces 28 electrons, so its
// nuclear charge is 25 for the electrons and for the nuclear repulsion
// (Psi4 1.3.2: 8.232349841939 at 3.0368 bohr), and the charge and
// multiplicity are checked against the 26 electrons outside the core, after
// they passed against all 54.
TEST_F(DefBasT, CorePotentialsTakeTheirElectronsAndCharge) {
  auto hi = [](int mult) {
    std::memset(&Mol, 0, sizeof Mol);
    Mol.NAtoms = 2;
    Mol.IAn[0] = 1, Mol.IAn[1] = 53;
    // Hydrogen sits at the origin and iodine on the z axis.
    Mol.C[1][2] = 3.0368;
    Mol.Multip = mult;
  };
  hi(1);
  int purd, purf;
  double enuc;
  std::vector<AtmEcp> u;
  DefBas("def2-SVP", -1, -1, purd, purf, enuc, &u);
  ASSERT_EQ(u.size(), 1u);
  EXPECT_EQ(u[0].Atom, 2);
  EXPECT_EQ(Mol.NBasis, 31);
  EXPECT_EQ(Mol.AtmChg[0], 1.0);
  // 53 less the 28 core electrons.
  EXPECT_EQ(Mol.AtmChg[1], 25.0);
  EXPECT_EQ(Mol.NE, 26);
  // 1 + 25 = 26 electrons, split 13 and 13 for a singlet.
  EXPECT_EQ(Mol.NAE, 13);
  EXPECT_EQ(Mol.NBE, 13);
  EXPECT_NEAR(enuc, 8.232349841939, 1e-9);
  std::FILE* f = std::tmpfile();
  prbas(f, "def2-SVP", purd, purf, enuc, u);
  std::rewind(f);
  std::string out;
  for (int ch; (ch = std::fgetc(f)) != EOF;) out += static_cast<char>(ch);
  std::fclose(f);
  // The core line comes just before the electron line, and %6ld pads 28 to six columns after the
  // leading space.
  EXPECT_NE(out.find("     28 core electrons replaced by core potentials\n     13 alpha electrons,"), std::string::npos)
      << out;
  // Multiplicity 29 needs 28 unpaired electrons. That fits all 54 electrons (28 ≤ 54, and 54 + 28
  // is even), so the first check passes. It exceeds the 26 electrons outside the core, so the
  // second check fails.
  hi(29);
  EXPECT_EQ(errmsg([] {
              int d, f;
              double e;
              std::vector<AtmEcp> v;
              DefBas("def2-SVP", -1, -1, d, f, e, &v);
            }),
            "Charge 0 and multiplicity 29 do not fit the 26 electrons outside the 28 core electrons of the core "
            "potentials.");
}

TEST_F(DefBasT, AtomsAtOnePlaceEndTheLink) {
  setmol(H2O, 0, 1);
  // Gives hydrogen 3 the y of hydrogen 2; their z already match, so the two atoms coincide. The
  // message names them 1-based.
  Mol.C[2][1] = Mol.C[1][1];
  EXPECT_EQ(errmsg([] {
              int d, f;
              double e;
              DefBas("STO-3G", -1, -1, d, f, e);
            }),
            "Atoms 2 and 3 are at the same place.");
}

TEST_F(DefBasT, SummaryLines) {
  setmol(H2O, 0, 1);
  int purd, purf;
  double enuc;
  // Forces pure f while d follows the file's Cartesian choice. The summary has no core line
  // because no core potentials were asked for.
  DefBas("6-31G*", -1, 0, purd, purf, enuc);
  std::FILE* f = std::tmpfile();
  prbas(f, "6-31G*", purd, purf, enuc);
  std::rewind(f);
  std::string out;
  for (int ch; (ch = std::fgetc(f)) != EOF;) out += static_cast<char>(ch);
  std::fclose(f);
  EXPECT_EQ(out,
            " Basis set 6-31G* with Cartesian d and pure f functions.\n"
            " NAtoms=     3\n"
            "     19 basis functions,     36 primitive Gaussians,     10 shells\n"
            "      5 alpha electrons,      5 beta electrons\n"
            " The nuclear repulsion energy is         9.1873335792 hartrees.\n");
}

}  // namespace
}  // namespace mrv
