#include "uhfopn.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "coregs.h"
#include "defbas.h"
#include "errend.h"
#include "ilsw.h"
#include "integrals.h"
#include "rdwrb.h"
#include "rwfile.h"

namespace mrv {
namespace {

using Vec = std::vector<real8>;

// A molecule (bohr) with its charge and multiplicity.
struct Sys {
  const char* name;
  std::vector<int> z;
  std::vector<std::array<real8, 3>> c;
  int charge, mult;
};

// Geometries of the reference energies (bohr).
const Sys H2{"H2", {1, 1}, {{0, 0, 0}, {0, 0, 1.4}}, 0, 1};
const Sys HeH{"HeH+", {2, 1}, {{0, 0, 0}, {0, 0, 1.4632}}, 1, 1};
const Sys H2O{"H2O", {8, 1, 1}, {{0, 0, -0.124038860}, {0, 1.431430901, 0.984293362}, {0, -1.431430901, 0.984293362}}, 0, 1};
const Sys NH2{"NH2", {7, 1, 1}, {{0, 0, -0.142235}, {0, 1.51134, 0.987185}, {0, -1.51134, 0.987185}}, 0, 2};
const Sys CH2{"CH2", {6, 1, 1}, {{0, 0, -0.18855}, {0, 1.88975, 0.56471}, {0, -1.88975, 0.56471}}, 0, 3};

// A read-write file with the records the SCF starts from: the molecule and
// basis (/Mol/, /B/), the one-electron matrices 514-516 from the integral
// layer, 501 with the nuclear repulsion, and the core guess (WrGues).
class SCF : public ::testing::Test {
 protected:
  std::string dir;
  int purd = 1, purf = 1;
  void SetUp() override {
    setenv("MORVA_BASDIR", MORVANE_SOURCE_DIR "/data/basis", 1);
    char tmpl[] = "/tmp/mrv-scf-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    jobopen(UnitRWF, (dir + "/rwf").c_str(), JobOpen::New);
    ilsw(3, 998, 0);
  }
  void TearDown() override {
    jobclose(UnitRWF, true);
    std::filesystem::remove_all(dir);
    unsetenv("MORVA_BASDIR");
  }

  // Sets up the job for Sys in basis Basis (IOvr: -1 the file's d functions,
  // 0 pure, 1 Cartesian).
  void setup(const Sys& s, const char* Basis, int IOvr = -1) {
    std::memset(&Mol, 0, sizeof Mol);
    std::memset(&IOp, 0, sizeof IOp);
    IOp(5) = 2;  // direct, as the route sets it
    Mol.NAtoms = static_cast<int4>(s.z.size());
    Mol.ICharg = s.charge;
    Mol.Multip = s.mult;
    for (std::size_t a = 0; a < s.z.size(); ++a) {
      Mol.IAn[a] = s.z[a];
      for (int k = 0; k < 3; ++k) Mol.C[a][k] = s.c[a][k];
    }
    real8 enuc = 0;
    DefBas(Basis, IOvr, IOvr, purd, purf, enuc);
    rdwrb(1, 0);
    ilsw(1, 1, Mol.Multip > 1 ? 1 : 0);
    ilsw(1, 2, purd);
    ilsw(1, 16, purf);
    const int n = Mol.NBasis;
    const wlen ntt = wlen(n) * (n + 1) / 2;
    Vec S(ntt), T(ntt), V(ntt), H(ntt), q(Mol.NAtoms), xyz(3 * Mol.NAtoms);
    intst(purd, purf, S.data(), T.data());
    for (int a = 0; a < Mol.NAtoms; ++a) {
      q[a] = Mol.AtmChg[a];
      for (int k = 0; k < 3; ++k) xyz[3 * a + k] = Mol.C[a][k];
    }
    intv(purd, purf, Mol.NAtoms, q.data(), xyz.data(), V.data());
    for (wlen i = 0; i < ntt; ++i) H[i] = T[i] - V[i];
    xwrite(514, S.data(), ntt);
    fileio(1, -515, ntt, H.data(), 0);
    fileio(1, -515, ntt, H.data(), ntt);
    xwrite(516, T.data(), ntt);
    Vec e501(47, 0.0);
    e501[40] = enuc;
    xwrite(501, e501.data(), 47);
    WrGues(n, n, Mol.NAE, Mol.NBE, Mol.Multip > 1);
  }

  // Runs the SCF; returns its log.
  std::string run() {
    std::vector<real8> x(4000000);
    if (!getenv("SCFTEST_SHOW")) testing::internal::CaptureStdout();
    SCFDrv(x.data(), static_cast<long>(x.size()));
    return getenv("SCFTEST_SHOW") ? std::string() : testing::internal::GetCapturedStdout();
  }

  Vec e501() {
    Vec e(47);
    xread(501, e.data(), 47);
    return e;
  }
};

// Energies and <S**2> from Psi4 1.3.2 (scf_type pk, C1, guess core,
// e_convergence 1e-11, d_convergence 1e-9; the geometries above; 6-31G* with
// Cartesian d functions).
TEST_F(SCF, EnergiesOfTheReferenceMolecules) {
  struct {
    const Sys* sys;
    const char* basis;
    real8 e, s2;
  } cases[] = {
      {&H2, "STO-3G", -1.1167143251, 0.0},
      {&HeH, "STO-3G", -2.8418364993, 0.0},
      {&H2O, "STO-3G", -74.9630485355, 0.0},
      {&H2O, "6-31G*", -76.0104963042, 0.0},
      {&NH2, "STO-3G", -54.7430133558, 0.7505455},
      {&NH2, "6-31G*", -55.5572854461, 0.7573869},
      {&CH2, "STO-3G", -38.4338400567, 2.0202249},
      {&CH2, "6-31G*", -38.9209152859, 2.0171334},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sys->name) + " " + c.basis);
    setup(*c.sys, c.basis);
    const std::string log = run();
    const Vec e = e501();
    EXPECT_NEAR(e[31], c.e, 1e-7) << log;
    EXPECT_NEAR(e[42], c.e, 1e-7);
    EXPECT_NEAR(e[43], c.s2, 1e-5);
    int4 sw5 = -1;
    ilsw(2, 5, sw5);
    EXPECT_EQ(sw5, 0);
  }
}

}  // namespace
}  // namespace mrv
