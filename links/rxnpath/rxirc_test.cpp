// The initialisation pass of link 115 on the transition structure of
// HCN <-> HNC, with its force constants from the input, the checkpoint file
// and the read-write file.
#include "rxirc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "morvane/recnums.h"
#include "mwgmat.h"
#include "rxopt.h"
#include "rxrec.h"
#include "sys/memory.h"
#include "testing/errcapt.h"
#include "testing/rxfix.h"
#include "testing/testrwf.h"
#include "util/input/ffread.h"
#include "util/linalg/linalg.h"
#include "util/molecule/formb1.h"
#include "util/molecule/phycon.h"
#include "util/molecule/vec3.h"
#include "util/rwf/ilsw.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

// The transition structure of HCN <-> HNC at RHF/STO-3G, its energy and
// Cartesian second derivatives (hartree/bohr**2), from Psi4 1.3.2:
//
//   molecule hcn {
//   0 1
//   C
//   N 1 rcn
//   H 1 rch 2 ahcn
//   rcn = 1.20
//   rch = 1.18
//   ahcn = 72.0
//   symmetry c1
//   no_reorient
//   no_com
//   }
//   set basis sto-3g
//   set scf_type pk
//   set e_convergence 1e-12
//   set d_convergence 1e-10
//   set opt_type ts
//   set full_hess_every 0
//   set g_convergence gau_verytight
//   E, wfn = optimize('scf', return_wfn=True)
//   H, wfn2 = hessian('scf', return_wfn=True)
//
// Coordinates (bohr) of C, N and H in Psi4's frame; the largest gradient
// component left is 1.6e-6 hartree/bohr.
const real8 TsXyz[9] = {0.080947659839,  1.221636797622, 0.0, 0.080947659839, -1.086388817581, 0.0,
                        -2.088545056896, 0.548846695625, 0.0};
const real8 TsE = -91.564851020899;
const real8 TsHess[81] = {
    0.152987448407,  -0.040615266335, -0.000000000000, 0.106123051922,  0.008070271699,  0.000000000000,
    -0.259110500327, 0.032544994636,  -0.000000000000, -0.040615266335, 1.028136157982,  -0.000000000000,
    0.067656051780,  -1.091726619837, 0.000000000000,  -0.027040785444, 0.063590461857,  0.000000000000,
    -0.000000000000, -0.000000000000, -0.000000671684, 0.000000000000,  0.000000000000,  0.000000710314,
    0.000000000000,  -0.000000000000, -0.000000038628, 0.106123051922,  0.067656051780,  0.000000000000,
    -0.024243383504, -0.016473316181, -0.000000000000, -0.081879668420, -0.051182735599, 0.000000000000,
    0.008070271699,  -1.091726619837, 0.000000000000,  -0.016473316181, 1.106645956186,  -0.000000000000,
    0.008403044481,  -0.014919336351, -0.000000000000, 0.000000000000,  0.000000000000,  0.000000710314,
    -0.000000000000, -0.000000000000, -0.000000691415, -0.000000000000, 0.000000000000,  -0.000000018900,
    -0.259110500327, -0.027040785444, 0.000000000000,  -0.081879668420, 0.008403044481,  -0.000000000000,
    0.340990168747,  0.018637740963,  -0.000000000000, 0.032544994636,  0.063590461857,  -0.000000000000,
    -0.051182735599, -0.014919336351, 0.000000000000,  0.018637740963,  -0.048671125506, 0.000000000000,
    -0.000000000000, 0.000000000000,  -0.000000038628, 0.000000000000,  -0.000000000000, -0.000000018900,
    -0.000000000000, 0.000000000000,  0.000000057528};

