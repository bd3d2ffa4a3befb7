#include "uhfopn.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "links/basisset/defbas.h"
#include "links/guess/coregs.h"
#include "links/guess/sadgs.h"
#include "morvane/recnums.h"
#include "sys/stop.h"
#include "testing/refener.h"
#include "testing/testrwf.h"
#include "util/base/errend.h"
#include "util/basis/rdwrb.h"
#include "util/ints/interi.h"
#include "util/ints/intst.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/recio.h"
#include "util/rwf/rwfile.h"
#include "util/rwf/scfunc.h"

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

// Geometries of the reference energies (bohr; testing/refener.h).
const Sys H2{"H2", {1, 1}, {{0, 0, 0}, {0, 0, 1.4}}, 0, 1};
const Sys HeH{"HeH+", {2, 1}, {{0, 0, 0}, {0, 0, 1.4632}}, 1, 1};
const Sys H2O{
    "H2O", {8, 1, 1}, {{0, 0, -0.124038860}, {0, 1.431430901, 0.984293362}, {0, -1.431430901, 0.984293362}}, 0, 1};
const Sys NH2{"NH2", {7, 1, 1}, {{0, 0, -0.142235}, {0, 1.51134, 0.987185}, {0, -1.51134, 0.987185}}, 0, 2};
const Sys CH2{"CH2", {6, 1, 1}, {{0, 0, -0.18855}, {0, 1.88975, 0.56471}, {0, -1.88975, 0.56471}}, 0, 3};
const Sys HCN{"HCN", {1, 6, 7}, {{0, 0, -3.0139}, {0, 0, -1.0}, {0, 0, 1.1838}}, 0, 1};
const Sys O2{"O2", {8, 8}, {{0, 0, -1.1410}, {0, 0, 1.1410}}, 0, 3};
const Sys C2H4{"C2H4",
               {6, 6, 1, 1, 1, 1},
               {{0, 0, 1.2640},
                {0, 0, -1.2640},
                {0, 1.7435, 2.3239},
                {0, -1.7435, 2.3239},
                {0, 1.7435, -2.3239},
                {0, -1.7435, -2.3239}},
               0,
               1};
const Sys NH4{"NH4+",
              {7, 1, 1, 1, 1},
              {{0, 0, 0},
               {1.1160, 1.1160, 1.1160},
               {-1.1160, -1.1160, 1.1160},
               {-1.1160, 1.1160, -1.1160},
               {1.1160, -1.1160, -1.1160}},
              1,
              1};
const Sys Li{"Li", {3}, {{0, 0, 0}}, 0, 2};
const Sys CH3{"CH3", {6, 1, 1, 1}, {{0, 0, 0}, {0, 2.0390, 0}, {1.7658, -1.0195, 0}, {-1.7658, -1.0195, 0.3}}, 0, 2};

// The molecule of a reference energy.
const Sys& sys(std::string_view Name) {
  for (const Sys* s : {&H2, &HeH, &H2O, &NH2, &CH2})
    if (Name == s->name) return *s;
  ADD_FAILURE() << "no geometry of " << Name;
  return H2;
}

// A read-write file with the records the SCF starts from: the molecule and
// basis (/Mol/, /B/), the one-electron matrices 514-516 from the integral
// layer, 501 with the nuclear repulsion, /IBF/ (508), and the core guess
// (WrGues).
class SCF : public ::testing::Test {
 protected:
  TestRwf rwf;
  int purd = 1, purf = 1;
  void SetUp() override {
    setenv("MORVA_BASDIR", MORVANE_SOURCE_DIR "/data/basis", 1);
    ilsw(3, IRwSw, 0);
  }
  void TearDown() override { unsetenv("MORVA_BASDIR"); }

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
    xwrite(IRwS, S.data(), ntt);
    puttri(IRwH, n, H.data());
    puttri(IRwH, n, H.data(), 1);
    xwrite(IRwT, T.data(), ntt);
    Vec e501(47, 0.0);
    e501[40] = enuc;
    xwrite(IRwEn, e501.data(), 47);
    const std::vector<int4> ibf(30, 0);  // /IBF/ as the basis step leaves it: no integral file
    putint(IRwIBF, ibf.data(), 30);
    WrGues(n, n, Mol.NAE, Mol.NBE, Mol.Multip > 1);
  }

  // Runs the SCF (IStoF: the storage method to force, 0 none); returns its log.
  std::string run(int4 IStoF = 0) {
    std::vector<real8> x(4000000);
    if (!getenv("SCFTEST_SHOW")) testing::internal::CaptureStdout();
    SCFDrv(x.data(), static_cast<long>(x.size()), IStoF);
    return getenv("SCFTEST_SHOW") ? std::string() : testing::internal::GetCapturedStdout();
  }

  Vec e501() {
    Vec e(47);
    xread(IRwEn, e.data(), 47);
    return e;
  }
};

