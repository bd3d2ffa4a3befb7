#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "stvfix.h"
#include "util/linalg/linalg.h"
#include "util/print/fmtnum.h"
#include "util/rwf/bnpack.h"

namespace mrv {
namespace {

// The point-charge record of the two charges Q at XYZ (bohr).
void chgrec(const std::vector<double>& Q, const std::vector<double>& XYZ) {
  std::vector<double> f(15, 0.0);
  bnpack(2, 7, &f[0]);
  for (int k = 0; k < 2; ++k) {
    for (int x = 0; x < 3; ++x) f[1 + 7 * k + x] = XYZ[3 * k + x];
    f[1 + 7 * k + 3] = Q[k];
  }
  xwrite(IRwChg, f.data(), 15);
}

using namespace stvfix;

// The stored matrices are the integral layer's: S in 514, T in 516, H =
// T - V in blocks 1 and 2 of 515 (blocks 3 and 4 zero), and the vectors of
// 685 are orthonormal over S.
TEST_F(Stv, StoredMatricesAreTheIntegralLayersAndTheVectorsOrthonormal) {
  struct Case {
    const std::vector<Atom>* mol;
    const char* basis;
    int ovr, charge, multip, n;
  };
  for (const Case& c : {Case{&H2O, "6-31G*", -1, 0, 1, 19}, Case{&H2O, "6-31G*", 0, 0, 1, 18},
                        Case{&NH2, "6-31G*", -1, 0, 2, 19}, Case{&H2O, "cc-pVDZ", -1, 0, 1, 24}}) {
    SCOPED_TRACE(std::string(c.basis) + " ovr=" + std::to_string(c.ovr) + " n=" + std::to_string(c.n));
    molecule(*c.mol, c.basis, c.ovr, c.charge, c.multip);
    ASSERT_EQ(Mol.NBasis, c.n);
    const std::string out = run();
    const long t = ntt();
    OneE m = onee(purd, purf);
    std::vector<double> h(t);
    for (long k = 0; k < t; ++k) h[k] = m.T[k] - m.V[k];
    EXPECT_EQ(itqry(IRwS), t);
    EXPECT_EQ(itqry(IRwH), 4 * t);
    EXPECT_EQ(itqry(IRwT), t);
    EXPECT_EQ(maxdiff(rec(IRwS), m.S), 0.0);
    EXPECT_EQ(maxdiff(rec(IRwT), m.T), 0.0);
    EXPECT_LT(maxdiff(rec(IRwH, t, 0), h), 1e-12);
    EXPECT_EQ(maxdiff(rec(IRwH, t, t), rec(IRwH, t, 0)), 0.0);
    EXPECT_EQ(maxdiff(rec(IRwH, 2 * t, 2 * t), std::vector<double>(2 * t, 0.0)), 0.0);
    EXPECT_EQ(Mol.NBsUse, c.n);
    EXPECT_EQ(itqry(IRwX), static_cast<long>(c.n) * c.n);
    EXPECT_LT(orterr(c.n, c.n, m.S, rec(IRwX)), 1e-9);
    std::vector<int4> sym(100);
    fileio(2, -IRwSy1, intowp(50), sym.data(), 0);
    EXPECT_EQ(sym[0], 1);
    EXPECT_EQ(sym[2], c.n);
    EXPECT_EQ(sym[10], c.n);
    int4 sw49 = -1;
    ilsw(2, 49, sw49);
    EXPECT_EQ(sw49, 0);
    const std::string n6 = fmtI(c.n, 6);
    EXPECT_NE(out.find(" One-electron integrals computed using DIDAR.\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" NBasis=" + n6 + " RedAO= T  NBF=" + n6 + "\n NBsUse=" + n6 + " 1.00D-04 NBFU=" + n6 + "\n"),
              std::string::npos)
        << out;
    for (int k : {IRwS, IRwH, IRwT, IRwSy1, IRwX}) fileio(5, k, 0, nullptr, 0);
  }
}

// The overlap treatments of IOp(32) on water (6-31G*, smallest overlap
// eigenvalue 0.022314111801) and on H2 with its atoms 0.05 bohr apart
// (6-31G**: eigenvalues 8.512272e-05, 2.010105e-04, 1.374055e-03 (twice),
// ...).  Both from Psi4 1.3.2 (MintsHelper overlap, bohr, c1, Cartesian d;
// over p functions the suite's normalisation is Psi4's; water's smallest
// eigenvalue is the same after scaling Psi4's S to unit diagonal, the
// suite's normalisation of Cartesian d).
TEST_F(Stv, OverlapTreatments) {
  struct Case {
    const char* name;
    const std::vector<Atom>* mol;
    const char* basis;
    int iop32, iop59, sw49;
    int nbsuse;       // NBsUse afterwards (-1: as restored, NBasis)
    bool vectors;     // 685 written
    bool fail;        // ends in error
    const char* has;  // printed
    const char* hasnot;
  };
  const Case cases[] = {
      {"default on water", &H2O, "6-31G*", 0, 0, 0, 19, true, false,
       " No basis function dropped: the smallest eigenvalue of the overlap is 2.231D-02 (threshold 1.00D-04).\n"
       " NBasis=    19 RedAO= T  NBF=    19\n NBsUse=    19 1.00D-04 NBFU=    19\n",
       "smallest eigenvalue of the overlap matrix"},
      {"eigenvalue check on water", &H2O, "6-31G*", 1, 0, 0, -1, false, false,
       " The smallest eigenvalue of the overlap matrix is  2.231D-02\n NBasis=    19 RedAO= F  NBF=    19\n",
       "There are"},
      {"no check on water", &H2O, "6-31G*", 2, 0, 0, -1, false, false, " NBasis=    19 RedAO= F", "smallest"},
      {"check with drops allowed", &H2O, "6-31G*", 3, 0, 0, -1, false, false,
       " The smallest eigenvalue of the overlap matrix is  2.231D-02\n NBasis=    19 RedAO= T", "There are"},
      {"any other value checks", &H2O, "6-31G*", 7, 0, 0, -1, false, false,
       " The smallest eigenvalue of the overlap matrix is  2.231D-02\n NBasis=    19 RedAO= F", "There are"},
      {"vectors drop one of H2", &HClose, "6-31G**", 4, 0, 0, 9, true, false,
       "      1 of the    10 basis functions dropped as linearly dependent (overlap eigenvalues at or below the "
       "threshold 1.00D-04); the smallest eigenvalue is 8.512D-05.\n"
       " NBasis=    10 RedAO= T  NBF=    10\n NBsUse=     9 1.00D-04 NBFU=     9\n",
       "smallest eigenvalue of the overlap matrix"},
      {"default drops one of H2", &HClose, "6-31G**", 0, 0, 0, 9, true, false, " NBsUse=     9 1.00D-04", ""},
      {"threshold 1.0D-03 drops two", &HClose, "6-31G**", 4, 3, 0, 8, true, false,
       " NBsUse=     8 1.00D-03 NBFU=     8\n", ""},
      {"switch 49 = 3 doubles 1.0D-04 three times", &HClose, "6-31G**", 0, 0, 3, 8, true, false,
       " NBsUse=     8 8.00D-04 NBFU=     8\n", ""},
      {"eigenvalue check reports and goes on", &HClose, "6-31G**", 1, 0, 0, -1, false, false,
       " There are   1 eigenvalues of the overlap less than 1.0D-04\n"
       " The smallest eigenvalue of the overlap matrix is  8.512D-05\n",
       ""},
      {"check with drops allowed goes on", &HClose, "6-31G**", 3, 0, 0, -1, false, false,
       " There are   1 eigenvalues of the overlap less than 1.0D-04\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int k : {IRwS, IRwH, IRwT, IRwSy1, IRwX}) fileio(5, k, 0, nullptr, 0);
    molecule(*c.mol, c.basis);
    // A 685 of an earlier run: kept by the check, deleted when no check asks
    // for vectors, rewritten by the threshold loop.
    conddf(IRwX, 3);
    IOp = IOpRec{};
    IOp(32) = c.iop32;
    IOp(59) = c.iop59;
    ilsw(1, 49, c.sw49);
    const std::string out = run(c.fail);
    EXPECT_NE(out.find(c.has), std::string::npos) << out;
    if (*c.hasnot) {
      EXPECT_EQ(out.find(c.hasnot), std::string::npos) << out;
    }
    const int n = Mol.NBasis;
    EXPECT_EQ(Mol.NBsUse, c.nbsuse < 0 ? n : c.nbsuse);
    if (c.vectors) {
      EXPECT_EQ(itqry(IRwX), static_cast<long>(n) * Mol.NBsUse);
      EXPECT_LT(orterr(n, Mol.NBsUse, rec(IRwS), rec(IRwX)), 1e-9);
    } else {
      EXPECT_EQ(itqry(IRwX), c.iop32 == 2 ? 0 : 3);
    }
    int4 sw49 = -1;
    ilsw(2, 49, sw49);
    EXPECT_EQ(sw49, c.sw49);
  }
}

// Vectors that never pass a tolerance of 1.0D-20: the threshold doubles
// pass after pass, each pass says so, and switch 49 counts the doublings.
TEST_F(Stv, ThresholdDoublesUntilTheVectorsAreOrthonormal) {
  molecule(HClose, "6-31G**");
  IOp(62) = 20;
  std::string out;
  try {
    testing::internal::CaptureStdout();
    STVRun(X, opts());
    out = testing::internal::GetCapturedStdout();
  } catch (const ErrorEnd&) {
    out = testing::internal::GetCapturedStdout();  // no function left for the electrons
    EXPECT_NE(out.find("remain after the linear-dependence check"), std::string::npos) << out;
  }
  const std::string pat = " Error in orthogonal basis=";
  int lines = 0;
  double thr = 1.0e-4;
  for (size_t p = 0; (p = out.find(pat, p)) != std::string::npos; ++p) {
    thr *= 2.0;
    ++lines;
    const std::string want = "functions, increasing threshold to" + fmtD(thr, 9, 2, 1) + ".\n";
    EXPECT_EQ(out.compare(out.find("functions,", p), want.size(), want), 0) << out;
  }
  EXPECT_GT(lines, 0) << out;
  int4 sw49 = -1;
  ilsw(2, 49, sw49);
  EXPECT_EQ(sw49, lines);
  // What is kept is what the last threshold keeps.
  const int n = Mol.NBasis;
  std::vector<double> v(n * n), e(n);
  diagd(rec(IRwS).data(), v.data(), e.data(), n, nullptr, nullptr, n, 0);
  EXPECT_EQ(Mol.NBsUse, std::count_if(e.begin(), e.end(), [&](double x) { return x > thr; }));
}

// Too few functions for the electrons once the dependences are removed.
TEST_F(Stv, TooFewFunctionsLeftForTheElectronsEndsTheLink) {
  molecule(HClose, "6-31G**");
  IOp(59) = -1;  // threshold 10: every function goes
  const std::string out = run(true);
  EXPECT_NE(out.find(" NBsUse=     0 1.00D+01 NBFU=     0\n"), std::string::npos) << out;
  EXPECT_NE(
      out.find(" Only 0 of the 10 basis functions remain after the linear-dependence check: too few for 1 "
               "alpha and 1 beta electrons.  The check drops a function for each eigenvalue of the overlap below its "
               "threshold, 1.0D+01, 10**-N of IOp(302/59=-1): leave the option out for the default, 1.0D-04, or "
               "give a larger N.\n"),
      std::string::npos)
      << out;
}

// Fewer functions in use than in the basis (an earlier run dropped some)
// where this run may drop none.
TEST_F(Stv, FunctionsDroppedWithoutLeaveEndTheLink) {
  for (int iop32 : {1, 5}) {
    molecule(H2O, "STO-3G");
    Mol.NBsUse = 6;
    IOp(32) = iop32;
    EXPECT_NE(run(true).find(" Basis set is not linearly independant.\n"), std::string::npos);
  }
  IOp(32) = 3;
  run();
  EXPECT_EQ(Mol.NBsUse, 6);
}

// Point charges of file 561 (two, in 7-word groups) in the core
// Hamiltonian, or kept apart in blocks 3 and 4; the nuclei left out.
TEST_F(Stv, PointChargesAndExcludedNuclei) {
  const std::vector<double> q{0.5, -1.25}, xyz{1.0, 2.0, -3.0, -2.5, 0.5, 4.0};
  struct Case {
    int iop41, iop43;
  };
  for (const Case& c : {Case{0, 1}, Case{0, -1}, Case{1, 0}, Case{1, 1}, Case{1, -1}}) {
    SCOPED_TRACE("IOp(41)=" + std::to_string(c.iop41) + " IOp(43)=" + std::to_string(c.iop43));
    molecule(H2O, "6-31G*");
    chgrec(q, xyz);
    IOp = IOpRec{};
    IOp(41) = c.iop41;
    IOp(43) = c.iop43;
    run();
    const long t = ntt();
    const bool nuc = c.iop41 == 0;
    OneE all =
        onee(purd, purf, nuc, c.iop43 != 0 ? q : std::vector<double>{}, c.iop43 != 0 ? xyz : std::vector<double>{});
    OneE own = onee(purd, purf, false, q, xyz);
    OneE base = onee(purd, purf, nuc);
    std::vector<double> h(t), vq(t, 0.0);
    for (long k = 0; k < t; ++k) {
      h[k] = c.iop43 < 0 ? base.T[k] - base.V[k] : all.T[k] - all.V[k];
      if (c.iop43 < 0) vq[k] = -own.V[k];
    }
    EXPECT_LT(maxdiff(rec(IRwH, t, 0), h), 1e-12);
    EXPECT_LT(maxdiff(rec(IRwH, t, t), h), 1e-12);
    EXPECT_LT(maxdiff(rec(IRwH, t, 2 * t), vq), 1e-10);
    EXPECT_LT(maxdiff(rec(IRwH, t, 3 * t), vq), 1e-10);
    if (c.iop41 != 0 && c.iop43 == 0) {
      EXPECT_EQ(maxdiff(rec(IRwH, t, 0), rec(IRwT)), 0.0);
    }
    for (int k : {IRwS, IRwH, IRwT, IRwChg, IRwSy1, IRwX}) fileio(5, k, 0, nullptr, 0);
  }
}

// With the nuclei left out and no point charges the core Hamiltonian is T
// itself, written to blocks 1 and 2 of 515 like any other: the SCF never
// finds there the H of an earlier run of the link (here one with the
// nuclei), nor the zeros of a record only defined.
TEST_F(Stv, NucleiLeftOutReplaceTheCoreHamiltonianOfAnEarlierRun) {
  molecule(H2O, "6-31G*");
  run();
  const long t = ntt();
  ASSERT_GT(maxdiff(rec(IRwH, t, 0), rec(IRwT)), 1.0);
  IOp(41) = 1;
  run();
  EXPECT_EQ(itqry(IRwH), 4 * t);
  EXPECT_EQ(maxdiff(rec(IRwH, t, 0), rec(IRwT)), 0.0);
  EXPECT_EQ(maxdiff(rec(IRwH, t, t), rec(IRwT)), 0.0);
  EXPECT_EQ(maxdiff(rec(IRwH, 2 * t, 2 * t), std::vector<double>(2 * t, 0.0)), 0.0);
}

// IOp(29) is the integral cutoff of the attraction: two waters 8 bohr
// apart, whose attractions across the gap run from about 1.0D-3 down.  H
// differs from T - V by less than the cutoff, and a cutoff of 1.0D-4
// leaves out attractions far above what rounding shows.
TEST_F(Stv, TheIntegralCutoffBoundsWhatTheAttractionLeavesOut) {
  const std::vector<Atom> two{
      {8, {0, 0, -0.124038860}}, {1, {0, 1.431430901, 0.984293362}},   {1, {0, -1.431430901, 0.984293362}},
      {8, {0.5, 0.3, 8.0}},      {1, {0.5, 1.731430901, 9.108332222}}, {1, {0.5, -1.131430901, 9.108332222}}};
  const struct {
    int4 iop29;
    double cut;
    bool drops;  // leaves out more than rounding shows
  } cases[] = {{0, 1.0e-13, false}, {8, 1.0e-8, false}, {4, 1.0e-4, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE("IOp(29)=" + std::to_string(c.iop29));
    molecule(two, "6-31G*");
    IOp = IOpRec{};
    IOp(29) = c.iop29;
    run();
    const long t = ntt();
    OneE m = onee(purd, purf);
    std::vector<double> h(t);
    for (long k = 0; k < t; ++k) h[k] = m.T[k] - m.V[k];
    const double off = maxdiff(rec(IRwH, t, 0), h);
    EXPECT_LT(off, c.cut);
    if (c.drops) {
      EXPECT_GT(off, 1.0e-10);
    }
    EXPECT_EQ(maxdiff(rec(IRwH, t, t), rec(IRwH, t, 0)), 0.0);
    for (int k : {IRwS, IRwH, IRwT, IRwSy1, IRwX}) fileio(5, k, 0, nullptr, 0);
  }
}

// Print levels: the matrices and the orthonormality errors with IOp(33)
// = 1; the eigenvectors of S with 3.
TEST_F(Stv, Prints) {
  molecule(H2O, "STO-3G");
  IOp(33) = 1;
  std::string out = run();
  for (const char* s :
       {" ****** Overlap ******\n", " ****** Kinetic Energy ******\n", " ***** Potential Energy *****\n",
        " ****** Core Hamiltonian ******\n", " TstOVc:  Largest diagonal error=", " TstOVc:  Largest same sym error="})
    EXPECT_NE(out.find(s), std::string::npos) << s << "\n" << out;
  EXPECT_EQ(out.find("diff sym"), std::string::npos) << out;
  IOp = IOpRec{};
  IOp(32) = 1;
  IOp(34) = 3;
  out = run();
  EXPECT_NE(out.find(" Eigenvectors of S:\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" The smallest eigenvalue of the overlap matrix is  3.427D-01\n"), std::string::npos) << out;
}

// The Rys path (IOp(40) or IOp(38) ending in 2) stores what the engine
// path stores, element by element, with the nuclei, with point charges
// taken in or kept apart, and with the nuclei left out (then 515 holds T,
// or T minus the charges' attraction).
TEST_F(Stv, RysPathStoresWhatTheEnginePathStores) {
  const std::vector<double> q{0.5, -1.25}, xyz{1.0, 2.0, -3.0, -2.5, 0.5, 4.0};
  struct Case {
    const char* basis;
    int iop38, iop40, iop41, iop43;
  };
  const Case cases[] = {{"6-31G*", 0, 1, 0, 0},    {"cc-pVDZ", 2, 0, 0, 0}, {"6-31G*", 0, 1, 0, 1},
                        {"6-31G*", 0, 1, 0, -1},   {"6-31G*", 0, 1, 1, 0},  {"6-31G*", 0, 1, 1, 1},
                        {"cc-pVDZ", 12, 0, 1, -1}, {"STO-3G", 0, -2, 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.basis) + " IOp(38)=" + std::to_string(c.iop38) + " IOp(40)=" + std::to_string(c.iop40) +
                 " IOp(41)=" + std::to_string(c.iop41) + " IOp(43)=" + std::to_string(c.iop43));
    std::vector<double> ref[3];
    for (int rys : {0, 1}) {
      for (int k : {IRwS, IRwH, IRwT, IRwChg, IRwSy1, IRwX}) fileio(5, k, 0, nullptr, 0);
      molecule(H2O, c.basis);
      chgrec(q, xyz);
      IOp = IOpRec{};
      IOp(41) = c.iop41;
      IOp(43) = c.iop43;
      if (rys) IOp(38) = c.iop38, IOp(40) = c.iop40;
      const std::string out = run();
      const char* said = rys ? " One-electron integrals computed using Rys.\n" : " computed using DIDAR.\n";
      EXPECT_NE(out.find(said), std::string::npos) << out;
      const long t = ntt();
      ASSERT_EQ(itqry(IRwH), 4 * t);
      const std::vector<double> got[3] = {rec(IRwS), rec(IRwT), rec(IRwH)};
      if (!rys) {
        for (int k = 0; k < 3; ++k) ref[k] = got[k];
        continue;
      }
      EXPECT_LT(maxdiff(got[0], ref[0]), 1e-12);
      EXPECT_LT(maxdiff(got[1], ref[1]), 1e-12);
      EXPECT_LT(maxdiff(got[2], ref[2]), 1e-12);
      if (c.iop41 != 0 && c.iop43 == 0) {
        EXPECT_EQ(maxdiff(rec(IRwH, t, 0), rec(IRwT)), 0.0);
      }
    }
  }
}

// A shell above f stops the Rys path before anything is written; the engine
// path is not asked.
TEST_F(Stv, RysPathStopsAboveF) {
  molecule(H2O, "STO-3G");
  B.MaxTyp = 4;
  rdwrb(1, 0);
  IOp(40) = 1;
  const std::string out = run(true);
  EXPECT_NE(out.find("MaxTyp>3 in STVOld."), std::string::npos) << out;
  EXPECT_EQ(itqry(IRwS), 0);
}

// The absolute overlap on request (tens digit of IOp(36)), over the
// Cartesian components (water, 6-31G* Cartesian: the same functions as S)
// and, with 3, over the primitive functions: written after S in 514.  The
// diagonal is 1 within the grid's error (2e-5 for the grid 99302), A is
// never below |S|, and over the s primitives, positive everywhere, it is
// their overlap.
TEST_F(Stv, AbsoluteOverlap) {
  setenv("MORVA_GRIDDIR", MORVANE_SOURCE_DIR "/data/grids", 1);
  const double grid = 2e-5;
  for (int iabs : {2, 3}) {
    SCOPED_TRACE("IAbs=" + std::to_string(iabs));
    for (int k : {IRwS, IRwH, IRwT, IRwSy1, IRwX}) fileio(5, k, 0, nullptr, 0);
    molecule(H2O, "6-31G*", 1);
    IOp = IOpRec{};
    IOp(36) = iabs == 2 ? 20 : -31;
    IOp(33) = 1;
    const std::string out = run();
    EXPECT_NE(out.find("Absolute Overlap:"), std::string::npos);
    EXPECT_EQ(out.find("Absolute Overlap over Primitives:") != std::string::npos, iabs == 3);
    const long t = ntt(), np = 6 + 3 + 3 * 3 + 1 + 3 + 6 + 2 * (3 + 1), tp = iabs == 3 ? np * (np + 1) / 2 : 0;
    ASSERT_EQ(itqry(IRwS), 2 * t + tp);
    const std::vector<double> S = rec(IRwS, t, 0), A = rec(IRwS, t, t);
    OneE m = onee(purd, purf);
    EXPECT_EQ(maxdiff(S, m.S), 0.0);
    for (int i = 0; i < Mol.NBasis; ++i) {
      EXPECT_NEAR(A[i * (i + 1) / 2 + i], 1.0, grid) << i;
      for (int j = 0; j <= i; ++j) EXPECT_GE(A[i * (i + 1) / 2 + j], std::fabs(S[i * (i + 1) / 2 + j]) - grid);
    }
    if (iabs != 3) continue;
    const std::vector<double> AP = rec(IRwS, tp, 2 * t);
    // The s primitives: where each sits in the primitive numbering.
    struct Prm {
      long k;
      double a, c[3];
    };
    std::vector<Prm> sp;
    long k = 0;
    for (int s = 1; s <= B.NShell; ++s) {
      const int nc = (B.ShellT(s) + 1) * (B.ShellT(s) + 2) / 2;
      for (int q = 0; q < B.ShellN(s); ++q, k += nc)
        if (B.ShellT(s) == 0) sp.push_back({k, B.EXX(B.ShellA(s) + q), {B.ShellX(s), B.ShellY(s), B.ShellZ(s)}});
    }
    ASSERT_EQ(k, np);
    for (const Prm& x : sp) {
      EXPECT_NEAR(AP[x.k * (x.k + 1) / 2 + x.k], 1.0, grid);
      for (const Prm& y : sp) {
        if (y.k > x.k) continue;
        const double p = x.a + y.a,
                     r2 = std::pow(x.c[0] - y.c[0], 2) + std::pow(x.c[1] - y.c[1], 2) + std::pow(x.c[2] - y.c[2], 2);
        const double sxy = std::pow(4.0 * x.a * y.a / (p * p), 0.75) * std::exp(-x.a * y.a / p * r2);
        EXPECT_NEAR(AP[x.k * (x.k + 1) / 2 + y.k], sxy, grid) << x.k << " " << y.k;
      }
    }
  }
  unsetenv("MORVA_GRIDDIR");
}

// The absolute overlap of single s primitives on two centres (exponents
// 0.8 and 0.5, 1.1 bohr apart), the second with a positive or a negative
// coefficient: the diagonal is 1 and A(2,1) is |S(2,1)|, so -S(2,1) when
// the functions have opposite signs everywhere.  Nothing is written with
// file 0.
TEST_F(Stv, AbsoluteOverlapOfFunctionsOfOppositeSign) {
  setenv("MORVA_GRIDDIR", MORVANE_SOURCE_DIR "/data/grids", 1);
  const double a = 0.8, b = 0.5, r = 1.1, p = a + b;
  const double s12 = std::pow(4.0 * a * b / (p * p), 0.75) * std::exp(-a * b / p * r * r);
  for (double sign : {1.0, -1.0}) {
    SCOPED_TRACE(sign);
    // STO-3G hydrogen: one s shell of three primitives per atom, cut to
    // their first primitive.
    molecule({{1, {0, 0, 0}}, {1, {0, 0, r}}}, "STO-3G");
    ASSERT_EQ(B.NShell, 2);
    B.ShellN(1) = B.ShellN(2) = 1;
    B.EXX(B.ShellA(1)) = a;
    B.CN(B.ShellA(1)) = std::pow(2.0 * a / std::acos(-1.0), 0.75);
    B.EXX(B.ShellA(2)) = b;
    B.CN(B.ShellA(2)) = sign * std::pow(2.0 * b / std::acos(-1.0), 0.75);
    ASSERT_EQ(getnb6(), 2);
    const double S21 = sign * s12;
    std::vector<double> A(3, -1.0);
    AbsOvl(IO.IOut, 0, 2, 0, 0, 2, 2, 0, Mol.IAn, &Mol.C[0][0], A.data(), nullptr, 0);
    EXPECT_NEAR(A[0], 1.0, 1e-5);
    EXPECT_NEAR(A[2], 1.0, 1e-5);
    EXPECT_NEAR(A[1], sign > 0 ? S21 : -S21, 1e-5);
  }
  unsetenv("MORVA_GRIDDIR");
}

TEST_F(Stv, TooLittleMemory) {
  molecule(H2O, "6-31G*");
  memory(10100);
  EXPECT_NE(run(true).find("Out of memory in STVDrv-2:"), std::string::npos);
  memory(10300 + 3 * ntt());
  EXPECT_NE(run(true).find("Out of memory in STVDrv-CheckS1:"), std::string::npos);
}

}  // namespace
}  // namespace mrv
