#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "morvane/basis.h"
#include "morvane/records.h"
#include "sys/stop.h"
#include "testing/datadirs.h"
#include "testing/errcapt.h"
#include "testing/shared.h"
#include "testing/xcmols.h"
#include "util/basis/basisset.h"
#include "util/dft/caldblk.h"
#include "util/dft/caldft.h"

namespace mrv {
namespace {

std::string stdoutof(const std::function<void()>& F) {
  testing::internal::CaptureStdout();
  F();
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

TEST(CalDSu, SymmetryLevel) {
  struct Case {
    const char* name;
    CalDSym s;
    int use;
    bool refused;
  };
  auto sym = [](bool use, int nopall, int nopset) {
    CalDSym s;
    s.Use = use;
    s.NOpAll = nopall;
    s.NOpSet = nopset;
    s.NAtoms = 4;
    return s;
  };
  std::vector<Case> cs = {
      {"no symmetry", sym(false, 4, 0), 1, false},
      {"no symmetry, a level asked for is not looked at", sym(false, 4, 8), 1, false},
      {"all operations", sym(true, 4, 0), 4, false},
      {"level asked for below", sym(true, 4, 2), 2, false},
      {"level asked for equal", sym(true, 4, 4), 4, false},
      {"level asked for above", sym(true, 4, 8), 4, true},
      {"negative level", sym(true, 4, -1), 4, true},
  };
  {
    Case c{"perturbed densities", sym(true, 4, 0), 1, false};
    c.s.PertDen = true;
    cs.push_back(c);
    c.name = "perturbed densities, a level asked for";
    c.s.NOpSet = 2;
    c.refused = true;
    cs.push_back(c);
    c = {"three components", sym(true, 4, 0), 1, false};
    c.s.ThreeComp = true;
    cs.push_back(c);
    c = {"Fock derivatives of some atoms, symmetrised", sym(true, 4, 0), 1, false};
    c.s.FockDer = true, c.s.SymRes = true, c.s.IAt1 = 2, c.s.IAt2 = 4;
    cs.push_back(c);
    c.name = "Fock derivatives of some atoms, not symmetrised";
    c.s.SymRes = false;
    c.use = 4;
    cs.push_back(c);
    c = {"Fock derivatives of all atoms, symmetrised", sym(true, 4, 0), 4, false};
    c.s.FockDer = true, c.s.SymRes = true, c.s.IAt1 = 1, c.s.IAt2 = 4;
    cs.push_back(c);
    c = {"Abelian subgroup", sym(true, 8, 0), 4, false};
    c.s.AbOnly = true, c.s.NOpAb = 4;
    cs.push_back(c);
    c.name = "Abelian subgroup, a level above it";
    c.s.NOpSet = 8;
    c.refused = true;
    cs.push_back(c);
    c = {"Abelian subgroup larger than the used level", sym(true, 2, 0), 2, false};
    c.s.AbOnly = true, c.s.NOpAb = 4;
    cs.push_back(c);
  }
  for (const Case& c : cs) {
    SCOPED_TRACE(c.name);
    const CalDSymR r = caldsym(c.s);
    EXPECT_EQ(r.NOpUse, c.use);
    EXPECT_EQ(r.Refused, c.refused);
  }
}

// Options the driver refuses, before any part runs: a symmetry level
// above the usable one, a screening threshold the quadrature does not
// have (refused rather than ignored), no part at all.
TEST(CalDSu, RefusedOptions) {
  const struct {
    const char* name;
    void (*set)(CalDOpt&);
    const char* out;
  } cs[] = {
      {"symmetry level",
       [](CalDOpt& o) {
         o.Sym.Use = true;
         o.Sym.NOpAll = 2;
         o.Sym.NOpSet = 4;
       },
       " CalDSu:  NOpAll=  2 NOpUse=  2 but NOpSet=  4.\n CalDSu cannot use requested symmetry level.\n"},
      {"threshold", [](CalDOpt& o) { o.Acc = 2; },
       " CalDSu: screening threshold 1.00D-06 is not available; the quadrature screens at 1.00D-10.\n"},
      {"no part", [](CalDOpt& o) { o.NProc = 0; }, " Logic error in CalDSu.\n"},
  };
  for (const auto& c : cs) {
    SCOPED_TRACE(c.name);
    CalDOpt o;
    c.set(o);
    EXPECT_EQ(errcapt([&] { CalDSu(xcfun("PBE"), 50194, 0, nullptr, nullptr, 1, 0, nullptr, nullptr, 0, 0, o); }),
              c.out);
  }
}

TEST(CalDSu, Threshold) {
  const struct {
    double thresh;
    int acc;
    double want;
  } cs[] = {{0.0, 0, 1e-10}, {0.0, 1, 1e-10}, {0.0, 2, 1e-6},   {0.0, 3, 1e-6},
            {0.0, 4, 1e-10}, {1e-8, 2, 1e-8}, {1e-12, 0, 1e-12}};
  for (const auto& c : cs) EXPECT_EQ(caldthr(c.thresh, c.acc), c.want) << c.thresh << " " << c.acc;
}

// The density check: within the tolerance passes; off by more, or a NaN
// integral or tolerance, prints the two lines and ends the link; no
// electron count, no check.
TEST(CalDSu, DensityCheck) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    int ne, nelcor;
    double integral, tol;
    const char* out;  // nullptr: passes
    int code = 0;     // the grid's, which a finite integral off names
  } cs[] = {
      {10, 0, 10.0000005, 1e-7, nullptr},
      {10, 0, 9.9999995, 1e-7, nullptr},
      {10, 0, 10.00002, 1e-6,
       " Warning!  Spurious integrated density:\n NE=   10 NElCor=    0 Integral=   10.00002 Tolerance=1.00D-06\n"
       " Consistency failure #2 in CalDSu.\n"},
      {8, 2, 10.0, 1e-10, nullptr},
      {8, 2, 8.0, 1e-4,
       " Warning!  Spurious integrated density:\n NE=    8 NElCor=    2 Integral=    8.00000 Tolerance=1.00D-04\n"
       " Consistency failure #2 in CalDSu.\n"},
      {10, 0, nan, 1e-4,
       " Warning!  Spurious integrated density:\n NE=   10 NElCor=    0 Integral=        nan Tolerance=1.00D-04\n"
       " Consistency failure #2 in CalDSu.\n"},
      {10, 0, 10.0, nan, "Consistency failure #2 in CalDSu."},
      {0, 0, nan, nan, nullptr},
      {-1, 0, 3.0, 1e-4, nullptr},
      {10, 0, 9.9427, 1e-4,
       " Warning!  Spurious integrated density:\n NE=   10 NElCor=    0 Integral=    9.94270 Tolerance=1.00D-04\n"
       " The integration grid DFTGrid=1006 (1 radial shell of 6 points an atom) is too coarse for this density: a "
       "finer grid is wanted (the default is DFTGrid=75302).\n",
       1006},
      {2, 0, 1.99127, 1e-4, "DFTGrid=20026 (20 radial shells of 26 points an atom) is too coarse", 20026},
      {10, 0, 10.0, 1e-4, nullptr, 1006},
      {10, 0, nan, 1e-4,
       " Warning!  Spurious integrated density:\n NE=   10 NElCor=    0 Integral=        nan Tolerance=1.00D-04\n"
       " Consistency failure #2 in CalDSu.\n",
       75302},
  };
  for (const auto& c : cs) {
    SCOPED_TRACE(std::to_string(c.ne) + " " + std::to_string(c.integral));
    if (c.out == nullptr) {
      EXPECT_EQ(stdoutof([&] { caldchk(c.ne, c.nelcor, c.integral, c.tol, c.code); }), "");
      continue;
    }
    const std::string out = errcapt([&] { caldchk(c.ne, c.nelcor, c.integral, c.tol, c.code); });
    if (std::string(c.out).front() == ' ')
      EXPECT_EQ(out, c.out);
    else
      EXPECT_NE(out.find(c.out), std::string::npos) << out;
  }
}

// The driver's frame with parts that misbehave: a child killed, a child
// that returns without its integrated density (also after a run in which
// it completed), the parent's part; each ends the link with the driver's
// messages.  Complete parts have their densities summed, part 0 first.
TEST(CalDSu, AFailedPartEndsTheLink) {
  Shared sh(4096);
  ASSERT_NE(sh.x, nullptr);
  const struct {
    const char* name;
    int bad, how;  // how: 0 killed, 1 returns, 2 error end
    const char* out;
  } cs[] = {
      {"child killed", 2, 0,
       " Process number  2 failed to complete.\n Process number  2 ended by signal 9 (Killed).\n Consistency failure #1 in "
       "CalDSu.\n"},
      {"child without its density", 1, 1,
       " Process number  1 failed to complete.\n Consistency failure #1 in CalDSu.\n"},
      {"child's error end", 3, 2,
       " Process number  3 failed to complete.\n Process number  3 ended with status 1.\n Consistency failure #1 in CalDSu.\n"},
      {"parent without its density", 0, 1, " Process 0 failed to complete !\n"},
  };
  for (const auto& c : cs) {
    SCOPED_TRACE(c.name);
    real8 integral = 0.0;
    const PrFrame f = caldfrm(4, 3, 0, &integral);
    std::vector<double> r(3, 0.0);
    auto good = [](int p, int, real8* fa, real8*, real8* st) {
      for (int i = 0; i < 3; ++i) fa[i] = p + 1.0;
      *st = 0.5 * (p + 1);
    };
    EXPECT_EQ(stdoutof([&] { prfrm(f, sh.x, sh.n, r.data(), nullptr, good); }), "");
    EXPECT_EQ(integral, 0.5 + 1.0 + 1.5 + 2.0);
    EXPECT_EQ(r[2], 10.0);
    auto bad = [&](int p, int n, real8* fa, real8* fb, real8* st) {
      if (p != c.bad) return good(p, n, fa, fb, st);
      if (c.how == 0) ::raise(SIGKILL);
      if (c.how == 2) throw ErrorEnd{1, "x"};
    };
    EXPECT_EQ(errcapt([&] { prfrm(f, sh.x, sh.n, r.data(), nullptr, bad); }), c.out);
  }
}

using namespace xcmols;

class CalDSuMol : public DataDirs {};

void expsame(const DFTRes& a, const DFTRes& b, double tol) {
  EXPECT_NEAR(a.Exc, b.Exc, tol);
  expsamexc(a, b, tol);
}

// Water with B3LYP (closed shell) and NH2 with unrestricted PBE in
// 6-31G*: the quadrature on 2 and 3 forked parts equals the serial one
// (one part) to 1e-10 in the energies, the matrices and the integrated
// density, and the forked parts equal the same parts run one after another
// here to the last bit (the same sums in the same order).
TEST_F(CalDSuMol, ForkedPartsEqualTheSerialQuadrature) {
  Shared sh(400000);
  ASSERT_NE(sh.x, nullptr);
  for (const auto& c : XCCases) {
    SCOPED_TRACE(c.name);
    std::vector<double> pa, pb;
    const int nb = casemol(c, pa, pb);
    const XCFun f = xcfun(c.fun);
    const int code = 30110;
    const DFTRes serial = CalDSu(f, code, 3, c.z, c.c, c.nspin, nb, pa.data(), pb.data(), 1, 0, 1);
    EXPECT_GT(serial.NElec, 5.0);
    for (int np : {2, 3}) {
      SCOPED_TRACE(std::to_string(np) + " parts");
      CalDOpt o;
      o.NProc = np;
      o.X = sh.x;
      o.MDV = sh.n;
      DFTRes forked;
      EXPECT_EQ(stdoutof([&] { forked = CalDSu(f, code, 3, c.z, c.c, c.nspin, nb, pa.data(), pb.data(), 1, 0, o); }),
                "");
      expsame(forked, serial, 1e-10);
      expsame(forked, CalDSu(f, code, 3, c.z, c.c, c.nspin, nb, pa.data(), pb.data(), 1, 0, np), 0.0);
      EXPECT_EQ(forked.Tol, serial.Tol);
    }
  }
}

// The forces of the quadrature on forked parts equal the serial ones.
TEST_F(CalDSuMol, ForkedPartsGiveTheSerialForces) {
  Shared sh(400000);
  ASSERT_NE(sh.x, nullptr);
  for (const auto& c : XCCases) {
    SCOPED_TRACE(c.name);
    std::vector<double> pa, pb;
    const int nb = casemol(c, pa, pb);
    const XCFun f = xcfun(c.fun);
    CalDOpt one;
    const std::vector<real8> serial = caldfrc(f, 30110, 3, c.z, c.c, c.nspin, nb, pa.data(), pb.data(), 0, one);
    ASSERT_EQ(serial.size(), 9u);
    CalDOpt o;
    o.NProc = 3;
    o.X = sh.x;
    o.MDV = sh.n;
    std::vector<real8> forked;
    EXPECT_EQ(stdoutof([&] { forked = caldfrc(f, 30110, 3, c.z, c.c, c.nspin, nb, pa.data(), pb.data(), 0, o); }), "");
    ASSERT_EQ(forked.size(), 9u);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(forked[k], serial[k], 1e-10) << k;
  }
}

// Working memory for two parts' scratch and one child's region when three
// parts are asked for: two parts, with the driver's line, and the same
// results; memory for one part: serial.
TEST_F(CalDSuMol, TooLittleMemoryReducesTheParts) {
  const int nb = mol631(WatZ, WatC);
  const std::vector<double> pa = density(nb, 5, 0.37);
  const XCFun f = xcfun("SVWN");
  const int code = 20110;
  const long part = caldmem(code, 3, nb, 1, 1), region = 1 + 2 + nb * (nb + 1) / 2 + 16;
  Shared sh(3 * part + 2 * region);
  ASSERT_NE(sh.x, nullptr);
  const DFTRes serial = CalDSu(f, code, 3, WatZ, WatC, 1, nb, pa.data(), nullptr, 1, 0, 1);
  const struct {
    long mdv;
    const char* out;
  } cs[] = {
      {3 * part + 2 * region, ""},
      {3 * part + 2 * region - 1, " CalDSu:  requested number of processors reduced to:   2 ShMem   1 Tuples.\n"},
      {2 * part + region, " CalDSu:  requested number of processors reduced to:   2 ShMem   1 Tuples.\n"},
      {2 * part + region - 1, " CalDSu:  requested number of processors reduced to:   1 ShMem   1 Tuples.\n"},
      {0, " CalDSu:  requested number of processors reduced to:   1 ShMem   1 Tuples.\n"},
  };
  for (const auto& c : cs) {
    SCOPED_TRACE(c.mdv);
    CalDOpt o;
    o.NProc = 3;
    o.X = sh.x;
    o.MDV = c.mdv;
    DFTRes r;
    EXPECT_EQ(stdoutof([&] { r = CalDSu(f, code, 3, WatZ, WatC, 1, nb, pa.data(), nullptr, 1, 0, o); }), c.out);
    expsame(r, serial, 1e-10);
  }
}

// The basis values kept between calls give the quadrature computed afresh
// to the last bit: kept whole or in part, for parts run here or forked,
// read by the next call with another density and by the kernel; values
// made for other atoms' positions or another basis are not read.
TEST_F(CalDSuMol, KeptValuesGiveTheComputedQuadrature) {
  Shared sh(4000000);
  ASSERT_NE(sh.x, nullptr);
  const int code = 30110;
  for (const auto& c : XCCases) {
    SCOPED_TRACE(c.name);
    std::vector<double> pa, pb;
    const int nb = casemol(c, pa, pb);
    const std::vector<double> qa = density(nb, 4, 0.53), qb = density(nb, 3, 0.29);
    const XCFun f = xcfun(c.fun);
    // What the quadrature gives without kept values.
    auto run = [&](const std::vector<double>& a, const std::vector<double>& b, const CalDOpt& o) {
      return CalDSu(f, code, 3, c.z, c.c, c.nspin, nb, a.data(), c.nspin == 2 ? b.data() : nullptr, 1, 0, o);
    };
    auto kernel = [&](const CalDOpt& o) {
      return CalDFx(f, code, 3, c.z, c.c, nb, pa.data(), pb.data(), 1, qa.data(), qb.data(), 0, o);
    };
    std::map<int, DFTRes> p1, p2, k1;
    for (int np : {1, 2, 3}) {
      CalDOpt o;
      o.NProc = np;
      p1[np] = run(pa, pb, o), p2[np] = run(qa, qb, o), k1[np] = kernel(o);
    }
    EXPECT_EQ(caldkused(), 0);
    CalDOpt all;
    all.Keep = 3000000;
    run(pa, pb, all);
    const long whole = caldkused();
    ASSERT_GT(whole, 0);
    const struct {
      const char* name;
      int np;
      bool forked;
      long keep;
    } cs[] = {
        {"one part, all kept", 1, false, all.Keep},
        {"one part, half kept", 1, false, whole / 2},
        {"three parts here, all kept", 3, false, all.Keep},
        {"three forked parts, all kept", 3, true, all.Keep},
        {"two forked parts, half kept", 2, true, whole / 2},
    };
    for (const auto& k : cs) {
      SCOPED_TRACE(k.name);
      CalDOpt o;
      o.NProc = k.np;
      o.Keep = k.keep;
      if (k.forked) o.X = sh.x, o.MDV = sh.n;
      expsame(run(pa, pb, o), p1[k.np], 0.0);
      const long used = caldkused();
      EXPECT_GT(used, 0);
      if (k.keep < whole) {
        EXPECT_LT(used, whole);
      }
      expsame(run(qa, qb, o), p2[k.np], 0.0);
      expsame(kernel(o), k1[k.np], 0.0);
      expsame(run(pa, pb, o), p1[k.np], 0.0);
    }
    // Another position of an atom, then another basis, with the values
    // kept for the first.
    std::vector<double> moved(c.c, c.c + 9);
    moved[5] += 0.1;
    CalDOpt o;
    o.NProc = 2;
    const DFTRes m0 = CalDSu(f, code, 3, c.z, moved.data(), c.nspin, nb, pa.data(), pb.data(), 1, 0, o);
    o.Keep = all.Keep;
    run(pa, pb, o);
    expsame(CalDSu(f, code, 3, c.z, moved.data(), c.nspin, nb, pa.data(), pb.data(), 1, 0, o), m0, 0.0);
    run(pa, pb, o);
    for (auto& e : B.EXX.v) e *= 1.01;
    const DFTRes o1 = run(pa, pb, o);
    o.Keep = 0;
    expsame(run(pa, pb, o), o1, 0.0);
    EXPECT_EQ(caldkused(), 0);
  }
}

// The children of this process now (their count).
int children() {
  int n = 0;
  std::ifstream t("/proc/self/task/" + std::to_string(::getpid()) + "/children");
  for (long pid; t >> pid;) ++n;
  return n;
}

// While a CalDKeep lives the forked parts stay from call to call: the
// results equal the same parts run one after another here to the last bit,
// for new densities, for a kernel of more perturbed densities than the
// first (a larger run of the same processes), for moved atoms and another
// basis (new processes of the new setting); the processes wait between the
// calls and end with the CalDKeep.
TEST_F(CalDSuMol, KeptProcessesGiveTheForkedQuadrature) {
  Shared sh(4000000);
  ASSERT_NE(sh.x, nullptr);
  const int code = 30110;
  for (const auto& c : XCCases) {
    SCOPED_TRACE(c.name);
    std::vector<double> pa, pb;
    const int nb = casemol(c, pa, pb);
    const std::vector<double> qa = density(nb, 4, 0.53), qb = density(nb, 3, 0.29);
    std::vector<double> q2a = qa, q2b = qb;
    q2a.insert(q2a.end(), pa.begin(), pa.end());
    q2b.insert(q2b.end(), pb.begin(), pb.end());
    std::vector<double> moved(c.c, c.c + 9);
    moved[5] += 0.1;
    const XCFun f = xcfun(c.fun);
    const double* pbs = c.nspin == 2 ? pb.data() : nullptr;
    const double* qbs = c.nspin == 2 ? qb.data() : nullptr;
    for (int np : {2, 3}) {
      SCOPED_TRACE(std::to_string(np) + " parts");
      CalDOpt o;
      o.NProc = np;
      o.X = sh.x, o.MDV = sh.n;
      const int before = children();
      {
        CalDKeep keep;
        // The same calls, in this process (np parts) and on the kept ones.
        const std::function<DFTRes(int)> call[] = {
            [&](int n) { return CalDSu(f, code, 3, c.z, c.c, c.nspin, nb, pa.data(), pbs, 1, 0, n); },
            [&](int n) { return CalDSu(f, code, 3, c.z, c.c, c.nspin, nb, qa.data(), qbs, 1, 0, n); },
            [&](int n) {
              CalDOpt h;
              h.NProc = n;
              return CalDFx(f, code, 3, c.z, c.c, nb, pa.data(), pb.data(), 1, qa.data(), qb.data(), 0, h);
            },
            [&](int n) {
              CalDOpt h;
              h.NProc = n;
              return CalDFx(f, code, 3, c.z, c.c, nb, pa.data(), pb.data(), 2, q2a.data(), q2b.data(), 0, h);
            },
            [&](int n) { return CalDSu(f, code, 3, c.z, moved.data(), c.nspin, nb, pa.data(), pbs, 1, 0, n); },
        };
        const std::function<DFTRes()> kept[] = {
            [&] { return CalDSu(f, code, 3, c.z, c.c, c.nspin, nb, pa.data(), pbs, 1, 0, o); },
            [&] { return CalDSu(f, code, 3, c.z, c.c, c.nspin, nb, qa.data(), qbs, 1, 0, o); },
            [&] { return CalDFx(f, code, 3, c.z, c.c, nb, pa.data(), pb.data(), 1, qa.data(), qb.data(), 0, o); },
            [&] { return CalDFx(f, code, 3, c.z, c.c, nb, pa.data(), pb.data(), 2, q2a.data(), q2b.data(), 0, o); },
            [&] { return CalDSu(f, code, 3, c.z, moved.data(), c.nspin, nb, pa.data(), pbs, 1, 0, o); },
        };
        for (int k = 0; k < 5; ++k) {
          SCOPED_TRACE(k);
          DFTRes r;
          EXPECT_EQ(stdoutof([&] { r = kept[k](); }), "");
          expsame(r, call[k](np), 0.0);
          EXPECT_EQ(children(), before + np - 1);
        }
        // Another basis: the values kept for the old one are not read.
        for (auto& e : B.EXX.v) e *= 1.01;
        expsame(kept[0](), call[0](np), 0.0);
        expsame(kept[0](), call[0](np), 0.0);
        for (auto& e : B.EXX.v) e /= 1.01;
      }
      EXPECT_EQ(children(), before);
    }
  }
}

}  // namespace
}  // namespace mrv