// Energies and <S**2> of the reference table (Psi4, testing/refener.h).
TEST_F(SCF, EnergiesOfTheReferenceMolecules) {
  for (const RefEner& c : RefSCF) {
    SCOPED_TRACE(std::string(c.mol) + " " + c.basis);
    setup(sys(c.mol), c.basis);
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

// Occurrences of Pat in Text.
int count(const std::string& Text, const std::string& Pat) {
  int k = 0;
  for (std::size_t p = Text.find(Pat); p != std::string::npos; p = Text.find(Pat, p + 1)) ++k;
  return k;
}

Vec rec(int r, std::size_t n) {
  Vec v(n);
  fileio(2, -r, wlen(n), v.data(), 0);
  return v;
}

// H2O/STO-3G against Psi4 (testing/refener.h): the orbital energies, the
// virial ratio and the kinetic energy; the records a closed shell leaves
// (total density in 528 and 532, zero spin density, one set of orbitals and
// energies stored for both spins, the energy-weighted density) and the
// lines of the log.
TEST_F(SCF, WaterInDetail) {
  setup(H2O, "STO-3G");
  const std::string log = run();
  const Vec e = e501();
  EXPECT_NEAR(e[0], RefH2OVirial, 1e-6);
  const real8* eorb = RefH2OOrbE;
  const Vec eo = rec(IRwEig, 14);
  for (int i = 0; i < 7; ++i) {
    EXPECT_NEAR(eo[i], eorb[i], 1e-5) << i;
    EXPECT_EQ(eo[7 + i], eo[i]);
  }
  EXPECT_EQ(rec(IRwCB, 49), rec(IRwCA, 49));
  const Vec p528 = rec(IRwPA, 28), p530 = rec(IRwPB, 28), p532 = rec(IRwPT, 28), p534 = rec(IRwPS, 28);
  EXPECT_EQ(p528, p532);
  for (int i = 0; i < 28; ++i) {
    EXPECT_NEAR(p532[i], 2.0 * p530[i], 1e-14);
    EXPECT_EQ(p534[i], 0.0);
  }
  // tr(W S) is the sum of the occupied orbital energies, twice.
  const Vec w = rec(IRwW, 28), sm = rec(IRwS, 28);
  real8 tr = 0, sum = 0;
  for (int i = 0, q = 0; i < 7; ++i)
    for (int j = 0; j <= i; ++j, ++q) tr += (i == j ? 1.0 : 2.0) * w[q] * sm[q];
  for (int i = 0; i < 5; ++i) sum += 2.0 * eorb[i];
  EXPECT_NEAR(tr, sum, 1e-4);
  EXPECT_NE(log.find(" Closed shell SCF:\n Requested convergence on RMS density matrix=1.00D-08 within  64 cycles.\n"
                     " Requested convergence on MAX density matrix=1.00D-06.\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(" SCF Done:  E(RHF) =  -74.9630485355     A.U. after    8 cycles\n             Convg  =    0."),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("-V/T =  2.0050\n             S**2   =   0.0000\n KE= 7.458702684"), std::string::npos) << log;
  EXPECT_NE(log.find(" Cycle   1  Pass 1  IDiag 1:\n"), std::string::npos);
  EXPECT_NE(log.find(" E=-0.82420208131"), std::string::npos);  // first cycle: no Delta-E
  EXPECT_EQ(log.find(" RMSDP=", 0), log.find(" RMSDP="));
  EXPECT_LT(log.find(" Cycle   1 "), log.find(" RMSDP="));  // none before the second cycle
}

// Settings that change the road but not the result: a level shift (the
// stored virtual energies come back unshifted), no DIIS, one set of
// matrices for a closed shell (RComp), an unrestricted closed shell.
TEST_F(SCF, TheResultDoesNotDependOnTheRoad) {
  const real8 eref = refener("H2O", "STO-3G", "RHF").e;
  struct {
    const char* what;
    int iop, val;
    const char* line;
  } cases[] = {
      {"level shift", 10, 250, " Virtual orbitals will be shifted by   0.250 hartree.\n"},
      {"no DIIS: extrapolation instead", 22, 1, "-Point extrapolation.\n"},
      {"RComp", 12, 1, " Closed shell SCF:\n"},
      // The unrestricted form of a closed shell says that the molecule is one.
      {"unrestricted", 27, 1,
       " UHF open shell SCF:\n The molecule is a closed shell, computed with unrestricted orbitals: its alpha and beta "
       "orbitals may differ.\n"},
  };
  setup(H2O, "STO-3G");
  run();
  const Vec pref = rec(IRwPT, 28);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setup(H2O, "STO-3G");
    IOp(c.iop) = c.val;
    const std::string log = run();
    const Vec e = e501();
    EXPECT_NEAR(e[31], eref, 1e-8) << log;
    EXPECT_NEAR(e[43], 0.0, 1e-10);
    EXPECT_NE(log.find(c.line), std::string::npos) << log;
    const Vec eo = rec(IRwEig, 14);
    EXPECT_NEAR(eo[5], RefH2OOrbE[5], 1e-5);
    const Vec pt = rec(IRwPT, 28), pa = rec(IRwPA, 28), pb = rec(IRwPB, 28), ps = rec(IRwPS, 28);
    for (int i = 0; i < 28; ++i) {
      EXPECT_NEAR(pt[i], c.iop == 27 ? pa[i] + pb[i] : pa[i], 1e-12);
      EXPECT_NEAR(ps[i], 0.0, 1e-7);
    }
    for (int i = 0; i < 28; ++i) EXPECT_NEAR(pt[i], pref[i], 1e-6);
    EXPECT_NEAR(eo[12], RefH2OOrbE[5], 1e-5);
    if (c.iop == 27) {
      EXPECT_NE(log.find(" SCF Done:  E(UHF) ="), std::string::npos);
    }
  }
}

// Not converged within MaxIter: the cycle's line, every record written, the
// checkpoint copies, then "Convergence failure -- run terminated." (an error
// end); with IOp(13) = 1 the route goes on, switch 5 set.
TEST_F(SCF, ConvergenceFailure) {
  for (int iop13 : {0, 1}) {
    SCOPED_TRACE(iop13);
    setup(NH2, "STO-3G");
    IOp(7) = 3;
    IOp(13) = iop13;
    for (int r : {IRwPT, IRwPS, IRwW}) fileio(5, r, wlen{0}, nullptr, 0);
    jobopen(UnitChk, rwf.path("chk").c_str(), JobOpen::New);
    Munit(9) = UnitChk;
    SavUnx.SavChk = 1;
    std::vector<real8> x(4000000);
    testing::internal::CaptureStdout();
    bool ended = false;
    try {
      SCFDrv(x.data(), static_cast<long>(x.size()));
    } catch (ErrorEnd&) {
      ended = true;
    }
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ended, iop13 == 0);
    EXPECT_NE(log.find("\n >>>>>>>>>> Convergence criterion not met.\n"), std::string::npos) << log;
    // No result: the energy reached, said to be none, after the three
    // cycles that ran, and no orbital energies.
    EXPECT_EQ(log.find(" SCF Done"), std::string::npos) << log;
    EXPECT_NE(log.find(" SCF not converged:  E(UHF) ="), std::string::npos) << log;
    EXPECT_NE(log.find("after    3 cycles (the last cycle's energy, no result)\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Orbital energies"), std::string::npos) << log;
    EXPECT_EQ(log.find("Convergence failure -- run terminated.") != std::string::npos, iop13 == 0);
    if (iop13 == 0) {
      EXPECT_EQ(log.substr(log.size() - 40), " Convergence failure -- run terminated.\n");
      EXPECT_NE(log.find(" The SCF did not converge in 3 cycles."), std::string::npos) << log;
    } else {
      // No advice; the note that the job goes on, and switch 9 set for the
      // step's end.
      EXPECT_EQ(log.find(" The SCF did not converge in"), std::string::npos) << log;
      EXPECT_NE(log.find(" The SCF did not converge; the job goes on as IOp(502/13=1) asks."), std::string::npos)
          << log;
    }
    EXPECT_EQ(stepunc(), iop13 == 1);
    int4 sw5 = 0;
    ilsw(2, 5, sw5);
    EXPECT_EQ(sw5, 1);
    for (int r : {IRwPT, IRwPS, IRwW}) EXPECT_GT(itqry(r), 0) << r;
    EXPECT_LT(e501()[31], -54.0);
    for (int r : {IRwEn, IRwB, IRwEig, IRwCA, IRwCB, IRwPA, IRwPB, IRwPT, IRwPS})
      EXPECT_EQ(itqry(filnum(r, UnitChk)), itqry(r)) << r;
    jobclose(UnitChk, true);
    SavUnx.SavChk = 0;
  }
}

// The advice after a convergence failure follows the options the cycle ran
// with: twice its cycles (128 at least), a level shift of 250 millihartree
// or twice the one in use, DIIS back when it was turned off.
TEST(SCFAdvice, FollowsTheOptionsTheCycleRanWith) {
  struct Case {
    int4 maxcyc, vshift;
    bool diis;
    std::vector<std::string> has, hasnot;
  } cases[] = {
      {64,
       0,
       true,
       {" The SCF did not converge in 64 cycles.", "SCF=(MaxIter=128);", "   a level shift of",
        "SCF=(LevelShift=250) (0.250 hartree)", "Guess=Core"},
       {"NoDIIS", "larger"}},
      {200, 200, true, {"SCF=(MaxIter=400);", "   a larger level shift", "SCF=(LevelShift=400) (0.400 hartree)"}, {}},
      {3, 0, false, {"SCF=(MaxIter=128);", "   the DIIS extrapolation, which SCF=NoDIIS turned off;\n"}, {}},
      // Doubled up to the largest shift a route takes, and none advised
      // from that one or beyond (a raw option), never a field of stars.
      {64, 1500, true, {"SCF=(LevelShift=2000) (2.000 hartree)"}, {"*"}},
      {64, 2000, true, {"Guess=Core"}, {"level shift", "*"}},
      {64, 99999999, true, {"Guess=Core"}, {"level shift", "*"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxcyc);
    SCFOpt o;
    o.MaxCyc = c.maxcyc;
    o.VShift = c.vshift;
    o.DIIS = c.diis;
    const std::string s = cnvadv(o);
    for (const std::string& h : c.has) EXPECT_NE(s.find(h), std::string::npos) << h << "\n" << s;
    for (const std::string& h : c.hasnot) EXPECT_EQ(s.find(h), std::string::npos) << h << "\n" << s;
  }
}

// A cycle limit of 1: its one diagonalisation had no level shift (the shift
// starts with the second cycle), so the stored orbital energies are those of
// the Fock matrix, as without a shift; the one cycle that ran is counted.
TEST_F(SCF, OneCycleWithALevelShift) {
  Vec eo[2];
  for (int k : {0, 1}) {
    setup(H2O, "STO-3G");
    IOp(7) = 1;
    IOp(13) = 1;
    IOp(10) = k == 0 ? 0 : 300;
    const std::string log = run();
    EXPECT_NE(log.find(" >>>>>>>>>> Convergence criterion not met.\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" SCF not converged:  E(RHF) ="), std::string::npos) << log;
    EXPECT_NE(log.find("after    1 cycles"), std::string::npos) << log;
    eo[k] = rec(IRwEig, 14);
  }
  EXPECT_EQ(eo[0], eo[1]);
}

// Variable integral accuracy (IOp(38) = 2: the Fock matrices built from the
// density changes at cutoffs that follow the density change) ends when the
// density has converged, in the full-accuracy stage; IOp(20) = 1 adds the
// final iteration, a full build, after it.  The energy is the reference's
// either way (Psi4, testing/refener.h).
TEST_F(SCF, VariableAccuracy) {
  for (int4 fin : {0, 1}) {
    SCOPED_TRACE(fin);
    setup(H2O, "STO-3G");
    IOp(38) = 2;
    IOp(20) = fin;
    IOp(7) = 200;
    const std::string log = run(1);
    EXPECT_NE(log.find(" Variable integral accuracy in use.\n"), std::string::npos) << log;
    EXPECT_NE(log.find("  Pass 1  "), std::string::npos);
    EXPECT_EQ(log.find("  Pass 2  ") != std::string::npos, fin == 1) << log;
    EXPECT_NEAR(e501()[31], refener("H2O", "STO-3G", "RHF").e, 1e-7) << log;
  }
}

// One set of matrices for a closed shell (IOp(12) = 1) holds no beta
// density or Fock matrix: 530 and 538 are neither defined nor written (nor
// copied to the checkpoint file), and the closed shell's results are
// complete without them (528 and 532 the total density, 534 zero, 536 the
// Fock matrix, 526 = 524).  Also through the density safeguard of the
// reduced-accuracy stage (IOp(38) = 4), which then keeps the alpha density
// alone.
TEST_F(SCF, OneSetOfMatrices) {
  for (int4 iacc : {0, 4}) {
    SCOPED_TRACE(iacc);
    setup(H2O, "STO-3G");
    IOp(12) = 1;
    IOp(38) = iacc;
    jobopen(UnitChk, rwf.path("chk" + std::to_string(iacc)).c_str(), JobOpen::New);
    Munit(9) = UnitChk;
    SavUnx.SavChk = 1;
    const std::string log = run();
    EXPECT_NEAR(e501()[31], refener("H2O", "STO-3G", "RHF").e, 1e-8) << log;
    EXPECT_EQ(itqry(IRwPB), 0);
    EXPECT_EQ(itqry(IRwFB), 0);
    EXPECT_EQ(itqry(filnum(IRwPB, UnitChk)), 0);
    EXPECT_EQ(itqry(filnum(IRwPA, UnitChk)), 28);
    const Vec p528 = rec(IRwPA, 28), p532 = rec(IRwPT, 28), p534 = rec(IRwPS, 28);
    EXPECT_EQ(p528, p532);
    EXPECT_EQ(p534, Vec(28, 0.0));
    EXPECT_EQ(itqry(IRwFA), 28);
    EXPECT_EQ(rec(IRwCB, 49), rec(IRwCA, 49));
    if (iacc == 4) {
      EXPECT_NE(log.find(" Initial convergence to 1.0D-05 achieved."), std::string::npos) << log;
    }
    jobclose(UnitChk, true);
    SavUnx.SavChk = 0;
  }
}

// The symmetry of the two-electron integrals: with symmetry data (/IBF/
// word 30 not 0) the IOp(17) tens digit says how it is used and a value
// other than 1 to 3 ends the link; without them it is not used, whatever
// the digit.
TEST_F(SCF, IntegralSymmetry) {
  struct {
    int4 ibf30, iop17;
    const char* line;
  } cases[] = {
      {0, 40, " Two-electron integral symmetry not used.\n"},
      {1, 10, " Two-electron integral symmetry used by symmetrizing Fock matrices.\n"},
      {1, 240, " Illegal value of JSym2E in UHFOpn.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    setup(H2O, "STO-3G");
    IOp(17) = c.iop17;
    std::vector<int4> ibf(30, 0);
    ibf[29] = c.ibf30;
    putint(IRwIBF, ibf.data(), 30);
    std::vector<real8> x(4000000);
    testing::internal::CaptureStdout();
    bool ended = false;
    try {
      SCFDrv(x.data(), static_cast<long>(x.size()));
    } catch (ErrorEnd&) {
      ended = true;
    }
    const std::string log = testing::internal::GetCapturedStdout();
    const bool bad = c.iop17 == 240;
    EXPECT_EQ(ended, bad) << log;
    EXPECT_EQ(count(log, c.line), 1) << log;
    EXPECT_EQ(count(log, "symmetry"), bad ? 0 : 1) << log;
    if (!bad) {
      EXPECT_NEAR(e501()[31], refener("H2O", "STO-3G", "RHF").e, 1e-8);
    }
  }
}

// The smearing of the occupations (a temperature handed to the density
// step, IOp(70) K, falling to 0 over IOp(71) cycles; -1: 1000000 cycles, so
// that it stays) is for the early cycles: a density that has converged while
// its occupations (or those of the density of the last energy) are
// fractional is not taken as converged.  The smearing ends there, DIIS
// starts again without the Fock matrices of the smeared densities, and the
// SCF goes on with whole occupations to the energy of the occupied orbitals
// (Psi4, testing/refener.h; Li as in EnergiesWithPureAndCartesianDFunctions).
TEST_F(SCF, NoConvergenceWithFractionalOccupations) {
  struct {
    const Sys* sys;
    const char* basis;
    int ovr;
    int4 t0;
    real8 e;
  } cases[] = {
      {&Li, "6-31G*", 1, 3000, -7.43137233230783},
      {&Li, "6-31G*", 1, 10000, -7.43137233230783},
      {&NH2, "STO-3G", -1, 20000, refener("NH2", "STO-3G", "UHF").e},
      {&H2O, "STO-3G", -1, 20000, refener("H2O", "STO-3G", "RHF").e},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sys->name) + " " + std::to_string(c.t0) + " K");
    setup(*c.sys, c.basis, c.ovr);
    IOp(70) = c.t0;
    IOp(71) = -1;
    const std::string log = run();
    EXPECT_NEAR(e501()[31], c.e, 1e-8) << log;
    int4 sw5 = -1;
    ilsw(2, 5, sw5);
    EXPECT_EQ(sw5, 0);
  }
}

// Requests this build cannot meet end the link with a message naming them.
TEST_F(SCF, RefusedRequests) {
  struct {
    int iop, val;
    const char* msg;
  } cases[] = {
      {41, -3, " Unrecognized value for IOp(41)=          -3.\n"},
      {44, 402, " Unrecognized density functional IOp(44)=402.\n"},
      {38, 6, " Illegal IOp(38)=           6.\n"},
      // Every absent solvation model, kind 3 among them, in the same words.
      {40, 3000, " Solvation models other than SCI-PCM are not available in this build: the solvent field"},
      {40, 2000, " Solvation models other than SCI-PCM are not available in this build: the solvent field"},
      {19, 4, " Could not store integrals in square form, short by"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.msg);
    setup(H2O, "STO-3G");
    IOp(c.iop) = c.val;
    std::vector<real8> x(4000000);
    testing::internal::CaptureStdout();
    EXPECT_THROW(SCFDrv(x.data(), static_cast<long>(x.size())), ErrorEnd);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find(c.msg), std::string::npos) << log;
    EXPECT_EQ(log.find(" Cycle"), std::string::npos);
  }
}

// The energies of the reference molecules (Psi4, testing/refener.h) do not
// depend on how the Fock matrices are formed: integrals recomputed in every
// cycle (method 1), kept in memory in canonical (3, the default) or square
// form (4), incremental formation on and off, every integral-accuracy mode.
// The roads agree with each other to 1e-9 and with Psi4 to 1e-7.
TEST_F(SCF, EnergiesDoNotDependOnTheFockBuild) {
  struct Road {
    const char* what;
    int4 isto;          // storage method forced (0: the choice)
    int4 iop37, iop38;  // incremental period (-2 off), accuracy mode
    const char* line;   // a line of the log that shows the road
    int4 iop52 = 0;     // integrals to save
    int4 iop22 = 0;     // 1: no DIIS (the density extrapolation instead)
    int4 iop20 = 0;     // 1: a final full-accuracy iteration after convergence
  } roads[] = {
      {"in memory, the default", 0, 0, 0, " Keep R"},
      {"a count of integrals to save", 0, 0, 0, " Save up to        5000 integrals in memory.", 5000},
      {"in memory, incremental", 3, 20, 0, " Fock matrices will be formed incrementally for  20 cycles."},
      {"square form", 4, 0, 0, " Keep integrals in memory in square form"},
      {"recomputed, incremental", 1, 0, 0, " Fock matrices will be formed incrementally for  20 cycles."},
      {"recomputed, not incremental", 1, -2, 0, " Cycle"},
      {"recomputed, period 3", 1, 3, 0, " Fock matrices will be formed incrementally for   3 cycles."},
      // Variable accuracy leaves in the Fock matrices what the looser
      // cutoffs of the early changes left out, until a full build: the
      // final iteration is one (VariableAccuracy below goes without).
      {"accuracy mode 2, final iteration", 1, 0, 2, " Variable integral accuracy in use.", 0, 0, 1},
      {"accuracy mode 3", 1, 0, 3, " Integral accuracy reduced to 1.0D-08 until final iterations."},
      {"accuracy mode 4", 1, 0, 4, " Integral accuracy reduced to 1.0D-05 until final iterations."},
      {"accuracy mode 5", 1, 0, 5, " Integral accuracy reduced to 1.0D-08 until last iteration."},
      {"accuracy mode 4, not incremental", 1, -2, 4, " Initial convergence to 1.0D-05 achieved."},
      {"no DIIS: 3- and 4-point extrapolation", 0, 0, 0, " Closed shell SCF:\n", 0, 1},
  };
  int nextrap = 0;  // runs that extrapolated the density
  for (const RefEner& m : RefSCF) {
    real8 e0 = 0.0;
    for (const auto& r : roads) {
      SCOPED_TRACE(std::string(m.mol) + " " + m.basis + ": " + r.what);
      setup(sys(m.mol), m.basis);
      IOp(37) = r.iop37;
      IOp(38) = r.iop38;
      IOp(52) = r.iop52;
      IOp(22) = r.iop22;
      IOp(20) = r.iop20;
      IOp(7) = 200;
      const std::string log = run(r.isto);
      const real8 e = e501()[31];
      EXPECT_NEAR(e, m.e, 1e-7) << log;
      if (e0 == 0.0) e0 = e;
      EXPECT_NEAR(e, e0, 1e-9);
      if (r.iop22 == 1)
        nextrap += log.find("-Point extrapolation.") != std::string::npos;
      else
        EXPECT_NE(log.find(r.line), std::string::npos) << log;
      EXPECT_EQ(log.find("in this build"), std::string::npos) << log;
      int4 sw5 = -1;
      ilsw(2, 5, sw5);
      EXPECT_EQ(sw5, 0);
    }
  }
  EXPECT_GE(nextrap, 4);
}

// The incremental build prints the coefficients of the stored changes; the
// in-memory forms go to record 610 on request (IOp(19) tens digit 1: R1 and
// R2 of an open shell, one after the other, canonical, over the Cartesian
// components).
TEST_F(SCF, IncrementalPrintsAndTheIntegralRecord) {
  setup(H2O, "STO-3G");
  std::string log = run(1);
  EXPECT_NE(log.find(" RMSU="), std::string::npos) << log;
  EXPECT_NE(log.find("    CP:"), std::string::npos);
  // The first cycle builds the whole density (no coefficients), the second
  // a change.
  const std::size_t c1 = log.find(" Cycle   1 "), c2 = log.find(" Cycle   2 "), c3 = log.find(" Cycle   3 ");
  ASSERT_NE(c3, std::string::npos);
  EXPECT_EQ(log.substr(c1, c2 - c1).find(" RMSU="), std::string::npos);
  EXPECT_NE(log.substr(c2, c3 - c2).find(" RMSU="), std::string::npos);
  // So does the first cycle of the full-accuracy stage (accuracy mode 4).
  setup(H2O, "6-31G*");
  IOp(38) = 4;
  log = run(1);
  const std::size_t st = log.find(" Initial convergence to 1.0D-05 achieved.");
  ASSERT_NE(st, std::string::npos) << log;
  const std::size_t nx = log.find(" Cycle", log.find(" Cycle", st) + 1);
  EXPECT_EQ(log.substr(st, nx - st).find(" RMSU="), std::string::npos) << log.substr(st, nx - st);
  EXPECT_LE(itqry(IRwR1), 0);
  setup(NH2, "STO-3G");
  IOp(19) = 10;
  log = run();
  const long tt = 7 * 8 / 2, one = tt * (tt + 1) / 2;
  ASSERT_EQ(itqry(IRwR1), 2 * one) << log;
  Vec r(2 * one), eri(7 * 7 * 7 * 7);
  getblk(IRwR1, 2 * one, 1, r.data());
  interi(1, 1, eri.data());
  auto g = [&](long i, long j, long k, long l) { return eri[((i * 7 + j) * 7 + k) * 7 + l]; };
  // (11|11), and (21|31) = R1 + R2/4.
  EXPECT_NEAR(r[0], g(0, 0, 0, 0) - 0.5 * g(0, 0, 0, 0), 1e-12);
  EXPECT_NEAR(r[one], 2 * g(0, 0, 0, 0), 1e-12);
  const long p21 = 2, p31 = 4;  // pairs (2,1) and (3,1)
  const long at = p31 * (p31 - 1) / 2 + p21 - 1;
  EXPECT_NEAR(r[at] + 0.25 * r[one + at], g(1, 0, 2, 0), 1e-12);
}

// Restricted open shells against Psi4 (testing/refener.h): one set of
// orbitals, stored for both spins, and switch 1 cleared beside switch 22
// for the later links.
TEST_F(SCF, RestrictedOpenShell) {
  for (const RefEner& c : RefROHF) {
    for (int4 isto : {0, 1}) {
      SCOPED_TRACE(std::string(c.mol) + " " + c.basis + (isto ? " recomputed" : ""));
      setup(sys(c.mol), c.basis);
      ilsw(1, 22, 1);
      const std::string log = run(isto);
      const Vec e = e501();
      EXPECT_NEAR(e[31], c.e, 1e-7) << log;
      EXPECT_NEAR(e[43], c.s2, 1e-9);
      EXPECT_NE(log.find(" Restricted open shell SCF:"), std::string::npos);
      EXPECT_NE(log.find(" SCF Done:  E(ROHF) ="), std::string::npos);
      const int n = Mol.NBasis;
      const Vec ca = rec(IRwCA, n * n), cb = rec(IRwCB, n * n), eo = rec(IRwEig, 2 * n);
      EXPECT_EQ(ca, cb);
      for (int i = 0; i < n; ++i) EXPECT_EQ(eo[i], eo[n + i]);
      int4 sw1 = -1, sw22 = -1, sw5 = -1;
      ilsw(2, 1, sw1);
      ilsw(2, 22, sw22);
      ilsw(2, 5, sw5);
      EXPECT_EQ(sw1, 0);
      EXPECT_EQ(sw22, 1);
      EXPECT_EQ(sw5, 0);
    }
  }
  // A closed shell with switch 22 is a restricted open shell without open
  // shells: the closed-shell energy.
  setup(H2O, "STO-3G");
  ilsw(1, 22, 1);
  run();
  EXPECT_NEAR(e501()[31], refener("H2O", "STO-3G", "RHF").e, 1e-7);
}

// More molecules, pure and Cartesian d functions, from Psi4 1.3.2 with the
// settings of testing/refener.h (puream true for the pure cases; geometries in bohr as
// written here; CH3 is bent out of plane on purpose).
TEST_F(SCF, EnergiesWithPureAndCartesianDFunctions) {
  struct {
    const Sys* sys;
    const char* basis;
    int ovr;
    real8 e, s2;
  } cases[] = {
      {&H2O, "cc-pVDZ", -1, -76.0267607337695, 0.0},
      {&H2O, "6-31G*", 0, -76.0090997830222, 0.0},
      {&NH2, "cc-pVDZ", -1, -55.4885973797640, 0.7539773253},
      {&HCN, "6-31G*", 1, -92.8737261015097, 0.0},
      {&O2, "6-31G*", 1, -149.614774316532, 2.034695515},
      {&C2H4, "6-31G*", 1, -78.0310919235808, 0.0},
      {&NH4, "6-31G*", 0, -56.5293512138170, 0.0},
      {&CH3, "6-31G*", 1, -39.5586663782487, 0.7618011362},
      // A small 2s-2p gap: the early cycles smear the occupations, and the
      // energy is that of whole occupations all the same.
      {&Li, "6-31G*", 1, -7.43137233230783, 0.7500024537},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sys->name) + " " + c.basis + (c.ovr == 0 ? " pure" : ""));
    setup(*c.sys, c.basis, c.ovr);
    const std::string log = run();
    const Vec e = e501();
    EXPECT_NEAR(e[31], c.e, 1e-7) << log;
    EXPECT_NEAR(e[43], c.s2, 1e-5);
  }
}

}  // namespace
}  // namespace mrv

