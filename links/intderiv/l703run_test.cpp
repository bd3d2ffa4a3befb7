// Link 703 as a program, started as the link before it starts it, on a
// read-write file that holds the molecule, the basis, records 584 and 585
// and the switches and options of each case: switch 24 = -1 skips the link
// and leaves both records as they were; the runs this build refuses end
// with their message before anything is written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "intderiv.h"
#include "morvane/basis.h"
#include "morvane/mcset.h"
#include "morvane/recnums.h"
#include "morvane/records.h"
#include "testing/datadirs.h"
#include "testing/linkstep.h"
#include "testing/testrwf.h"
#include "util/basis/basisset.h"
#include "util/basis/p2cart.h"
#include "util/basis/rdwrb.h"
#include "util/fock/jk.h"
#include "util/scf/scffix.h"
#include "util/ints/d1e.h"
#include "util/rwf/bnpack.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

class Run703 : public DataDirs {
 protected:
  TestRwf rwf;
  const std::string& dir = rwf.dir;
  // Records 584 and 585 before the run.
  std::vector<double> f0 = std::vector<double>(9), fc0 = std::vector<double>(45);
  // Records 602 and 532 (when not empty).
  std::vector<double> s602, p532;
  // Further records (number, words).
  std::map<int, std::vector<double>> extra;
  // The basis of job() and its d functions (0 pure, 1 Cartesian).
  std::string bas = "STO-3G";
  int ovrd = 1;

  // The job files of a step whose SCF has run (without its densities),
  // switches Sw set, the route 703 with options Opts.
  void job(std::vector<std::pair<int, int>> Sw, std::vector<std::pair<int, int>> Opts) {
    clear_records();
    int4 zero = 0;
    ilsw(3, IRwSw, zero);
    std::memset(&Mol, 0, sizeof Mol);
    const int4 z[3] = {8, 1, 1};
    const double c[9] = {0, 0, 0.222593, 0, 1.427624, -0.890370, 0, -1.427624, -0.890370};
    Mol.NAtoms = 3;
    for (int a = 0; a < 3; ++a) {
      Mol.IAn[a] = z[a];
      Mol.AtmChg[a] = z[a];
      for (int k = 0; k < 3; ++k) Mol.C[a][k] = c[3 * a + k];
    }
    Mol.NE = 10, Mol.NAE = Mol.NBE = 5, Mol.Multip = 1;
    int pd = 1, pf = 1, n = 0;
    basisset(bas, ovrd, 1, pd, pf, n);
    Mol.NBasis = Mol.NBsUse = n;
    ilsw(1, 2, pd);
    ilsw(1, 16, pf);
    rdwrb(1, 0);
    for (auto [s, v] : Sw) ilsw(1, s, v);
    stepfiles(dir);
    for (int k = 0; k < 9; ++k) f0[k] = 0.1 * (k + 1);
    for (int k = 0; k < 45; ++k) fc0[k] = -0.01 * (k + 1);
    xwrite(IRwFrc, f0.data(), 9);
    xwrite(IRwFC, fc0.data(), 45);
    if (!s602.empty()) xwrite(602, s602.data(), static_cast<wlen>(s602.size()));
    if (!p532.empty()) xwrite(IRwPT, p532.data(), static_cast<wlen>(p532.size()));
    for (const auto& [r, w] : extra) xwrite(r, w.data(), static_cast<wlen>(w.size()));
    std::vector<RouteEntry> r(1);
    r[0].link = 703;
    for (auto [k, v] : Opts) r[0].iop[k - 1] = v;
    steprte(r);
  }

  // Runs l703.exe; returns its exit status and output, the read-write
  // file open again.
  int run(std::string& Out) { return runlink(dir, 703, Out); }

  // Records 584 and 585 are as job() wrote them.
  void untouched() {
    std::vector<double> f(9), fc(45);
    ASSERT_EQ(itqry(IRwFrc), 9);
    ASSERT_EQ(itqry(IRwFC), 45);
    fileio(2, -IRwFrc, 9, f.data(), 0);
    fileio(2, -IRwFC, 45, fc.data(), 0);
    EXPECT_EQ(f, f0);
    EXPECT_EQ(fc, fc0);
  }
};

TEST_F(Run703, Switch24SkipsTheLink) {
  job({{24, -1}}, {{10, 2}});
  std::string out;
  ASSERT_EQ(run(out), 0) << out;
  EXPECT_EQ(out.find("Compute integral"), std::string::npos) << out;
  EXPECT_NE(out.find("Normal termination"), std::string::npos) << out;
  untouched();
}