V3 sub(const real8* a, const real8* b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 unit(V3 a) {
  const real8 n = std::sqrt(dot(a, a));
  return {a.x / n, a.y / n, a.z / n};
}

// The structure as the Z-matrix C; N 1 RCN; H 1 RCH 2 A gives it, and the
// second derivatives turned into that Z-matrix's frame (C at the origin, N
// on z, H in the xz plane at positive x).
struct HCN {
  real8 rcn, rch, a;
  real8 rot[3][3];  // rows: the frame's axes in Psi4's frame
  std::vector<real8> hz = std::vector<real8>(81);
  HCN() {
    const V3 cn = sub(TsXyz + 3, TsXyz), ch = sub(TsXyz + 6, TsXyz);
    rcn = std::sqrt(dot(cn, cn));
    rch = std::sqrt(dot(ch, ch));
    a = std::acos(dot(cn, ch) / (rcn * rch));
    const V3 ez = unit(cn);
    const real8 p = dot(ch, ez);
    const V3 ex = unit({ch.x - p * ez.x, ch.y - p * ez.y, ch.z - p * ez.z});
    const V3 ey = {ez.y * ex.z - ez.z * ex.y, ez.z * ex.x - ez.x * ex.z, ez.x * ex.y - ez.y * ex.x};
    const V3 ax[3] = {ex, ey, ez};
    for (int i = 0; i < 3; ++i) {
      rot[i][0] = ax[i].x;
      rot[i][1] = ax[i].y;
      rot[i][2] = ax[i].z;
    }
    // hz(I, J) = R H(I, J) R^T for each pair of atoms.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int s = 0; s < 3; ++s)
          for (int t = 0; t < 3; ++t) {
            real8 v = 0.0;
            for (int u = 0; u < 3; ++u)
              for (int w = 0; w < 3; ++w) v += rot[s][u] * TsHess[(3 * i + u) * 9 + 3 * j + w] * rot[t][w];
            hz[(3 * i + s) * 9 + 3 * j + t] = v;
          }
  }
  ZBuild zmat() const {
    ZBuild b;
    const auto r1 = b.var("RCN", rcn), r2 = b.var("RCH", rch), an = b.var("A", a);
    b.card(6);
    b.card(7, 1, r1);
    b.card(1, 1, r2, 2, an);
    return b;
  }
  // Link 115's input for force constants from the input stream: the
  // energy, the forces (here 0) and the lower triangle, six to a card.
  std::string input() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%24.12f\n", TsE);
    std::string s = buf;
    for (int k = 0; k < 9; ++k) s += std::string("      0.0000") + (k % 6 == 5 || k == 8 ? "\n" : "");
    int n = 0;
    for (int i = 0; i < 9; ++i)
      for (int j = 0; j <= i; ++j, ++n) {
        std::snprintf(buf, sizeof buf, "%12.9f", hz[9 * i + j]);
        s += buf;
        if (n % 6 == 5) s += "\n";
      }
    return s + "\n\n";
  }
  // The transition mode, independently: the mass-weighted Cartesian
  // second derivatives diagonalised, the lowest mode taken to Cartesian
  // displacements and then, by central differences of the Z-matrix values,
  // to the variables.  Its eigenvalue in L.
  std::vector<real8> mode(real8& L) const {
    const real8 m[3] = {12.0, 14.00307400443, 1.00782503223};
    std::vector<real8> hw(45), v(81), e(9);
    for (int i = 0, k = 0; i < 9; ++i)
      for (int j = 0; j <= i; ++j, ++k) hw[k] = hz[9 * i + j] / std::sqrt(m[i / 3] * m[j / 3]);
    diagd(hw.data(), v.data(), e.data(), 9, nullptr, nullptr, 9, 0);
    L = e[0];
    std::vector<real8> d(9);
    for (int q = 0; q < 9; ++q) d[q] = v[q] / std::sqrt(m[q / 3]);
    const ZBuild b = zmat();
    const std::vector<real8> c = b.atoms(b.vals());
    const std::vector<ZVal> l = zlist(3, &b.z->IZv[0][0], MaxZ);
    std::vector<real8> dq(3, 0.0);
    for (int q = 0; q < 9; ++q) {
      std::vector<real8> p = c, n = c;
      p[q] += 1e-6;
      n[q] -= 1e-6;
      for (int k = 0; k < 3; ++k)
        dq[k] += d[q] *
                 (zvalue(l[k], &b.z->IZv[0][0], MaxZ, p.data()) - zvalue(l[k], &b.z->IZv[0][0], MaxZ, n.data())) / 2e-6;
    }
    return dq;
  }
};

