#include "util/fock/jk.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "testing/intfix.h"
#include "testing/jkcase.h"
#include "testing/raffix.h"
#include "testing/shared.h"
#include "testing/testrwf.h"
#include "testing/maxdiff.h"
#include "util/fock/fofclo.h"
#include "util/fock/fofdir.h"
#include "util/fock/fofmem.h"
#include "util/fock/jkfill.h"
#include "util/fock/rfmem.h"
#include "util/intfile/intfile.h"
#include "util/ints/erican.h"
#include "util/ints/eriuni.h"
#include "util/ints/interi.h"
#include "util/linalg/linalg.h"

namespace mrv {
namespace {

using namespace intfix;
using jkcase::batch;

const char* hname(int H) { return H == JkSym ? "symmetric" : H == JkAnti ? "antisymmetric" : "non-symmetric"; }

// The reference: J and K of each density of the batch (N x N squares column
// by column) contracted with the full tensor of (mu nu|la si) (si fastest):
//   J(mu,nu) = sum over la,si of (mu nu|la si) P(la,si)
//   K(mu,nu) = sum over la,si of (mu la|nu si) P(la,si)
void refjk(const std::vector<double>& Eri, int N, int NDen, const std::vector<double>& P, std::vector<double>& J,
           std::vector<double>& K) {
  const long n = N, nsq = n * n;
  J.assign(NDen * nsq, 0.0);
  K.assign(NDen * nsq, 0.0);
  for (int d = 0; d < NDen; ++d) {
    const double* p = P.data() + d * nsq;
    double* j = J.data() + d * nsq;
    double* k = K.data() + d * nsq;
    for (long mu = 0; mu < n; ++mu)
      for (long nu = 0; nu < n; ++nu) {
        double sj = 0.0, sk = 0.0;
        for (long la = 0; la < n; ++la)
          for (long si = 0; si < n; ++si) {
            const double pls = p[si * n + la];
            sj += Eri[((mu * n + nu) * n + la) * n + si] * pls;
            sk += Eri[((mu * n + la) * n + nu) * n + si] * pls;
          }
        j[nu * n + mu] = sj;
        k[nu * n + mu] = sk;
      }
  }
}

// The ways of the table: direct, the two in-memory forms over the Cartesian
// components (with and without the antisymmetric exchange form), the
// stored file; each on one and on four processes.
struct Way {
  const char* name;
  JkWay way;
  int form;
  bool anti = false;  // with the antisymmetric exchange form R3
};
const Way Ways[] = {{"direct", JkWay::Direct, 0},
                    {"in memory, canonical", JkWay::InMem, -2},
                    {"in memory, square", JkWay::InMem, 2},
                    {"in memory with R3, canonical", JkWay::InMem, -2, true},
                    {"in memory with R3, square", JkWay::InMem, 2, true},
                    {"stored", JkWay::Stored, 0}};

// The three forms R1, R2 and R3 over the Cartesian components in form Form.
void antiforms(int Form, int PurD, int PurF, int N, int NB6, std::vector<double>& R1, std::vector<double>& R2,
               std::vector<double>& R3) {
  const long tt = long(NB6) * (NB6 + 1) / 2;
  const long len = Form == 2 ? tt * tt : tt * (tt + 1) / 2;
  R1.assign(len, 0.0), R2.assign(len, 0.0), R3.assign(len, 5.0);
  fofdir(600, 0, 1, PurD, PurF, N, nullptr, nullptr, 0.0, 1.0, R1.data(), nullptr);
  regraf(Form, 2, NB6, R1.data(), R2.data(), 1.0, R3.data());
}

// Water, 6-31G*, with its integrals for every way of the table: the full
// tensor (si fastest), the forms R1 and R2 with and without R3 in both
// layouts, the integral file of the regular integrals, and memory shared
// with forked children.
struct WaterWays {
  TestRwf rwf;
  int purd = 0, purf = 0, n = 0, n6 = 0;
  long nsq = 0;
  std::vector<double> eri, rc1, rc2, rs1, rs2, ac1, ac2, ac3, as1, as2, as3;
  IBFRec ibf{};
  Shared sh{4000000};
  WaterWays() {
    n = jkcase::water(purd, purf);
    n6 = getnb6();
    nsq = static_cast<long>(n) * n;
    eri.resize(nsq * nsq);
    interi(purd, purf, eri.data());
    rafforms(-2, purd, purf, n, n6, rc1, rc2);
    rafforms(2, purd, purf, n, n6, rs1, rs2);
    antiforms(-2, purd, purf, n, n6, ac1, ac2, ac3);
    antiforms(2, purd, purf, n, n6, as1, as2, as3);
    IntWri w(ibf, I2Reg, n, {3001}, 4096, 1 << 20);
    eriuni(purd, purf, 1.0e-16, [&w](int i, int j, int k, int l, double v) { w.add(i, j, k, l, v); });
    w.close();
  }
  // The request of way W for the NDen densities P of symmetry Herm on NP
  // processes of the shared memory (R3 with W.anti).
  JkReq req(const Way& W, int NP, int NDen, const double* P, int Herm) const {
    JkReq r;
    r.NDen = NDen;
    r.P = P;
    r.Herm = Herm;
    r.Thr = 1.0e-16;
    r.Way = W.way;
    r.IForm = W.form;
    r.R1 = W.form == 2 ? rs1.data() : rc1.data();
    r.R2 = W.form == 2 ? rs2.data() : rc2.data();
    if (W.anti) r.R3 = W.form == 2 ? as3.data() : ac3.data();
    r.Ibf = const_cast<IBFRec*>(&ibf);
    r.NProc = NP;
    r.X = sh.x;
    r.MDV = sh.n;
    r.IPurD = purd;
    r.IPurF = purf;
    return r;
  }
};

// Water, 6-31G* (19 functions): for batches of 1, 2, 7 and 40 random
// densities of each symmetry kind, J and K of every way on one and on four
// processes agree with the contraction of the full tensor to 1e-12, and
// the densities are left as they were.
TEST(JkServ, WaterEveryWayAndProcessCountGivesTheFullTensorContraction) {
  const WaterWays ww;
  const int n = ww.n;
  const long nsq = ww.nsq;
  // The first two forms are regraf's without R3, bit for bit.
  EXPECT_EQ(ww.ac1, ww.rc1);
  EXPECT_EQ(ww.ac2, ww.rc2);
  EXPECT_EQ(ww.as1, ww.rs1);
  EXPECT_EQ(ww.as2, ww.rs2);
  ASSERT_NE(ww.sh.x, nullptr);
  unsigned seed = 1;
  for (int nd : {1, 2, 7, 40})
    for (int h : {JkSym, JkNon, JkAnti}) {
      SCOPED_TRACE(std::to_string(nd) + " " + hname(h) + " densities");
      const std::vector<double> p = batch(n, nd, h, seed++), p0 = p;
      std::vector<double> rj, rk;
      refjk(ww.eri, n, nd, p, rj, rk);
      for (const Way& w : Ways)
        for (int np : {1, 4}) {
          SCOPED_TRACE(std::string(w.name) + " on " + std::to_string(np) + " processes");
          const JkReq r = ww.req(w, np, nd, p.data(), h);
          std::vector<double> j(nd * nsq, 7.0), k(nd * nsq, 7.0);
          jkserve(r, j.data(), k.data());
          EXPECT_LT(maxdiff(j, rj), 1e-12);
          EXPECT_LT(maxdiff(k, rk), 1e-12);
          EXPECT_EQ(p, p0);
        }
    }
}

// What to form: J alone, K alone, a share of exact exchange, packed
// symmetric densities; the same numbers as the full request.
TEST(JkServ, JOrKAloneTheExchangeShareAndPackedDensities) {
  TestRwf rwf;
  int purd, purf;
  const int n = jkcase::water(purd, purf);
  const long nsq = static_cast<long>(n) * n, ntt = static_cast<long>(n) * (n + 1) / 2;
  const int nd = 3;
  for (JkWay way : {JkWay::Direct, JkWay::InMem}) {
    SCOPED_TRACE(way == JkWay::Direct ? "direct" : "in memory");
    std::vector<double> r1, r2;
    rafforms(-2, purd, purf, n, getnb6(), r1, r2);
    const std::vector<double> p = batch(n, nd, JkSym, 99);
    JkReq r;
    r.NDen = nd;
    r.P = p.data();
    r.Herm = JkSym;
    r.Way = way;
    r.R1 = r1.data();
    r.R2 = r2.data();
    r.IPurD = purd;
    r.IPurF = purf;
    std::vector<double> j(nd * nsq), k(nd * nsq), j1(nd * nsq), k1(nd * nsq, 3.0);
    jkserve(r, j.data(), k.data());
    jkserve(r, j1.data(), nullptr);
    EXPECT_LT(maxdiff(j1, j), 1e-13);
    jkserve(r, nullptr, k1.data());
    EXPECT_LT(maxdiff(k1, k), 1e-13);
    r.ExFac = 0.25;
    jkserve(r, nullptr, k1.data());
    for (long e = 0; e < nd * nsq; ++e) EXPECT_NEAR(k1[e], 0.25 * k[e], 1e-13);
    r.ExFac = 0.0;
    jkserve(r, j1.data(), k1.data());
    EXPECT_EQ(k1, std::vector<double>(nd * nsq, 0.0));
    EXPECT_LT(maxdiff(j1, j), 1e-13);
    // Packed: triangles in, triangles out.
    r.ExFac = 1.0;
    std::vector<double> pp(nd * ntt), jp(nd * ntt), kp(nd * ntt), jt(nd * ntt), kt(nd * ntt);
    for (int d = 0; d < nd; ++d) {
      linear(p.data() + d * nsq, pp.data() + d * ntt, n, n);
      linear(j.data() + d * nsq, jt.data() + d * ntt, n, n);
      linear(k.data() + d * nsq, kt.data() + d * ntt, n, n);
    }
    r.P = pp.data();
    r.Packed = true;
    jkserve(r, jp.data(), kp.data());
    EXPECT_LT(maxdiff(jp, jt), 1e-13);
    EXPECT_LT(maxdiff(kp, kt), 1e-13);
  }
}

// The G form: 2J - K of each symmetric density of a closed shell, J(Da +
// Db) - K(Ds) of each pair of an open shell, alpha densities first, from
// the contraction of the full tensor to 1e-12, on every way and on one and
// four processes; in memory a closed shell's from R1 alone (R2 not given)
// and the open shell's from R1 and R2 without R3; packed the same numbers;
// and jkfill's forms, filled in the working memory, give them too.
TEST(JkServ, TheGFormIsTwoJLessKOfEachSpin) {
  const WaterWays ww;
  const int n = ww.n;
  const long nsq = ww.nsq, ntt = static_cast<long>(n) * (n + 1) / 2;
  const Shared& sh = ww.sh;
  ASSERT_NE(sh.x, nullptr);
  for (int spin : {0, 1}) {
    const int nd = spin == 0 ? 3 : 6;
    const std::vector<double> p = batch(n, nd, JkSym, 41 + spin), p0 = p;
    std::vector<double> rj, rk, rg(nd * nsq);
    refjk(ww.eri, n, nd, p, rj, rk);
    for (long e = 0; e < nd * nsq; ++e) {
      const long h = nd / 2 * nsq, o = e < h ? e + h : e - h;
      rg[e] = spin == 0 ? 2.0 * rj[e] - rk[e] : rj[e] + rj[o] - rk[e];
    }
    for (const Way& w : Ways) {
      if (w.anti) continue;
      for (int np : {1, 4}) {
        SCOPED_TRACE(std::string(spin == 0 ? "closed" : "open") + " shell, " + w.name + " on " + std::to_string(np) +
                     " processes");
        JkReq r = ww.req(w, np, nd, p.data(), JkSym);
        r.Form = JkForm::G;
        r.ISpin = spin;
        if (spin == 0) r.R2 = nullptr;
        std::vector<double> g(nd * nsq, 7.0);
        jkserve(r, g.data(), nullptr);
        EXPECT_LT(maxdiff(g, rg), 1e-12);
        EXPECT_EQ(p, p0);
        if (np == 1) {
          std::vector<double> pp(nd * ntt), gp(nd * ntt), gt(nd * ntt);
          for (int d = 0; d < nd; ++d) {
            linear(p.data() + d * nsq, pp.data() + d * ntt, n, n);
            linear(g.data() + d * nsq, gt.data() + d * ntt, n, n);
          }
          r.P = pp.data();
          r.Packed = true;
          jkserve(r, gp.data(), nullptr);
          EXPECT_LT(maxdiff(gp, gt), 1e-13);
        }
      }
    }
    // jkfill's forms at the end of the working memory, the rest of it left
    // to the request.
    for (int np : {1, 4}) {
      SCOPED_TRACE(std::string(spin == 0 ? "closed" : "open") + " shell, jkfill on " + std::to_string(np) +
                   " processes");
      JkReq r;
      r.Form = JkForm::G;
      r.ISpin = spin;
      r.NDen = nd;
      r.P = p.data();
      r.Herm = JkSym;
      r.NProc = np;
      r.IPurD = ww.purd;
      r.IPurF = ww.purf;
      const int nf = spin + 1;
      const long need = jkfneed(r, nf);
      EXPECT_EQ(need, nf * static_cast<long>(ww.rc1.size()));
      EXPECT_EQ(jkfill(r, nf, sh.x, need + 999, 1000), 0);
      EXPECT_EQ(r.Way, JkWay::Direct);
      ASSERT_EQ(jkfill(r, nf, sh.x, sh.n, 1000), need);
      EXPECT_EQ(r.Way, JkWay::InMem);
      EXPECT_EQ(r.MDV, sh.n - need);
      EXPECT_EQ(r.R1, sh.x + sh.n - need);
      EXPECT_EQ(r.R2, spin == 0 ? nullptr : r.R1 + need / 2);
      std::vector<double> g(nd * nsq, 7.0);
      jkserve(r, g.data(), nullptr);
      rfmend(true);
      EXPECT_LT(maxdiff(g, rg), 1e-12);
    }
  }
}

// The forms of the first components alone (Held, at every boundary of the
// integrals' units inside the basis): the products take the elements
// within them from the forms and recompute the others (the direct build's
// quartets beyond, JkSets::From6).  J and K, and a closed shell's G form
// (R1 and R3), of symmetric, antisymmetric and non-symmetric batches on
// one and four processes, are those of the full tensor.  The forms over
// the first Held components are the leading elements of the whole ones.
TEST(JkServ, FormsOfTheFirstComponentsAndTheRestRecomputed) {
  const WaterWays ww;
  const int n = ww.n;
  const long nsq = ww.nsq;
  const std::vector<int> off = ericof(ww.purd, ww.purf);
  ASSERT_GT(off.size(), 3u);
  ASSERT_EQ(off.back(), ww.n6);
  const Way& w = Ways[3];  // in memory with R3, canonical
  ASSERT_TRUE(w.anti && w.form == -2);
  for (int herm : {JkSym, JkAnti, JkNon}) {
    const int nd = 5;
    const std::vector<double> p = batch(n, nd, herm, 77 + herm);
    std::vector<double> rj, rk, rg(nd * nsq);
    refjk(ww.eri, n, nd, p, rj, rk);
    for (long e = 0; e < nd * nsq; ++e) rg[e] = 2.0 * rj[e] - rk[e];
    for (std::size_t u = 1; u + 1 < off.size(); ++u)
      for (int np : {1, 4}) {
        SCOPED_TRACE(std::string(hname(herm)) + ", the first " + std::to_string(off[u]) + " components on " +
                     std::to_string(np) + " processes");
        JkReq r = ww.req(w, np, nd, p.data(), herm);
        r.Held = off[u];
        std::vector<double> j(nd * nsq, 7.0), k(nd * nsq, 7.0), g(nd * nsq, 7.0);
        jkserve(r, j.data(), k.data());
        EXPECT_LT(maxdiff(j, rj), 1e-12);
        EXPECT_LT(maxdiff(k, rk), 1e-12);
        r.Form = JkForm::G;
        r.ISpin = 0;
        r.R2 = nullptr;
        jkserve(r, g.data(), nullptr);
        EXPECT_LT(maxdiff(g, rg), 1e-12);
      }
  }
}

// The Fock form is the SCF's builders: the same numbers, to the bit, as
// fofdir, fofmem and the file's builders, and the densities untouched.
TEST(JkServ, TheFockFormIsTheBuildersOfTheSCF) {
  TestRwf rwf;
  int purd, purf;
  const int n = jkcase::water(purd, purf);
  const long ntt = static_cast<long>(n) * (n + 1) / 2;
  std::vector<double> pa, pb;
  coredens(H2O, purd, purf, n, pa, pb);
  const std::vector<double> pa0 = pa, pb0 = pb;
  std::vector<double> r1, r2;
  rafforms(-2, purd, purf, n, getnb6(), r1, r2);
  IBFRec ibf{};
  {
    IntWri w(ibf, I2Reg, n, {3001}, 4096, 1 << 20);
    eriuni(purd, purf, 1.0e-16, [&w](int i, int j, int k, int l, double v) { w.add(i, j, k, l, v); });
    w.close();
  }
  std::vector<int4> buf(2 * ibf(29));
  for (int ispin : {0, 1})
    for (bool coul : {false, true}) {
      SCOPED_TRACE(std::to_string(ispin) + (coul ? " Coulomb only" : ""));
      JkReq r;
      r.Form = JkForm::Fock;
      r.N = n;
      r.ISpin = ispin;
      r.PA = pa.data();
      r.PB = pb.data();
      r.Coul = coul;
      r.IPurD = purd;
      r.IPurF = purf;
      r.Ibf = &ibf;
      r.Buf = buf.data();
      int4 mode = 0;
      r.IRMode = &mode;
      r.R1 = r1.data();
      r.R2 = r2.data();
      std::vector<double> fa(ntt), fb(ntt), ga(ntt), gb(ntt), t(ntt);
      for (long i = 0; i < ntt; ++i) t[i] = ispin == 0 ? 2.0 * pa[i] : pa[i] + pb[i];
      if (coul)
        fofdir(500, 0, 1, purd, purf, n, t.data(), nullptr, 0.0, 0.0, fa.data(), nullptr);
      else
        fofdir(0, ispin, 2, purd, purf, n, pa.data(), pb.data(), 0.0, 1.0, fa.data(), fb.data());
      if (coul || ispin == 0) fb = fa;
      for (JkWay way : {JkWay::Direct, JkWay::InMem, JkWay::Stored}) {
        r.Way = way;
        jkserve(r, ga.data(), gb.data());
        if (way == JkWay::Direct) {
          EXPECT_EQ(ga, fa);
          EXPECT_EQ(gb, fb);
        } else {
          EXPECT_LT(maxdiff(ga, fa), 1e-12);
          EXPECT_LT(maxdiff(gb, fb), 1e-12);
        }
        EXPECT_EQ(pa, pa0);
        EXPECT_EQ(pb, pb0);
      }
      if (!coul) {
        r.Way = JkWay::InMem;
        fofmem(-2, ispin, 2, purd, purf, n, r1.data(), r2.data(), pa.data(), pb.data(), fa.data(), fb.data());
        jkserve(r, ga.data(), gb.data());
        EXPECT_EQ(ga, fa);
        EXPECT_EQ(gb, fb);
      }
    }
}

// A closed-shell Kohn-Sham SCF keeps one form holding its functional's
// share of exchange (regraf's XFac): its Fock form is that form's product
// alone, the direct build's J(Pt) - a K(PA) (J alone for a pure
// functional), in the canonical and the square form.
TEST(JkServ, OneFormHoldingTheExchangeShareGivesTheHybridsFock) {
  TestRwf rwf;
  int purd, purf;
  const int n = jkcase::water(purd, purf);
  const int n6 = getnb6();
  const long ntt = static_cast<long>(n) * (n + 1) / 2, tt = static_cast<long>(n6) * (n6 + 1) / 2;
  std::vector<double> pa, pb;
  coredens(H2O, purd, purf, n, pa, pb);
  std::vector<double> t(ntt);
  for (long i = 0; i < ntt; ++i) t[i] = 2.0 * pa[i];
  for (double a : {0.0, 0.2, 0.25})
    for (int form : {-2, 2}) {
      SCOPED_TRACE(std::to_string(a) + " form " + std::to_string(form));
      std::vector<double> r1(form == 2 ? tt * tt : tt * (tt + 1) / 2, 0.0), f(ntt), fb(ntt), g(ntt, 7.0), gb(ntt, 7.0);
      fofdir(600, 0, 1, purd, purf, n, nullptr, nullptr, 0.0, 1.0, r1.data(), nullptr);
      regraf(form, 1, n6, r1.data(), nullptr, a);
      if (a == 0.0)
        fofdir(500, 0, 1, purd, purf, n, t.data(), nullptr, 0.0, 0.0, f.data(), nullptr);
      else
        fofdir(0, 0, 2, purd, purf, n, pa.data(), pa.data(), 0.0, a, f.data(), fb.data());
      JkReq r;
      r.Form = JkForm::Fock;
      r.Way = JkWay::InMem;
      r.IForm = form;
      r.N = n;
      r.PA = pa.data();
      r.Coul = a == 0.0;
      r.ExFac = a;
      r.RXFac = a;
      r.IPurD = purd;
      r.IPurF = purf;
      r.R1 = r1.data();
      jkserve(r, g.data(), gb.data());
      EXPECT_LT(maxdiff(g, f), 1e-12);
      EXPECT_EQ(gb, g);
    }
}

// Caffeine, 6-31G* (Cartesian d, 230 functions), the direct way (its
// in-memory forms would take 2.8 GB each and its file minutes to write, so the
// other ways are tabled on water alone): batches of random densities,
// damped with the distance of their functions as a molecule's are, give
// the same J and K on one and on four processes.  By default a batch of
// one symmetric, one antisymmetric and two non-symmetric densities (about
// 25 s on a loaded machine); with MORVA_JKLONG=1 in the environment the
// whole table, 1, 2, 7 and 40 of each kind (about five minutes).
TEST(JkServ, CaffeineDirectOnOneAndFourProcesses) {
  int purd, purf;
  const int n = jkcase::caffeine(purd, purf);
  ASSERT_EQ(n, 230);
  const long nsq = static_cast<long>(n) * n;
  Shared sh(40000000);
  ASSERT_NE(sh.x, nullptr);
  unsigned seed = 101;
  struct Case {
    int nd, h;
  };
  std::vector<Case> cases = {{1, JkSym}, {1, JkAnti}, {2, JkNon}};
  const char* lng = std::getenv("MORVA_JKLONG");
  if (lng != nullptr && std::string(lng) == "1") {
    cases.clear();
    for (int nd : {1, 2, 7, 40})
      for (int h : {JkSym, JkNon, JkAnti}) cases.push_back({nd, h});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.nd) + " " + hname(c.h) + " densities");
    const std::vector<double> p = batch(n, c.nd, c.h, seed++, 0.1), p0 = p;
    JkReq r;
    r.NDen = c.nd;
    r.P = p.data();
    r.Herm = c.h;
    r.Thr = 1.0e-12;
    r.IPurD = purd;
    r.IPurF = purf;
    r.X = sh.x;
    r.MDV = sh.n;
    std::vector<double> j1(c.nd * nsq), k1(c.nd * nsq), j4(c.nd * nsq), k4(c.nd * nsq);
    r.NProc = 1;
    jkserve(r, j1.data(), k1.data());
    r.NProc = 4;
    jkserve(r, j4.data(), k4.data());
    EXPECT_LT(maxdiff(j4, j1), 1e-12);
    EXPECT_LT(maxdiff(k4, k1), 1e-12);
    EXPECT_EQ(p, p0);
    if (c.h == JkAnti) {
      EXPECT_EQ(j1, std::vector<double>(c.nd * nsq, 0.0));
    }
  }
}