namespace mrv {
namespace {

// Conventional SCF (IOp(5) = 1): the integrals onto the integral file once,
// every Fock matrix from it; the energies equal the direct ones and the
// references (STO-3G, testing/refener.h).  Water's file fits the two
// buffers and is kept in memory; IOp(19) = 1 reads it in every cycle; a
// closed shell held in one set (RComp), UHF and ROHF go through the
// closed-shell and open-shell builds.  The file also goes into memory as
// the Raffenetti forms (lodraf), square or canonical; but not a count of
// integrals to keep (IOp(52)), which only a direct SCF can recompute.
TEST_F(SCF, ConventionalIntegrals) {
  struct {
    const char* mol;
    const char* method;  // RHF, UHF, ROHF
    int4 iop19, iop12;
    const char* line;  // a line of the conventional run's log
  } cases[] = {
      {"H2O", "RHF", 0, 0, " Two-electron integrals will be kept in memory, NGetB="},
      {"H2O", "RHF", 1, 0, " Two-electron integrals stored:"},
      {"H2O", "RHF", 0, 1, " Two-electron integrals stored:"},
      {"NH2", "UHF", 1, 0, " UHF open shell SCF:"},
      {"CH2", "UHF", 0, 0, " Two-electron integrals will be kept in memory, NGetB="},
      {"NH2", "ROHF", 1, 0, " Restricted open shell SCF:"},
      {"H2O", "RHF", -4, 0, " Keep integrals in memory in square form"},
      {"CH2", "UHF", 3, 0, " Keep R1 and R2 integrals in memory in canonical form"},
      {"NH2", "ROHF", -4, 0, " Keep integrals in memory in square form"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mol) + " " + c.method + " IOp(19)=" + std::to_string(c.iop19) +
                 " IOp(12)=" + std::to_string(c.iop12));
    real8 e[2] = {0.0, 0.0};
    for (int4 iop5 : {1, 2}) {
      setup(sys(c.mol), "STO-3G");
      ilsw(1, 22, std::string(c.method) == "ROHF" ? 1 : 0);
      IOp(5) = iop5;
      IOp(19) = c.iop19;
      IOp(12) = c.iop12;
      const std::string log = run();
      e[iop5 - 1] = e501()[31];
      if (iop5 == 1) {
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        EXPECT_NE(log.find(std::string(" SCF Done:  E(") + c.method + ") ="), std::string::npos) << log;
      }
    }
    EXPECT_NEAR(e[0], e[1], 1e-9);
    EXPECT_NEAR(e[0], refener(c.mol, "STO-3G", c.method).e, 1e-7);
  }
  setup(H2O, "STO-3G");
  IOp(5) = 1;
  IOp(19) = 3;
  IOp(52) = 1000;
  std::vector<real8> x(4000000);
  testing::internal::CaptureStdout();
  EXPECT_THROW(SCFDrv(x.data(), static_cast<long>(x.size())), ErrorEnd);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("A count of integrals to keep in memory (IOp(52)) needs a direct SCF."), std::string::npos) << log;
}