// What this build refuses ends the link before a record is read or
// written.
TEST_F(Run703, RefusalsLeaveTheRecordsAlone) {
  const struct {
    std::vector<std::pair<int, int>> sw, iop;
    const char* msg;
  } cases[] = {
      {{{22, 2}},
       {},
       " Link 703: the GVB data (file 568) hold 0 words, not the counts and the 1 words they ask for.\n"},
      {{{22, 3}},
       {},
       " Link 703: the MCSCF set-up (file 630) does not give the counts of 7 basis functions and an active space.\n"},
      {{}, {{13, 4}}, " Failed to retreive CIS density.\n"},
      {{},
       {{13, 6}},
       " Link 703: the density derivatives (file 592) hold 0 words, not the 336 of 12 perturbations over 7 basis "
       "functions.  They are written by link 1014, on the road of CIS(Root=N) Freq, where IOp(703/13=6) goes to a run "
       "of link 703 after it.\n"},
      {{},
       {{13, 6}, {12, 2}},
       " Link 703 needs the two-particle density derivatives of a generalized density (IOp(13)=6 with IOp(12)=2) "
       "(file 650), which no link of this build writes.\n"},
      {{},
       {{13, 6}, {60, 3}},
       " Link 703: density derivatives (IOp(13)=6) lack the exchange-correlation part of a density functional in "
       "this build: Hartree-Fock references only.\n"},
      {{}, {{12, 1}}, " Requested density is not available.\n"},
      {{},
       {{41, 1}},
       " Link 703 needs the function flags of IOp(41) (file 566), which no link of this build writes.\n"},
      {{}, {{11, 4}}, " VRysD is not included in this version.\n"},
      {{}, {{11, 10}}, " This is illegal.\n"},
      {{}, {{11, 7}}, " Unrecognized value for IAlg=         7.\n"},
      {{}, {{10, 5}}, " Illegal IOp(10)=5: 0, 1 or 2 is wanted.\n"},
      {{}, {{20, 3}}, " Illegal IOp(20)=3: 0, 1 or 2 is wanted.\n"},
      {{},
       {{20, 1}, {60, 3}},
       " Link 703: the derivative matrices (IOp(20)=1) are for Hartree-Fock references (RHF, UHF, ROHF) only.\n"},
      {{}, {}, " Link 703: file 532 holds 0 words, not the 28 of a density.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.msg);
    job(c.sw, c.iop);
    std::string out;
    EXPECT_EQ(run(out), 1) << out;
    EXPECT_NE(out.find(c.msg), std::string::npos) << out;
    untouched();
    jobclose(UnitRWF, true);
    jobopen(UnitRWF, (dir + "/rwf").c_str(), JobOpen::New);
  }
}

// An external two-particle density whose stream is short, or longer than
// the quartets of the basis, ends the link naming the record, before
// either record is written.
TEST_F(Run703, StreamOfAnotherLengthEndsTheLink) {
  const struct {
    int iop13;
    wlen words;
    const char* msg;
  } cases[] = {
      {2, 0, " Link 703: the external two-particle density (file 602) ends early: it holds 0 words"},
      {3, 10, " Link 703: the external two-particle density (file 602) ends early: it holds 10 words"},
      {2, 100000, " Link 703: the external two-particle density (file 602) holds 100000 words, not the "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.msg);
    s602.assign(c.words, 0.5);
    job({}, {{13, c.iop13}});
    std::string out;
    EXPECT_EQ(run(out), 1) << out;
    EXPECT_NE(out.find(c.msg), std::string::npos) << out;
    if (c.words == 100000) {
      EXPECT_NE(out.find("basis functions: it was written for another basis."), std::string::npos) << out;
    }
    untouched();
    jobclose(UnitRWF, true);
    jobopen(UnitRWF, (dir + "/rwf").c_str(), JobOpen::New);
  }
}

// A zero stream added to the density's own two-particle density leaves the
// forces as they are.
TEST_F(Run703, ZeroStreamAddsNothing) {
  for (int k = 0; k < 28; ++k) p532.push_back(0.1 * std::sin(k + 1.0) + (k == 0 || k == 2 ? 1.0 : 0.0));
  // The stream's length for the basis of job().
  job({}, {});
  const long len = d2strm(602, 1, 1, 1).Off.back();
  jobclose(UnitRWF, true);
  jobopen(UnitRWF, (dir + "/rwf").c_str(), JobOpen::New);
  std::vector<double> want;
  for (int ty : {1, 3}) {
    s602.assign(ty == 3 ? len : 0, 0.0);
    job({}, {{13, ty}});
    std::string out;
    ASSERT_EQ(run(out), 0) << out;
    if (ty == 3) {
      EXPECT_NE(out.find(" Adding in external 2PDM contributions."), std::string::npos) << out;
    }
    std::vector<double> f(9);
    fileio(2, -IRwFrc, 9, f.data(), 0);
    if (want.empty()) want = f;
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(f[k], want[k], 1e-12) << k;
    jobclose(UnitRWF, true);
    jobopen(UnitRWF, (dir + "/rwf").c_str(), JobOpen::New);
  }
  // The forces moved from what job() wrote.
  EXPECT_GT(std::abs(want[2] - f0[2]), 1e-3);
}

// A generalized density (IOp(12)) stands for the SCF density in the
// z-density, G - P/2: the SCF density passed as the generalized one gives
// the forces of the SCF density, for a closed shell and for two spins
// (file 603 holding alpha then beta); twice it triples the link's
// contribution, the z-density being three times P/2.  A density of
// another length ends the link.
TEST_F(Run703, GeneralizedDensityStandsForTheScfDensity) {
  std::vector<double> p;
  for (int k = 0; k < 28; ++k) p.push_back(0.1 * std::sin(k + 1.0) + (k == 0 || k == 2 || k == 5 ? 1.0 : 0.0));
  std::vector<double> pb(p);
  for (double& x : pb) x *= 0.7;
  // File 603 holding density Code, L words.
  auto gdir = [](int4 Code, const std::vector<double>& D) {
    std::vector<double> w(2);
    bnpack(1, -1, &w[0]);
    bnpack(Code, static_cast<int4>(D.size()), &w[1]);
    w.insert(w.end(), D.begin(), D.end());
    return w;
  };
  std::vector<double> p2(p), ppb(p);
  for (double& x : p2) x *= 2.0;
  ppb.insert(ppb.end(), pb.begin(), pb.end());
  const struct {
    std::vector<std::pair<int, int>> sw, iop;
    std::map<int, std::vector<double>> recs;
    double scale;  // the link's contribution against the first run's
  } runs[] = {
      {{}, {}, {{IRwPT, p}}, 1.0},
      {{}, {{12, 8}}, {{IRwPT, p}, {IRwGDn, gdir(8, p)}}, 1.0},
      {{}, {{12, 8}}, {{IRwPT, p}, {IRwGDn, gdir(8, p2)}}, 3.0},
      {{{1, 1}}, {}, {{IRwPA, p}, {IRwPB, pb}}, 0.0},
      {{{1, 1}}, {{12, 5}}, {{IRwPA, p}, {IRwPB, pb}, {IRwGDn, gdir(5, ppb)}}, 0.0},
  };
  std::vector<double> want;
  for (size_t r = 0; r < 5; ++r) {
    SCOPED_TRACE(r);
    extra = runs[r].recs;
    job(runs[r].sw, runs[r].iop);
    std::string out;
    ASSERT_EQ(run(out), 0) << out;
    std::vector<double> f(9);
    fileio(2, -IRwFrc, 9, f.data(), 0);
    EXPECT_GT(std::abs(f[2] - f0[2]), 1e-3);
    if (r == 0 || r == 3) want = f;
    const double s = r < 3 ? runs[r].scale : 1.0;
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(f[k] - f0[k], s * (want[k] - f0[k]), 1e-10) << k;
    jobclose(UnitRWF, true);
    jobopen(UnitRWF, (dir + "/rwf").c_str(), JobOpen::New);
  }
  extra = {{IRwPT, p}, {IRwGDn, gdir(8, ppb)}};
  job({}, {{12, 8}});
  std::string out;
  EXPECT_EQ(run(out), 1) << out;
  EXPECT_NE(out.find("603"), std::string::npos) << out;
  untouched();
  extra.clear();
}

// A GVB wavefunction of four orbitals, two in the closed shell and two in
// high-spin open shells (f = 1/2, a = 1/2, b = -1/2), has the forces of the
// unrestricted densities alpha = closed + open, beta = closed; with every
// orbital in the closed shell, those of the closed shell of twice its
// density.  568 shorter than its counts ask for ends the link.
TEST_F(Run703, GvbHasTheForcesOfItsSpinDensities) {
  const int no = 4, nb = 7;
  std::vector<double> c(no * nb);
  for (int k = 0; k < no * nb; ++k) c[k] = 0.6 * std::cos(1.3 * k + 0.4);
  // Packed C C^T over the orbitals listed.
  auto den = [&](std::initializer_list<int> Orbs) {
    std::vector<double> d;
    for (int i = 0; i < nb; ++i)
      for (int j = 0; j <= i; ++j) {
        double x = 0.0;
        for (int m : Orbs) x += c[m * nb + i] * c[m * nb + j];
        d.push_back(x);
      }
    return d;
  };
  // Record 568 of the orbital list L (shells of orbitals 1 to 4).
  auto gvb = [&](const int(&L)[4]) {
    std::vector<double> w(1 + 2 + 3 + 18, 0.0);
    bnpack(4, 3, &w[0]);
    std::memcpy(&w[1], L, sizeof(int4) * 4);
    const double f[3] = {1.0, 0.5, 0.5};
    for (int k = 0; k < 3; ++k) w[3 + k] = f[k];
    for (int k = 0; k < 9; ++k) w[6 + k] = 0.5, w[15 + k] = -0.5;
    return w;
  };
  const std::vector<double> dc = den({0, 2}), da = den({0, 1, 2, 3});
  const int open[4] = {1, 2, 1, 3}, closed[4] = {1, 1, 1, 1};
  std::vector<double> twice(dc.size());
  for (size_t k = 0; k < dc.size(); ++k) twice[k] = 2.0 * da[k];
  const struct {
    std::vector<std::pair<int, int>> sw;
    std::map<int, std::vector<double>> recs;
  } runs[] = {
      {{{1, 1}}, {{IRwPA, da}, {IRwPB, dc}}},
      {{{22, 2}}, {{IRwGVB, gvb(open)}, {IRwCA, c}}},
      {{}, {{IRwPT, twice}}},
      {{{22, 2}}, {{IRwGVB, gvb(closed)}, {IRwCA, c}}},
  };
  std::vector<double> want;
  for (size_t r = 0; r < 4; ++r) {
    SCOPED_TRACE(r);
    extra = runs[r].recs;
    job(runs[r].sw, {});
    std::string out;
    ASSERT_EQ(run(out), 0) << out;
    std::vector<double> f(9);
    fileio(2, -IRwFrc, 9, f.data(), 0);
    if (r % 2 == 0) want = f;
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(f[k], want[k], 1e-10) << k;
    EXPECT_GT(std::abs(f[2] - f0[2]), 1e-3);
    jobclose(UnitRWF, true);
    jobopen(UnitRWF, (dir + "/rwf").c_str(), JobOpen::New);
  }
  std::vector<double> shrt = gvb(open);
  shrt.resize(10);
  extra = {{IRwGVB, shrt}, {IRwCA, c}};
  job({{22, 2}}, {});
  std::string out;
  EXPECT_EQ(run(out), 1) << out;
  EXPECT_NE(out.find(" Link 703: the GVB data (file 568) hold 10 words, not the counts and the 24 words they ask for."),
            std::string::npos)
      << out;
  untouched();
  extra.clear();
}

// An MCSCF wavefunction of two core orbitals and two singly occupied active
// orbitals whose active-space density is what the unrestricted density
// alpha = core + active, beta = core adds to the closed-shell density of
// their total: -(O_ik O_jl + O_il O_jk)/4 of the active density O, that is
// -1/2 at ({v v}, {v v}) and -1/4 at ({v w}, {v w}).  It has the forces of
// those unrestricted densities, and so has the GVB-CAS form of one pair of
// the two orbitals whose G3 is the total density (G1 = G2 = 0).
TEST_F(Run703, McscfHasTheForcesOfItsSpinDensities) {
  const int nb = 7;
  std::vector<double> c(4 * nb);
  for (int k = 0; k < 4 * nb; ++k) c[k] = 0.6 * std::cos(1.3 * k + 0.4);
  auto den = [&](std::initializer_list<int> Orbs, double X) {
    std::vector<double> d;
    for (int i = 0; i < nb; ++i)
      for (int j = 0; j <= i; ++j) {
        double x = 0.0;
        for (int m : Orbs) x += c[m * nb + i] * c[m * nb + j];
        d.push_back(X * x);
      }
    return d;
  };
  // Orbitals 0 and 1 the core, 2 and 3 the active space.
  const std::vector<double> dc = den({0, 1}, 1.0), da = den({0, 1, 2, 3}, 1.0), tot0 = den({2, 3}, 1.0);
  std::vector<double> tot(dc.size());
  for (size_t k = 0; k < dc.size(); ++k) tot[k] = 2.0 * dc[k] + tot0[k];
  const std::vector<double> p2 = {-0.5, 0.0, -0.25, 0.0, 0.0, -0.5};
  auto setup = [&](int IPairs) {
    SetParRec m{};
    m.NBas = nb, m.NCore = 2, m.NActO = 2, m.NActTT = 3, m.NActInt = 6, m.NGVBAd = IPairs;
    std::vector<double> w(5);
    std::memcpy(w.data(), &m, sizeof m);
    return w;
  };
  std::vector<double> gc = p2;
  gc.insert(gc.end(), tot.begin(), tot.end());
  gc.resize(p2.size() + 3 * tot.size(), 0.0);
  const struct {
    std::vector<std::pair<int, int>> sw;
    std::map<int, std::vector<double>> recs;
  } runs[] = {
      {{{1, 1}}, {{IRwPA, da}, {IRwPB, dc}}},
      {{{22, 3}}, {{IRwPT, tot}, {IRwMCI, setup(0)}, {IRwMC2, p2}, {IRwCA, c}}},
      {{{22, 3}}, {{IRwPT, tot}, {IRwMCI, setup(1)}, {IRwMC2, gc}, {IRwCA, c}}},
  };
  std::vector<double> want;
  for (size_t r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    extra = runs[r].recs;
    job(runs[r].sw, {});
    std::string out;
    ASSERT_EQ(run(out), 0) << out;
    if (r == 2) {
      EXPECT_NE(out.find(" GVBCAS, IPairs=    1."), std::string::npos) << out;
    }
    std::vector<double> f(9);
    fileio(2, -IRwFrc, 9, f.data(), 0);
    if (r == 0) want = f;
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(f[k], want[k], 1e-10) << k;
    jobclose(UnitRWF, true);
    jobopen(UnitRWF, (dir + "/rwf").c_str(), JobOpen::New);
  }
  // Without the active orbitals' correction the forces differ.
  extra = {{IRwPT, tot}, {IRwMCI, setup(0)}, {IRwMC2, std::vector<double>(6, 0.0)}, {IRwCA, c}};
  job({{22, 3}}, {});
  std::string out;
  ASSERT_EQ(run(out), 0) << out;
  std::vector<double> f(9);
  fileio(2, -IRwFrc, 9, f.data(), 0);
  EXPECT_GT(std::abs(f[2] - want[2]) + std::abs(f[4] - want[4]), 1e-4);
  extra.clear();
}

// IOp(20) = 1 stores S^x (588), H^x (589) and F^x of each spin (590), 3N
// triangles each in the basis as used: their traces with a density agree
// with the one-electron kernel's terms of the same density over the
// Cartesian components, and half the trace of each spin's density with
// F^x - H^x is the two-electron part of the gradient that the link adds
// to 584 (closed shell and two spins; STO-3G, and 6-31G* with pure d).
TEST_F(Run703, DerivativeMatricesOfTheScfDensities) {
  const long n3 = 9;
  for (int b = 0; b < 2; ++b) {
    bas = b == 0 ? "STO-3G" : "6-31G*";
    ovrd = b == 0 ? 1 : 0;
    const int nb = b == 0 ? 7 : 18;
    const long ntt = static_cast<long>(nb) * (nb + 1) / 2;
    std::vector<double> pa, pb, pt;
    for (int i = 0; i < nb; ++i)
      for (int j = 0; j <= i; ++j) {
        const double k = static_cast<double>(pa.size());
        pa.push_back(0.2 * std::sin(k + 1.0) + (i == j ? 0.6 : 0.0));
        pb.push_back(0.15 * std::cos(2.0 * k) + (i == j ? 0.4 : 0.0));
        pt.push_back(pa.back() + pb.back());
      }
    for (int ns : {1, 2}) {
      SCOPED_TRACE(bas + (ns == 1 ? " closed shell" : " open shell"));
      if (ns == 1)
        extra = {{IRwPT, pt}};
      else
        extra = {{IRwPA, pa}, {IRwPB, pb}};
      job(ns == 1 ? std::vector<std::pair<int, int>>{} : std::vector<std::pair<int, int>>{{1, 1}}, {{20, 1}});
      std::string out;
      ASSERT_EQ(run(out), 0) << out;
      EXPECT_NE(out.find(" Derivative matrices S(x), H(x) and F(x) stored (files 588, 589, 590)."), std::string::npos)
          << out;
      ASSERT_EQ(itqry(IRwSx), n3 * ntt);
      ASSERT_EQ(itqry(IRwHx), n3 * ntt);
      ASSERT_EQ(itqry(IRwFx), ns * n3 * ntt);
      std::vector<double> sx(n3 * ntt), hx(n3 * ntt), fx(ns * n3 * ntt), f(n3);
      fileio(2, -IRwSx, n3 * ntt, sx.data(), 0);
      fileio(2, -IRwHx, n3 * ntt, hx.data(), 0);
      fileio(2, -IRwFx, ns * n3 * ntt, fx.data(), 0);
      fileio(2, -IRwFrc, n3, f.data(), 0);
      // The one-electron terms of the total density (and of pb as an
      // energy-weighted density) over the Cartesian components.
      rdwrb(2, 0);
      int4 ipd = 0, ipf = 0;
      ilsw(2, 2, ipd);
      ilsw(2, 16, ipf);
      const long nb6 = getnb6(), ntt6 = nb6 * (nb6 + 1) / 2;
      std::vector<double> p6(ntt6), w6(ntt6), z(3), c(9), gs(n3), gt(n3), gv(n3);
      p2cart(ipd, ipf, 1, pt.data(), p6.data());
      p2cart(ipd, ipf, 1, pb.data(), w6.data());
      for (int a = 0; a < 3; ++a) {
        z[a] = Mol.AtmChg[a];
        for (int k = 0; k < 3; ++k) c[3 * a + k] = Mol.C[a][k];
      }
      d1eint(p6.data(), w6.data(), 3, z.data(), c.data(), gs.data(), gt.data(), gv.data());
      auto tr = [&](const std::vector<double>& P, const double* M) {
        double e = 0.0;
        for (long i = 0, k = 0; i < nb; ++i)
          for (long j = 0; j <= i; ++j, ++k) e += (i == j ? 1.0 : 2.0) * P[k] * M[k];
        return e;
      };
      for (long x = 0; x < n3; ++x) {
        EXPECT_NEAR(-tr(pb, &sx[x * ntt]), gs[x], 1e-11) << "coordinate " << x;
        EXPECT_NEAR(tr(pt, &hx[x * ntt]), gt[x] + gv[x], 1e-10) << "coordinate " << x;
        double e = 0.0;
        for (int s = 0; s < ns; ++s) {
          std::vector<double> g(ntt);
          for (long k = 0; k < ntt; ++k) g[k] = fx[(s * n3 + x) * ntt + k] - hx[x * ntt + k];
          e += 0.5 * tr(ns == 1 ? pt : s == 0 ? pa : pb, g.data());
        }
        EXPECT_NEAR(e, f[x] - f0[x], 1e-10) << "coordinate " << x;
      }
      EXPECT_GT(std::abs(f[2] - f0[2]), 1e-3);
      jobclose(UnitRWF, true);
      jobopen(UnitRWF, (dir + "/rwf").c_str(), JobOpen::New);
    }
  }
  bas = "STO-3G", ovrd = 1;
  extra.clear();
}

// IOp(20) = 2 stores beside them the derivative two-electron matrices of
// the state's transition densities (668): per coordinate and spin J^x[Dt]
// - K^x[Ds^T], and those of its relaxed difference density (654): the
// Fock-type G^x_s of density 6 of 603 less the SCF density; both against
// central differences of J and K of the same densities in the displaced
// basis (closed shell and two spins; STO-3G, and 6-31G* with pure d).
TEST_F(Run703, DerivativeMatricesOfTheTransitionDensity) {
  for (int b = 0; b < 2; ++b) {
    bas = b == 0 ? "STO-3G" : "6-31G*";
    ovrd = b == 0 ? 1 : 0;
    const long n3 = 9, nb = b == 0 ? 7 : 18, nm = nb, nb2 = nb * nb, nv = nb - 5;
    std::vector<double> ca(nb * nm), cb(nb * nm), xa(5 * nv), xb(5 * nv), pt, pa, pb;
    for (long k = 0; k < nb * nm; ++k) ca[k] = std::sin(0.7 * k + 0.3), cb[k] = std::cos(0.5 * k + 0.1);
    for (long k = 0; k < 5 * nv; ++k) xa[k] = 0.3 * std::sin(1.3 * k + 0.2), xb[k] = 0.2 * std::cos(0.9 * k);
    for (long i = 0; i < nb; ++i)
      for (long j = 0; j <= i; ++j) {
        pa.push_back(i == j ? 0.6 : 0.05), pb.push_back(i == j ? 0.4 : 0.02);
        pt.push_back(pa.back() + pb.back());
      }
    // The transition density Cv X Co^T of a spin.
    const auto tden = [&](const std::vector<double>& C, const std::vector<double>& X) {
      std::vector<double> d(nb2, 0.0);
      for (long p = 0; p < nb; ++p)
        for (long q = 0; q < nb; ++q)
          for (long i = 0; i < 5; ++i)
            for (long a = 0; a < nv; ++a) d[p + q * nb] += C[p + (5 + a) * nb] * X[a + nv * i] * C[q + i * nb];
      return d;
    };
    for (int ns : {1, 2}) {
      SCOPED_TRACE(bas + (ns == 1 ? " closed shell" : " open shell"));
      const std::vector<double> da = tden(ca, xa), db = tden(ns == 1 ? ca : cb, xb);
      if (ns == 1)
        extra = {{IRwPT, pt}, {IRwCA, ca}, {IRwCISA, xa}, {IRwCISB, xb}};
      else
        extra = {{IRwPA, pa}, {IRwPB, pb}, {IRwCA, ca}, {IRwCB, cb}, {IRwCISA, xa}, {IRwCISB, xb}};
      // Density 6 (the directory 603 with one density): the SCF densities
      // plus the difference densities la, lb.
      const long ntt = nb * (nb + 1) / 2;
      std::vector<double> la(nb2), lb(nb2), g6(2);
      for (long i = 0; i < nb; ++i)
        for (long j = 0; j < nb; ++j) {
          la[i + j * nb] = 0.1 * std::sin(0.4 * (i + j) + 0.1 * i * j) + (i == j ? -0.3 : 0.0);
          lb[i + j * nb] = 0.07 * std::cos(0.3 * (i * j) + 0.2 * (i + j));
        }
      for (int s = 0; s < ns; ++s)
        for (long i = 0, k = 0; i < nb; ++i)
          for (long j = 0; j <= i; ++j, ++k)
            g6.push_back((ns == 1 ? pt[k] : s == 0 ? pa[k] : pb[k]) + (s == 0 ? la : lb)[i + j * nb]);
      bnpack(1, -1, &g6[0]);
      bnpack(6, int4(g6.size() - 2), &g6[1]);
      extra[IRwGDn] = g6;
      job(ns == 1 ? std::vector<std::pair<int, int>>{} : std::vector<std::pair<int, int>>{{1, 1}}, {{20, 2}});
      std::string out;
      ASSERT_EQ(run(out), 0) << out;
      EXPECT_NE(out.find(" Derivative matrices of the state's transition and relaxed difference densities stored "
                         "(files 668, 654)."),
                std::string::npos)
          << out;
      ASSERT_EQ(itqry(IRwGTx), ns * n3 * nb2);
      ASSERT_EQ(itqry(IRwGDx), ns * n3 * ntt);
      std::vector<double> gl(ns * n3 * ntt);
      fileio(2, -IRwGDx, ns * n3 * ntt, gl.data(), 0);
      std::vector<double> g(ns * n3 * nb2);
      fileio(2, -IRwGTx, ns * n3 * nb2, g.data(), 0);
      // J and K of Dt, Da^T, Db^T with the atom of coordinate x moved.
      std::vector<double> dd(5 * nb2);
      for (long p = 0; p < nb; ++p)
        for (long q = 0; q < nb; ++q) {
          dd[p + q * nb] = da[p + q * nb] + db[p + q * nb];
          dd[nb2 + p + q * nb] = da[q + p * nb];
          dd[2 * nb2 + p + q * nb] = db[q + p * nb];
          dd[3 * nb2 + p + q * nb] = la[p + q * nb];
          dd[4 * nb2 + p + q * nb] = lb[p + q * nb];
        }
      const MolRec m0 = Mol;
      const auto gat = [&](int X, double H) {
        Mol = m0;
        Mol.C[X / 3][X % 3] += H;
        int pd = 1, pf = 1, n = 0;
        basisset(bas, ovrd, 1, pd, pf, n);
        std::vector<double> j(5 * nb2), k(5 * nb2), r(4 * nb2);
        scffix::jkmats(pd, pf, 5, dd.data(), JkNon, j.data(), k.data());
        for (long e = 0; e < nb2; ++e) {
          r[e] = j[e] - k[nb2 + e], r[nb2 + e] = j[e] - k[2 * nb2 + e];
          const double jl = j[3 * nb2 + e] + j[4 * nb2 + e];
          if (ns == 1)
            r[2 * nb2 + e] = 2.0 * j[3 * nb2 + e] - k[3 * nb2 + e];
          else
            r[2 * nb2 + e] = jl - k[3 * nb2 + e], r[3 * nb2 + e] = jl - k[4 * nb2 + e];
        }
        return r;
      };
      const double h = 1.0e-4;
      for (int x : {2, 4, 6}) {
        const std::vector<double> p1 = gat(x, h), m1 = gat(x, -h), p2 = gat(x, 2 * h), m2 = gat(x, -2 * h);
        for (int s = 0; s < ns; ++s)
          for (long e = 0; e < nb2; ++e) {
            const long w = s * nb2 + e;
            const double fd = (8.0 * (p1[w] - m1[w]) - (p2[w] - m2[w])) / (12 * h);
            EXPECT_NEAR(g[(s * n3 + x) * nb2 + e], fd, 1e-8) << s << " " << x << " " << e;
          }
        for (int s = 0; s < ns; ++s)
          for (long i = 0, e = 0; i < nb; ++i)
            for (long j = 0; j <= i; ++j, ++e) {
              const long w = (2 + s) * nb2 + i + j * nb;
              const double fd = (8.0 * (p1[w] - m1[w]) - (p2[w] - m2[w])) / (12 * h);
              EXPECT_NEAR(gl[(s * n3 + x) * ntt + e], fd, 1e-8) << "654 " << s << " " << x << " " << e;
            }
      }
      Mol = m0;
      jobclose(UnitRWF, true);
      jobopen(UnitRWF, (dir + "/rwf").c_str(), JobOpen::New);
    }
  }
  bas = "STO-3G", ovrd = 1;
  extra.clear();
}

// Density derivatives (IOp(13) = 6): each of the NC derivative matrices
// Q_c of file 592 is contracted with the derivative integrals and the SCF
// density P.  The link's two-electron gradient g(P) is quadratic in P, so
// its derivative along Q_c is exactly (g(P + Q_c) - g(P - Q_c))/2, which
// plain runs of the link give.  The nuclear sets go symmetrised into the
// force constants of 585, the field sets negated into the dipole
// derivatives of 619 (a dipole is -dE/dF), and 584 stays as it was.  A
// closed shell and two spins (592 the alpha sets, then the beta sets), the
// Rys step (IAlg 2, its fast path taking the s and p quartets) and the
// Fock-derivative step (IAlg 12), STO-3G and pure-d 6-31G*; the densities
// and their derivatives are arbitrary symmetric matrices.
TEST_F(Run703, DensityDerivativesAreDerivativesOfTheForces) {
  const long n3 = 9;
  const struct {
    const char* bas;
    int ovrd, nb, ns, iop15, ialg;
  } cases[] = {
      {"STO-3G", 1, 7, 1, 11, 2},
      {"STO-3G", 1, 7, 2, 1, 2},
      {"6-31G*", 0, 18, 1, 11, 12},
      {"6-31G*", 0, 18, 2, 10, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.bas) + (c.ns == 1 ? " closed shell" : " open shell") + " IOp(15)=" +
                 std::to_string(c.iop15) + " IAlg=" + std::to_string(c.ialg));
    bas = c.bas;
    ovrd = c.ovrd;
    const long ntt = static_cast<long>(c.nb) * (c.nb + 1) / 2;
    const bool fld = c.iop15 / 10 != 0, nuc = c.iop15 % 10 != 0;
    const int nc = (fld ? 3 : 0) + (nuc ? 9 : 0);
    // P (per spin) and the sets Q (per set, then per spin).
    std::vector<double> p[2], q;
    for (int s = 0; s < c.ns; ++s)
      for (int i = 0; i < c.nb; ++i)
        for (int j = 0; j <= i; ++j) {
          const double k = static_cast<double>(p[s].size());
          p[s].push_back((s == 0 ? 0.2 * std::sin(k + 1.0) : 0.15 * std::cos(2.0 * k)) + (i == j ? 0.5 : 0.0));
        }
    for (int s = 0; s < c.ns; ++s)
      for (int d = 0; d < nc; ++d)
        for (long k = 0; k < ntt; ++k) q.push_back(0.1 * std::cos(0.37 * (d + 1) * (k + 1) + s));
    auto dens = [&](double Sign, int D) {
      std::map<int, std::vector<double>> r;
      std::vector<double> w[2];
      for (int s = 0; s < c.ns; ++s) {
        w[s] = p[s];
        if (D >= 0)
          for (long k = 0; k < ntt; ++k) w[s][k] += Sign * q[(static_cast<long>(s) * nc + D) * ntt + k];
      }
      if (c.ns == 1) r[IRwPT] = w[0];
      if (c.ns == 2) r[IRwPA] = w[0], r[IRwPB] = w[1];
      return r;
    };
    const std::vector<std::pair<int, int>> sw = c.ns == 2 ? std::vector<std::pair<int, int>>{{1, 1}}
                                                          : std::vector<std::pair<int, int>>{};
    // The reference: the link's contribution to 584 at P + Q_d and P - Q_d.
    std::vector<std::vector<double>> ref(nc, std::vector<double>(n3));
    for (int d = 0; d < nc; ++d)
      for (double sg : {1.0, -1.0}) {
        extra = dens(sg, d);
        job(sw, {{11, c.ialg}});
        std::string out;
        ASSERT_EQ(run(out), 0) << out;
        std::vector<double> f(n3);
        fileio(2, -IRwFrc, n3, f.data(), 0);
        for (long x = 0; x < n3; ++x) ref[d][x] += 0.5 * sg * (f[x] - f0[x]);
        jobclose(UnitRWF, true);
        jobopen(UnitRWF, (dir + "/rwf").c_str(), JobOpen::New);
      }
    extra = dens(0.0, -1);
    extra[IRwDPx] = q;
    job(sw, {{11, c.ialg}, {13, 6}, {15, c.iop15}});
    std::string out;
    ASSERT_EQ(run(out), 0) << out;
    EXPECT_NE(out.find(" ... and contract with" + std::string(nc < 10 ? "   " : "  ") + std::to_string(nc) +
                       " density derivatives."),
              std::string::npos)
        << out;
    std::vector<double> f(n3), fc(45);
    fileio(2, -IRwFrc, n3, f.data(), 0);
    EXPECT_EQ(f, f0);
    fileio(2, -IRwFC, 45, fc.data(), 0);
    const int nf = fld ? 3 : 0;
    for (long w = 0; w < n3; ++w)
      for (long j = 0; j <= w; ++j) {
        const double want = nuc ? 0.5 * (ref[nf + j][w] + ref[nf + w][j]) : 0.0;
        EXPECT_NEAR(fc[w * (w + 1) / 2 + j] - fc0[w * (w + 1) / 2 + j], want, 1e-10) << w << " " << j;
      }
    if (fld) {
      std::vector<double> dd(3 * n3);
      ASSERT_GE(itqry(IRwPrp), 4 + 3 * n3);
      fileio(2, -IRwPrp, 3 * n3, dd.data(), 4);
      for (long x = 0; x < n3; ++x)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(dd[k + 3 * x], -ref[k][x], 1e-10) << k << " " << x;
    } else {
      EXPECT_EQ(itqry(IRwPrp), 0);
    }
    // The contractions are not small beside the tolerance.
    double big = 0.0;
    for (const auto& r : ref)
      for (double x : r) big = std::max(big, std::abs(x));
    EXPECT_GT(big, 1e-2);
    jobclose(UnitRWF, true);
    jobopen(UnitRWF, (dir + "/rwf").c_str(), JobOpen::New);
  }
  extra.clear();
}

}  // namespace
}  // namespace mrv