// The direct way's chunks are added up in a fixed order, then taken back to
// the basis once: the same bits on 2, 3 and 4 processes, for a batch of
// three or more densities (interleaved), of one, and with antisymmetric
// parts (a non-symmetric batch); the same again on processes kept over the
// requests (JkKeep), which are all reaped when the last keeper goes.
TEST(JkServ, DirectChunksGiveTheSameBitsOnAnyProcessCount) {
  int purd, purf;
  const int n = jkcase::water(purd, purf);
  const long nsq = static_cast<long>(n) * n;
  Shared sh(4000000);
  ASSERT_NE(sh.x, nullptr);
  auto nokids = [] {
    int st = 0;
    return ::waitpid(-1, &st, WNOHANG) < 0 && errno == ECHILD;
  };
  ASSERT_TRUE(nokids());
  std::unique_ptr<JkKeep> keep;
  std::vector<std::vector<double>> first;  // the results without kept processes
  for (int kept : {0, 1}) {
    if (kept == 1) keep = std::make_unique<JkKeep>();
    int c = 0;
    for (int nd : {1, 5})
      for (int h : {JkSym, JkNon}) {
        SCOPED_TRACE(std::to_string(nd) + " " + hname(h) + " densities" + (kept ? ", kept processes" : ""));
        const std::vector<double> p = batch(n, nd, h, 11 + nd);
        for (int np : {2, 3, 4, 3}) {
          JkReq r;
          r.NDen = nd;
          r.P = p.data();
          r.Herm = h;
          r.IPurD = purd;
          r.IPurF = purf;
          r.NProc = np;
          r.X = sh.x;
          r.MDV = sh.n;
          std::vector<double> j(nd * nsq), k(nd * nsq);
          jkserve(r, j.data(), k.data());
          j.insert(j.end(), k.begin(), k.end());
          if (kept == 0 && first.size() == static_cast<std::size_t>(c)) first.push_back(j);
          EXPECT_EQ(j, first[c]) << np << " processes";
          EXPECT_EQ(nokids(), kept == 0) << np << " processes";
        }
        ++c;
      }
  }
  keep.reset();
  EXPECT_TRUE(nokids());
}

// A basis is an argument: J and K over a second basis record while /B/
// holds the first (two bases in one run, the caches of the integral layer
// keeping both), and /B/ left alone.
TEST(JkServ, TheBasisIsAnArgument) {
  int purd, purf;
  const int n = jkcase::water(purd, purf);
  auto other = std::make_unique<BRec>(B);
  const long nsq = static_cast<long>(n) * n;
  const std::vector<double> p = batch(n, 2, JkNon, 5);
  JkReq r;
  r.NDen = 2;
  r.P = p.data();
  r.IPurD = purd;
  r.IPurF = purf;
  std::vector<double> j(2 * nsq), k(2 * nsq), j2(2 * nsq), k2(2 * nsq);
  jkserve(r, j.data(), k.data());
  // /B/ becomes STO-3G; the request names the 6-31G* record.
  int pd = 1, pf = 1;
  const int nsto = basis(H2O, "STO-3G", 1, pd, pf);
  ASSERT_NE(nsto, n);
  r.Bas = other.get();
  jkserve(r, j2.data(), k2.data());
  EXPECT_EQ(j2, j);
  EXPECT_EQ(k2, k);
  EXPECT_EQ(B.NShell, 5);
}

}  // namespace
}  // namespace mrv