// The dipole integrals of the integral layer (link 302 stores them in 518)
// contracted with the SCF density of water 6-31G* (Cartesian d), plus the
// nuclear term: mu = sum Z R - tr(P r).  Psi4 1.3.2, same geometry and
// basis (puream false, scf_type pk, d_convergence 1e-10): SCF DIPOLE Z
// -2.2324061219200604 D / 2.541746451895026 = -0.878296149585 a.u.; x and
// y vanish by symmetry.
TEST_F(SCF, DipoleMomentOfWater) {
  const Sys w{"H2O", {8, 1, 1}, {{0, 0, 0.222593}, {0, 1.427624, -0.890370}, {0, -1.427624, -0.890370}}, 0, 1};
  setup(w, "6-31G*");
  const int n = Mol.NBasis;
  ASSERT_EQ(n, 19);
  const std::string log = run();
  const wlen ntt = wlen(n) * (n + 1) / 2;
  const Vec p = rec(IRwPA, ntt);
  Vec d(3 * ntt);
  intdip(purd, purf, d.data());
  const real8 want[3] = {0.0, 0.0, -0.878296149585};
  for (int k = 0; k < 3; ++k) {
    real8 mu = 0;
    for (int a = 0; a < Mol.NAtoms; ++a) mu += Mol.AtmChg[a] * Mol.C[a][k];
    for (int i = 0, q = 0; i < n; ++i)
      for (int j = 0; j <= i; ++j, ++q) mu -= (i == j ? 1.0 : 2.0) * p[q] * d[k * ntt + q];
    EXPECT_NEAR(mu, want[k], 1e-6) << k << log;
  }
}

}  // namespace
}  // namespace mrv