// A read-write file (and checkpoint file) with the Z-matrix stored, the
// shared records set as link 101 leaves them, and the working memory.
class RxPass : public ::testing::Test {
 protected:
  TestRwf rwf{true};
  HCN ts;
  ZBuild b = ts.zmat();
  real8* W = nullptr;
  static constexpr long Words = 2000000;

  void SetUp() override {
    clear_records();
    fillphycon(PhyCon);
    Munit(9) = UnitChk;
    int4 zero = 0;
    ilsw(3, 0, zero);
    b.store();
    W = galloc(Words, 8);
    MaxMem.MaxMem = Words;
  }
  void TearDown() override {
    gfree();
    inpcls();
  }
  // Runs the pass with options Set and the input Text; its output.
  std::string pass(const std::vector<std::pair<int, int4>>& Set, const std::string& Text, int& Jump) {
    IOp = IOpRec{};
    for (const auto& [n, v] : Set) IOp(n) = v;
    inptxt(Text);
    testing::internal::CaptureStdout();
    Jump = rxpass(W);
    return testing::internal::GetCapturedStdout();
  }
  RxMem mem() const {
    RxMem m;
    m.W = W;
    m.S = rxsize(3, 3, 400, 0, 2);
    m.L = rxlay(m.S);
    return m;
  }
  // The Cartesian forces (0) and force constants in 584 and 585 of the
  // file on unit Unit.
  void putfc(int Unit, long Len585) {
    std::vector<real8> f(9, 0.0), t;
    for (int i = 0; i < 9; ++i)
      for (int j = 0; j <= i; ++j) t.push_back(ts.hz[9 * i + j]);
    t.resize(Len585, 0.0);
    xwrite(filnum(IRwFrc, Unit), f.data(), 9);
    xwrite(filnum(IRwFC, Unit), t.data(), Len585);
  }
};

// |G^-1/2 V| of the three variables, G^-1/2 as the last pass left it.
real8 mwlen(const RxMem& M, const real8* V) {
  const real8* g = M.r(M.L.GMHalf);
  real8 s = 0.0;
  for (int i = 0; i < 3; ++i) {
    real8 t = 0.0;
    for (int j = 0; j < 3; ++j) t += g[i + 3 * j] * V[j];
    s += t * t;
  }
  return std::sqrt(s);
}

TEST_F(RxPass, TransitionVectorPivotAndFirstPointFromInputForceConstants) {
  int j = -1;
  const std::string out = pass({{10, 6}}, ts.input(), j);
  EXPECT_EQ(j, 0);
  EXPECT_NE(out.find(" Forces and force constants read from input stream.\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" Initial trust radius is 3.000D-01.\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" Number of steps in this run=  20 maximum allowed number of steps= 100.\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find(" IRC-IRC-IRC-IRC-IRC-IRC-IRC-IRC-IRC-IRC-IRC-IRC-IRC-IRC-IRC-IRC-IRC-IRC\n"), std::string::npos);
  // The whole input section was read: the energy, 2 cards of forces, 8 of
  // force constants and the blank card.
  EXPECT_EQ(inpcnt(), 12);
  int4 sw = 0;
  ilsw(2, 23, sw);
  EXPECT_EQ(sw, 1);

  const RxMem m = mem();
  OptGrdRec og{};
  // Record 575 read back into other memory gives the pass's state; its
  // idle words are not read (they stay as the memory had them) and are
  // stored as the cleared arrays of a first pass, zeros.
  std::vector<real8> w2(m.L.E + 8, -7.0);
  RxMem m2 = m;
  m2.W = w2.data();
  rdirc(og, m2);
  const Idle idle = idle575(m);
  ASSERT_GT(idle.Len, 0);
  for (long k = 0; k < m.L.L1; ++k) {
    const bool idl = k >= idle.At && k < idle.At + idle.Len;
    ASSERT_EQ(w2[k], idl ? -7.0 : W[k]) << "word " << k << " of block 1";
  }
  std::vector<real8> rec(itqry(IRwOpt));
  ASSERT_EQ(static_cast<long>(rec.size()), m.L.L575);
  xread(IRwOpt, rec.data(), m.L.L575);
  for (long k = idle.At; k < idle.At + idle.Len; ++k) ASSERT_EQ(rec[24 + k], 0.0) << "idle word " << k;
  EXPECT_EQ(*m2.r(m.L.StepSz), 0.1);
  for (int p = 0; p < 3; ++p) EXPECT_EQ(m2.r(m.L.ZMass)[p], amass(b.z->IAnZ[p]));
  EXPECT_EQ(og.I[og::NHist], -1);
  EXPECT_EQ(og.I[og::MaxPtT], 12);
  EXPECT_EQ(og.I[og::NStep], 20);
  EXPECT_DOUBLE_EQ(og.R[og::ConvF], 3.0e-4);
  EXPECT_DOUBLE_EQ(og.R[og::DXMaxT], 0.3);

  // The transition vector is the imaginary mode of the same second
  // derivatives, its largest component made positive and then reversed.
  real8 lmin = 0.0;
  const std::vector<real8> dq = ts.mode(lmin);
  const real8* tv = m.r(m.L.TVec);
  const real8 nt = std::sqrt(sprod(3, tv, tv)), nd = std::sqrt(sprod(3, dq.data(), dq.data()));
  int big = 0;
  for (int k = 1; k < 3; ++k)
    if (std::fabs(dq[k]) > std::fabs(dq[big])) big = k;
  const real8 sgn = dq[big] > 0 ? -1.0 : 1.0;
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(tv[k] / nt, sgn * dq[k] / nd, 2e-6) << k;
  EXPECT_LT(lmin, -0.01);
  EXPECT_NEAR(og.R[og::RMIN], lmin, 1e-6 * std::fabs(lmin));
  // The transition structure in row 0 of the path table, the transition
  // vector beside it.
  const real8* tb = m.r(m.L.PathTb);
  EXPECT_NEAR(tb[0], TsE, 1e-12);
  EXPECT_EQ(tb[1], 0.0);
  const real8 xts[3] = {ts.rcn, ts.rch, ts.a};
  for (int k = 0; k < 3; ++k) {
    EXPECT_DOUBLE_EQ(m.r(m.L.XTS)[k], xts[k]);
    EXPECT_DOUBLE_EQ(tb[2 + k], xts[k]);
    EXPECT_EQ(tb[5 + k], tv[k]);
    EXPECT_EQ(tb[8 + k], tv[k]);
  }
  // The pivot half a step and the first point a whole step (0.1) along it,
  // the length mass-weighted (|G^-1/2 dX|, G of the transition structure);
  // the first point is the stored Z-matrix and the atoms of /Mol/.
  const real8* piv = m.r(m.L.Pivot);
  const real8 nm = mwlen(m, tv);
  ZBuild now;
  xread(IRwZS, now.s.get(), LenS);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(piv[k], xts[k] + 0.05 * tv[k] / nm, 1e-14);
    EXPECT_NEAR(now.s->ZVals[k], xts[k] + 0.1 * tv[k] / nm, 1e-14);
    EXPECT_EQ(m.r(m.L.X)[k], now.s->ZVals[k]);
  }
  const std::vector<real8> c = b.atoms({now.s->ZVals[0], now.s->ZVals[1], now.s->ZVals[2]});
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(Mol.C[i][k], c[3 * i + k], 1e-13);
  // /Grdnt/ with the number of variables, and the force constants of the
  // variables.
  GrdntRec gr;
  fileio(2, -IRwGrd, 2, &gr, 0);
  EXPECT_EQ(gr.NVar, 3);
  EXPECT_EQ(itqry(IRwGrd), 2 + 3 + 6);
}

// The transition vector of a pass, normalised.
std::vector<real8> tvec(const RxMem& M) {
  const real8* tv = M.r(M.L.TVec);
  const real8 n = std::sqrt(sprod(3, tv, tv));
  return {tv[0] / n, tv[1] / n, tv[2] / n};
}

TEST_F(RxPass, ForceConstantsFromTheCheckpointAndTheReadWriteFile) {
  // The same second derivatives read from 584 and 585 give the same
  // transition vector, from the checkpoint file (IOp(10) 0, 3, 5 and 7; 3
  // with its warning) or, after the route supplied them on the read-write
  // file (IOp(10) = 4: a first pass that waits, switch 23 = 2, then the
  // second), the energy from record 501.
  int j = -1;
  pass({{10, 6}}, ts.input(), j);
  const std::vector<real8> ref = tvec(mem());
  real8 e[47] = {};
  e[42] = TsE;
  for (int4 src : {0, 3, 5, 7, 4}) {
    SetUp();
    xwrite(IRwEn, e, 47);
    putfc(src == 4 ? UnitRWF : UnitChk, 45);
    std::string out = pass({{10, src}}, "", j);
    if (src == 4) {
      int4 sw = 0;
      ilsw(2, 23, sw);
      EXPECT_EQ(sw, 2);
      EXPECT_EQ(out.find("Initial trust radius"), std::string::npos) << out;
      out = pass({{10, src}}, "", j);
    }
    EXPECT_EQ(j, 0);
    EXPECT_EQ(out.find("Warning, READFC") != std::string::npos, src == 3) << out;
    if (src != 4) {
      EXPECT_NE(out.find(" Cartesian force constants read from checkpoint file:\n " + rwf.path("chk")),
                std::string::npos)
          << out;
    }
    const std::vector<real8> t = tvec(mem());
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(t[k], ref[k], 1e-8) << "IOp(10) = " << src;
    EXPECT_NEAR(mem().r(mem().L.PathTb)[0], TsE, 1e-12);
    int4 sw = 0;
    ilsw(2, 23, sw);
    EXPECT_EQ(sw, 1);
    TearDown();
  }
  SetUp();
}

TEST_F(RxPass, CheckpointRecordsOfTheWrongLength) {
  real8 e[47] = {};
  int j = 0;
  for (const auto& [len585, has584, line] : std::vector<std::tuple<long, bool, std::string>>{
           {44, true,
            " Length of force constants on CHK file is    44 NAT3TT is    45\n The force constants on the checkpoint "
            "file are those of another molecule.\n"},
           // None there (the default's usual failure): what to do instead.
           {45, false,
            " No force constants were found on the checkpoint file " + rwf.path("chk") +
                ": the reaction path starts from them and reads them there by default (FCCheck).  Compute them in "
                "this job with ReactionPath=CalcFC, give them in the input with ReactionPath=FCInput, or name with "
                "Checkpoint= the file of an earlier job that computed them for this molecule (ReactionPath=CalcFC).\n"},
           {0, true, " No force constants were found on the checkpoint file "}}) {
    SetUp();
    xwrite(IRwEn, e, 47);
    putfc(UnitChk, len585);
    if (!has584) fileio(5, filnum(IRwFrc, UnitChk), 0, nullptr, 0);
    IOp = IOpRec{};
    const std::string out = errcapt([&] { j = rxpass(W); });
    EXPECT_NE(out.find(line), std::string::npos) << out;
    TearDown();
  }
  SetUp();
}

TEST_F(RxPass, DirectionsAndTheirSigns) {
  // The direction of the first step: the transition vector reversed
  // (IOp(22) 0), as found (1), with the phase that makes the angle H-C-N
  // grow (IOp(88..90) = 3, 1, 2) and then reversed; G v for a v of the
  // input (4), reversed (6); IOp(55) = 1 keeps the first point on the
  // transition structure.
  int j = 0;
  pass({{10, 6}}, ts.input(), j);
  const std::vector<real8> ref = tvec(mem());
  const std::string v = "       1.0       0.0       0.0\n";
  const struct {
    std::vector<std::pair<int, int4>> iop;
    std::string more;
    real8 sgn;  // of the direction against ref; 0 G v
    bool stay;
  } cases[] = {
      {{{10, 6}, {22, 1}}, "", -1.0, false}, {{{10, 6}, {88, 3}, {89, 1}, {90, 2}}, "", 0.0, false},
      {{{10, 6}, {22, 4}}, v, 0.0, false},   {{{10, 6}, {22, 6}}, v, 0.0, false},
      {{{10, 6}, {55, 1}}, "", 1.0, true},
  };
  for (const auto& c : cases) {
    SetUp();
    const std::string out = pass(c.iop, ts.input() + c.more, j);
    const RxMem m = mem();
    const std::vector<real8> t = tvec(m);
    const int4 i22 = c.iop.size() > 1 && c.iop[1].first == 22 ? c.iop[1].second : 0;
    if (c.sgn != 0.0) {
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(t[k], c.sgn * ref[k], 1e-12) << out;
    } else if (i22 == 0) {
      // The angle (variable 3) decreases along the path's direction, which
      // is the phase-fixed vector reversed.
      EXPECT_NE(out.find(" Phase changed so that coordinate   3 is positive\n"), std::string::npos) << out;
      EXPECT_LT(m.r(m.L.TVec)[2], 0.0);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(std::fabs(t[k]), std::fabs(ref[k]), 1e-12);
    } else {
      // G v with v = (1, 0, 0): the first column of G, reversed for 6.
      const real8* g = m.r(m.L.GSq);
      for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(m.r(m.L.TVec)[k], (i22 == 6 ? -1.0 : 1.0) * g[k]) << i22;
    }
    ZBuild now;
    xread(IRwZS, now.s.get(), LenS);
    const real8 xts[3] = {ts.rcn, ts.rch, ts.a};
    const real8 nm = mwlen(m, t.data());
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(now.s->ZVals[k], xts[k] + (c.stay ? 0.0 : 0.1 * t[k] / nm), 1e-14);
    TearDown();
  }
  SetUp();
}

TEST_F(RxPass, SecondDerivativesOfTheVariablesFromTheInput) {
  // IOp(10) = 1: the energy and the lower triangle of the variables (8 to a
  // card in 10 columns); 2: (I, J, value) cards up to I = 0; 8: the
  // diagonal given with the variables, 1.0 where none is.  A variable
  // flagged 2 or 3 with a given value of 1.0D-6 or less gets 0.005.  The
  // energy of the transition structure: the input's, or for 8 (which reads
  // none) the one the route computed there (501).
  const std::string e = "          -91.5648510209\n";
  const struct {
    int4 src;
    std::string in;
    std::vector<real8> hess;
  } cases[] = {
      {1,
       e + "  1.106646  0.051227  0.317349 -0.031512  0.012345 -0.129140\n\n",
       {1.106646, 0.051227, 0.317349, -0.031512, 0.012345, -0.129140}},
      {2,
       e + "  1  1           1.106646\n  3  2           0.012345\n  3  3          -0.129140\n  0  0\n\n",
       {1.106646, 0.0, 0.0, 0.0, 0.012345, -0.129140}},
      {8, "", {1.0, 0.0, 0.7, 0.0, 0.0, 0.005}},
  };
  for (const auto& c : cases) {
    SetUp();
    if (c.src == 8) {
      b.s->ZFlags[1] = 1;
      b.s->ZSteps[1] = 0.7;
      b.s->ZFlags[2] = 2;
      b.s->ZSteps[2] = 1.0e-7;
      b.store();
    }
    real8 scf[47] = {};
    scf[42] = -91.5648510001;
    xwrite(IRwEn, scf, 47);
    int j = 0;
    // A direction from the input (IOp(22) = 4) keeps an indefinite or
    // singular matrix from mattering.
    pass({{10, c.src}, {22, 4}}, c.in + "       1.0       0.0       0.0\n", j);
    const RxMem m = mem();
    for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(m.r(m.L.Hess)[k], c.hess[k]) << "IOp(10) = " << c.src << " word " << k;
    for (int k = 0; k < 6; ++k) EXPECT_EQ(m.r(m.L.HessTS)[k], m.r(m.L.Hess)[k]);
    EXPECT_DOUBLE_EQ(m.r(m.L.PathTb)[0], c.src == 8 ? -91.5648510001 : -91.5648510209) << c.src;
    TearDown();
  }
  SetUp();
}

TEST_F(RxPass, RefusalsAndTheEnergyEntryInstance) {
  const struct {
    std::vector<std::pair<int, int4>> iop;
    std::string line;
  } cases[] = {
      {{{10, 9}}, " Option 10 out of range in L115, IOp(10)=     9.\n"},
      {{{42, 201}}, " Maximum of 200 points on each side exceeded\n Optimization stopped.\n"},
      {{{19, 2}, {5, 1}}, " Steepest descent can only locate minima.\n"},
      {{{10, 6}}, "The input ended where the energy of the transition structure was expected."},
  };
  for (const auto& c : cases) {
    IOp = IOpRec{};
    for (const auto& [n, v] : c.iop) IOp(n) = v;
    int4 zero = 0;
    ilsw(3, 0, zero);
    inptxt("");
    const std::string out = errcapt([&] { rxpass(W); });
    EXPECT_NE(out.find(c.line), std::string::npos) << out;
  }
  int4 zero = 0;
  ilsw(3, 0, zero);
  // IOp(48) = 2, with IRCMax: no set-up; the energy of record 501 (word
  // 43) goes into column 3 of row 0.
  real8 e[47] = {};
  e[42] = -91.6;
  xwrite(IRwEn, e, 47);
  int j = -1;
  pass({{48, 2}, {58, 1}}, "", j);
  EXPECT_EQ(j, 0);
  RxMem m;
  m.W = W;
  m.S = rxsize(3, 3, 400, 6, 3);
  m.L = rxlay(m.S);
  EXPECT_EQ(itqry(IRwOpt), m.L.L575);
  EXPECT_EQ(m.r(m.L.PathTb)[2], -91.6);
  EXPECT_EQ(rdircw(m, 3), -91.6);
}

TEST_F(RxPass, NoVariables) {
  b = ZBuild();
  b.card(6);
  b.card(7, 1, {2.2});
  b.store();
  int j = -1;
  std::string out = pass({{30, 1}}, "", j);
  EXPECT_EQ(j, 0);
  EXPECT_NE(out.find(" No z-matrix variables hence no action by Optmz.\n"), std::string::npos) << out;
  IOp = IOpRec{};
  out = errcapt([&] { rxpass(W); });
  EXPECT_NE(out.find(" There are no variables to optimize!\n"), std::string::npos) << out;
}

TEST_F(RxPass, AStepPassWithoutForcesStoresThePathAndEnds) {
  // After the first pass, the next (switch 23 = 1) stores the path on the
  // checkpoint file, then wants the forces of the structure: a route
  // without the gradient's links has none.
  int j = 0;
  pass({{10, 6}}, ts.input(), j);
  IOp = IOpRec{};
  IOp(10) = 6;
  std::vector<real8> e(47, 0.0);  // the SCF's energy record
  conddf(IRwEn, 47);
  fileio(1, -IRwEn, 47, e.data(), 0);
  const std::string out = errcapt([&] { rxpass(W); });
  EXPECT_NE(out.find("The reaction path needs the forces of the structure (internal file 584, 9 words): the route "
                     "computed none."),
            std::string::npos)
      << out;
  EXPECT_EQ(itqry(filnum(IRwOpt, UnitChk)), mem().L.L575);
  EXPECT_GT(itqry(filnum(IRwZ, UnitChk)), 0);
  GrdntRec gr;
  fileio(2, -IRwGrd, 2, &gr, 0);
  EXPECT_EQ(gr.IFlag, 6);
}

TEST_F(RxPass, TheIdleWordsOf575AreZerosAfterAFirstPassAndAsTheFileHeldThemAfterAStep) {
  // The idle words of 575 (rxrec.h) pass through no memory.  A first pass
  // stores them as zeros whatever an earlier record of 575 held (of the
  // same length, longer or shorter: a redefinition keeps the first words);
  // a step pass, which once read them and wrote them back unchanged,
  // leaves them as the file holds them, on the checkpoint's copy too.
  const RxMem m = mem();
  const Idle idle = idle575(m);
  auto idlewords = [&](int F) {
    std::vector<real8> rec(itqry(F));
    xread(F, rec.data(), static_cast<wlen>(rec.size()));
    return std::vector<real8>(rec.begin() + 24 + idle.At, rec.begin() + 24 + idle.At + idle.Len);
  };
  for (const long len : {m.L.L575, m.L.L575 + 100, 24 + idle.At + idle.Len / 2}) {
    SCOPED_TRACE(len);
    const std::vector<real8> junk(len, 3.25);
    xwrite(IRwOpt, junk.data(), len);
    int4 zero = 0;
    ilsw(3, 0, zero);  // switch 23 back to the path's start
    inpcls();
    int j = 0;
    pass({{10, 6}}, ts.input(), j);
    ASSERT_EQ(itqry(IRwOpt), m.L.L575);
    EXPECT_EQ(idlewords(IRwOpt), std::vector<real8>(idle.Len, 0.0));
  }
  std::vector<real8> mark(idle.Len);
  for (long k = 0; k < idle.Len; ++k) mark[k] = 0.5 + k;
  fileio(1, -IRwOpt, idle.Len, mark.data(), 24 + idle.At);
  IOp = IOpRec{};
  IOp(10) = 6;
  std::vector<real8> e(47, 0.0);  // the SCF's energy record
  conddf(IRwEn, 47);
  fileio(1, -IRwEn, 47, e.data(), 0);
  errcapt([&] { rxpass(W); });  // it ends wanting the forces, after storing the path
  EXPECT_EQ(idlewords(IRwOpt), mark);
  EXPECT_EQ(idlewords(filnum(IRwOpt, UnitChk)), mark);
}

TEST_F(RxPass, ControlParametersFromTheInputAndTheExpertSwitch) {
  // An IOp(12) card replaces reals 1 to 9 of /OptGrd/ after IOp(7) and
  // IOp(8); the expert switch still scales the trust radius and the
  // eigenvalue bounds.
  int j = 0;
  const std::string card = "   0.001     2.0     0.2     0.5   0.002    0.05   100.0  0.0002  0.0003\n";
  const std::string out = pass({{10, 6}, {12, 1}, {21, 1}, {7, 50}, {8, 15}}, ts.input() + card, j);
  EXPECT_NE(out.find(" New optimization control parameters:\n FMAXT,DXMAXT,RMAX,RMIN,RLIM,EIGMAX,EIGMIN:\n   0.001000  "
                     "2.000000  0.200000"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(" Expert switch is set: DXMaxT, EigMax, EigMin relaxed.\n"), std::string::npos) << out;
  OptGrdRec og{};
  std::vector<real8> w(mem().L.E + 8);
  RxMem m = mem();
  m.W = w.data();
  rdirc(og, m);
  EXPECT_DOUBLE_EQ(og.R[og::ConvF], 0.001);
  EXPECT_DOUBLE_EQ(og.R[og::FMAXT], 2.0);
  EXPECT_DOUBLE_EQ(og.R[og::DXMaxT], 2.0);
  EXPECT_DOUBLE_EQ(og.R[og::EigMax], 1000.0);
  EXPECT_DOUBLE_EQ(og.R[og::EigMin], 0.00002);
  // RMIN is then the transition mode's eigenvalue, as always.
  EXPECT_LT(og.R[og::RMIN], 0.0);
}

}  // namespace
}  // namespace mrv