namespace mrv {
namespace {

// The guess of the superposed atoms made here from link 401's density
// (523) starts the same SCF as the guess made in link 401: the same guess
// records (the Fock build from the integrals kept in memory, or a direct
// one when the SCF keeps none, against link 401's direct build), the same
// energy and the same cycles; 523 is emptied.  A closed shell and an
// unrestricted open shell, in memory and recomputed (storage method 1).
TEST_F(SCF, TheSuperposedGuessMadeInTheSCFStartsTheSameSCF) {
  struct Case {
    const Sys& s;
    int4 sto;
  } cases[] = {{H2O, 0}, {NH2, 0}, {H2O, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.s.name) + " storage " + std::to_string(c.sto));
    Vec e[2];
    std::string log[2];
    for (int here = 0; here < 2; ++here) {
      setup(c.s, "6-31G*");
      const int n = Mol.NBasis;
      SadGs(n, n, Mol.NAE, Mol.NBE, Mol.Multip > 1, purd, purf, nullptr, 0, here == 1);
      EXPECT_EQ(itqry(IRwGesP) > 0, here == 1);
      log[here] = run(c.sto);
      e[here] = e501();
      EXPECT_EQ(itqry(IRwGesP), 0);
    }
    EXPECT_NEAR(e[1][31], e[0][31], 1e-10);
    const std::size_t at = log[0].find(" SCF Done:");
    ASSERT_NE(at, std::string::npos) << log[0];
    // The energy and the count of cycles of the SCF Done line.
    EXPECT_NE(log[1].find(log[0].substr(at, log[0].find('\n', at) - at)), std::string::npos) << log[1];
  }
}

}  // namespace
}  // namespace mrv

namespace mrv {
namespace {

// The second line of the formatted checkpoint file from the route: the job
// type from the links after the SCF, the basis of the last basis step
// before it (codes 4 6-31G*, 1 STO-3G), "ZDO" without one.
TEST(FchHed, JobTypeMethodAndBasisFromTheRoute) {
  auto e = [](int4 link, std::initializer_list<std::pair<int, int4>> iops = {}) {
    RouteEntry r;
    r.link = link;
    for (auto [n, v] : iops) r.iop[n - 1] = v;
    return r;
  };
  const RouteEntry b631 = e(301, {{5, 4}}), bsto = e(301, {{5, 1}});
  struct Case {
    std::vector<RouteEntry> route;
    int cur;
    const char* label;
    const char* want;
  } cases[] = {
      {{e(101), b631, e(302), e(401), e(502)}, 5, "RHF", "SP        RHF                           6-31G*"},
      {{e(101), b631, e(302), e(401), e(502), e(701), e(703), e(716)}, 5, "UB3LYP", "Force     UB3LYP                        6-31G*"},
      {{e(101), b631, e(302), e(401), e(502), e(914), e(1014), e(701), e(703), e(716, {{10, 3}})}, 5, "RHF",
       "Freq      RHF                           6-31G*"},
      {{e(101), b631, e(302), e(401), e(502), e(701), e(703), e(716), e(115)}, 5, "RHF", "IRC       RHF                           6-31G*"},
      {{e(101), e(302), e(401), e(502)}, 4, "RHF", "SP        RHF                           ZDO"},
      // MP2 after the SCF is the job's method; an MP2 of a later SCF is not.
      {{e(101), b631, e(302), e(401), e(502), e(801), e(802), e(901)}, 5, "RHF", "SP        RMP2                          6-31G*"},
      {{e(101), b631, e(302), e(401), e(502), e(802), e(901)}, 5, "UHF", "SP        UMP2                          6-31G*"},
      {{e(101), b631, e(302), e(401), e(502), e(120), e(401), e(502), e(802), e(901)}, 5, "RHF",
       "SP        RHF                           6-31G*"},
      // A layered model: the SCF of the second layer has the second basis.
      {{e(101), e(120), b631, e(302), e(401), e(502), e(120), bsto, e(302), e(401), e(502), e(120)}, 11, "RHF",
       "SP        RHF                           STO-3G"},
      {{e(101), e(120), b631, e(302), e(401), e(502), e(120), bsto, e(302), e(401), e(502), e(120)}, 6, "RHF",
       "SP        RHF                           6-31G*"},
  };
  for (const Case& c : cases) {
    const std::string h = fchhed(c.route, c.cur, c.label);
    std::string want = c.want;
    want.resize(72, ' ');
    EXPECT_EQ(h, want);
  }
}

}  // namespace
}  // namespace mrv
