#include "prtfmt.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "cisgrd.h"
#include "lassw.h"
#include "morvane/recnums.h"
#include "testing/errcapt.h"
#include "testing/intfix.h"
#include "testing/testrwf.h"
#include "util/ints/interi.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

using Mat = Eigen::MatrixXd;

Mat randmat(long M, long N, unsigned Seed) {
  std::mt19937 g(Seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Mat a(M, N);
  for (long j = 0; j < N; ++j)
    for (long i = 0; i < M; ++i) a(i, j) = u(g);
  return a;
}

// The six pieces from T (NVir x NOcc, active) and F (order NO + NV) by
// matrix products: T embedded in an NV x NO matrix Tt that is zero in the
// rows of frozen virtuals and the columns of frozen occupied orbitals.
struct Dense {
  Mat c1, c2, f1ij, f1ab, s1ij, s1ab;
  Dense(const Mat& T, const Mat& F, int NO, int NV) {
    const int nfc = NO - int(T.cols());
    Mat tt = Mat::Zero(NV, NO);
    tt.block(0, nfc, T.rows(), T.cols()) = T;
    const Mat foo = F.topLeftCorner(NO, NO), fvv = F.block(NO, NO, NV, NV), fvo = F.block(NO, 0, NV, NO);
    c1 = 2.0 * fvv.transpose() * tt;
    c2 = 2.0 * tt * foo.transpose();
    f1ij = tt.transpose() * tt;
    f1ab = tt * tt.transpose();
    s1ij = tt.transpose() * fvo;
    s1ab = tt * fvo.transpose();
  }
  const Mat& piece(int k) const {
    const Mat* p[6] = {&c1, &c2, &f1ij, &f1ab, &s1ij, &s1ab};
    return *p[k];
  }
};

Mat view(const double* P, long M, long N) { return Eigen::Map<const Mat>(P, M, N); }

// Every builder against the products, with and without frozen orbitals,
// F stored with a leading dimension larger than its order and the outputs
// filled with NaN beforehand; the rows and columns of frozen orbitals are
// zero.
TEST(TFBlk, PiecesEqualTheDenseProductsWithFrozenRowsAndColumnsZero) {
  struct Case {
    int nocc, nvir, no, nv;
  };
  for (const Case c : {Case{3, 4, 3, 4}, Case{2, 4, 3, 4}, Case{2, 3, 4, 5}, Case{1, 1, 1, 1}}) {
    SCOPED_TRACE(testing::Message() << c.nocc << " " << c.nvir << " " << c.no << " " << c.nv);
    const int nfc = c.no - c.nocc, nfv = c.nv - c.nvir, m = c.no + c.nv, ld = m + 3;
    const Mat t = randmat(c.nvir, c.nocc, 7 + c.no);
    const Mat fl = randmat(ld, m, 17 + c.nv);  // not symmetric
    const Mat f = fl.topRows(m);
    const Dense d(t, f, c.no, c.nv);
    const long sz[6] = {long(c.nv) * c.no, long(c.nv) * c.no, long(c.no) * c.no,
                        long(c.nv) * c.nv, long(c.no) * c.no, long(c.nv) * c.nv};
    for (int k = 0; k < 6; ++k) {
      std::vector<double> p(sz[k], std::numeric_limits<double>::quiet_NaN());
      switch (k) {
        case 0: TFBlkA(c.nocc, c.nvir, c.no, c.nv, ld, t.data(), fl.data(), p.data()); break;
        case 1: TFBlkB(c.nocc, c.nvir, c.no, c.nv, ld, t.data(), fl.data(), p.data()); break;
        case 2: TFBlkC(c.nocc, c.nvir, c.no, t.data(), p.data()); break;
        case 3: TFBlkD(c.nocc, c.nvir, c.nv, t.data(), p.data()); break;
        case 4: TFBlkE(c.nocc, c.nvir, c.no, ld, t.data(), fl.data(), p.data()); break;
        default: TFBlkF(c.nocc, c.nvir, c.no, c.nv, ld, t.data(), fl.data(), p.data()); break;
      }
      const Mat& w = d.piece(k);
      const Mat got = view(p.data(), w.rows(), w.cols());
      EXPECT_LT((got - w).cwiseAbs().maxCoeff(), 1e-13) << "piece " << k;
      // The zeros of frozen orbitals, spelt out.
      switch (k) {
        case 0: EXPECT_EQ(got.leftCols(nfc).cwiseAbs().sum(), 0.0); break;
        case 1: EXPECT_EQ(got.bottomRows(nfv).cwiseAbs().sum(), 0.0); break;
        case 2: EXPECT_EQ(got.topRows(nfc).cwiseAbs().sum() + got.leftCols(nfc).cwiseAbs().sum(), 0.0); break;
        case 3: EXPECT_EQ(got.bottomRows(nfv).cwiseAbs().sum() + got.rightCols(nfv).cwiseAbs().sum(), 0.0); break;
        case 4: EXPECT_EQ(got.topRows(nfc).cwiseAbs().sum(), 0.0); break;
        default: EXPECT_EQ(got.bottomRows(nfv).cwiseAbs().sum(), 0.0); break;
      }
      if (nfc > 0 && (k == 0 || k == 2)) {
        EXPECT_GT(got.rightCols(c.nocc).cwiseAbs().sum(), 0.0);
      }
    }
  }
}

// The layout of 631: closed shell SA = 2 (NO^2 + NO NV + NV^2) words, the
// pieces back to back; open shell the beta part at SA; and of 656.
TEST(TFBlk, RecordLayouts) {
  std::array<wlen, 12> o{};
  wlen len = 0;
  indlag(0, 5, 5, 12, 1, o, len);
  EXPECT_EQ(len, 2 * (25 + 35 + 49));
  EXPECT_EQ(o, (std::array<wlen, 12>{0, 35, 70, 95, 144, 169, 0, 0, 0, 0, 0, 0}));
  indlag(1, 5, 4, 12, 1, o, len);
  const wlen sa = 2 * (25 + 35 + 49), sb = 2 * (16 + 32 + 64);
  EXPECT_EQ(len, sa + sb);
  EXPECT_EQ(o, (std::array<wlen, 12>{0, 35, 70, 95, 144, 169, sa, sa + 32, sa + 64, sa + 80, sa + 144, sa + 160}));
  std::array<wlen, 4> s{};
  indls1(0, 5, 5, 12, s, len);
  EXPECT_EQ(len, 25 + 49);
  EXPECT_EQ(s, (std::array<wlen, 4>{0, 25, 0, 0}));
  indls1(1, 5, 4, 12, s, len);
  EXPECT_EQ(len, 25 + 49 + 16 + 64);
  EXPECT_EQ(s, (std::array<wlen, 4>{0, 25, 74, 90}));
}

// Water STO-3G (7 functions, 5 alpha electrons): orbitals from the core
// Hamiltonian; the open shell has 5 alpha and 4 beta electrons and a beta
// set turned in two occupied-virtual planes.  CISGrd on a vector in
// records 25 and 26; record 667 against J(Da + Db) - K(Ds) from the AO
// integrals, D = Co T Cv^T; record 631 against the products of Dense with
// F = U^T G^T U from the same 667 (the frozen core's F1ij row and column as
// dofcw completes them); 656 against the S1 pieces of 631.
struct FmtWater {
  int n = 0, purd = 0, purf = 0;
  std::vector<double> eri;
  Mat ca, cb;
  Eigen::VectorXd e;
  FmtWater() {
    n = intfix::basis(intfix::H2O, "STO-3G", 1, purd, purf);
    eri.resize(long(n) * n * n * n);
    interi(purd, purf, eri.data());
    const intfix::CoreOrb o = intfix::coreorb(purd, purf, n, intfix::H2O);
    ca = o.C;
    e = o.e;
    cb = ca;
    for (int k = 0; k < 2; ++k) {
      const int i = 2 + k, a = 5 + k;
      const double t = 0.4 + 0.2 * k, c = std::cos(t), s = std::sin(t);
      const Eigen::VectorXd ci = cb.col(i), cv = cb.col(a);
      cb.col(i) = c * ci + s * cv;
      cb.col(a) = -s * ci + c * cv;
    }
  }
  double g(long m, long nu, long l, long s) const { return eri[((m * n + nu) * n + l) * n + s]; }
  Mat jmat(const Mat& D) const {
    Mat r = Mat::Zero(n, n);
    for (int m = 0; m < n; ++m)
      for (int nu = 0; nu < n; ++nu)
        for (int l = 0; l < n; ++l)
          for (int s = 0; s < n; ++s) r(m, nu) += g(m, nu, l, s) * D(l, s);
    return r;
  }
  Mat kmat(const Mat& D) const {
    Mat r = Mat::Zero(n, n);
    for (int m = 0; m < n; ++m)
      for (int nu = 0; nu < n; ++nu)
        for (int l = 0; l < n; ++l)
          for (int s = 0; s < n; ++s) r(m, nu) += g(m, l, nu, s) * D(l, s);
    return r;
  }
};

std::vector<double> rdrec(int IRw, wlen Len, wlen Off = 0) {
  std::vector<double> v(Len);
  fileio(2, -IRw, Len, v.data(), Off);
  return v;
}

// One case of CISGrd on water: the orbitals in 524 and 526, a random
// vector of the window (the closed shell's beta half the alpha one, or its
// negative for a triplet) in 25 and 26, the arguments.
struct GrdRun {
  int n, nae, nbe, nfc, uhf;
  int nocca, noccb, nvira, nvirb;
  Mat cb, ta, tb, wa, wb;
  Eigen::VectorXd ew;
  CISOrb o;
  GrdArgs a;
  GrdRun(const FmtWater& w, int Uhf, int Nbe, int Nfc, int Spin) : n(w.n), nae(5), nbe(Nbe), nfc(Nfc), uhf(Uhf) {
    nocca = nae - nfc, noccb = nbe - nfc, nvira = n - nae, nvirb = n - nbe;
    cb = uhf ? w.cb : w.ca;
    conddf(IRwCA, wlen(n) * n);
    fileio(1, -IRwCA, wlen(n) * n, const_cast<double*>(w.ca.data()), 0);
    conddf(IRwCB, wlen(n) * n);
    fileio(1, -IRwCB, wlen(n) * n, cb.data(), 0);
    ta = randmat(nvira, nocca, 31 + nfc);
    tb = uhf ? randmat(nvirb, noccb, 41 + nfc) : Mat(Spin == SpinTrip ? Mat(-ta) : ta);
    conddf(IRwCISA, ta.size());
    fileio(1, -IRwCISA, wlen(ta.size()), ta.data(), 0);
    conddf(IRwCISB, tb.size());
    fileio(1, -IRwCISB, wlen(tb.size()), tb.data(), 0);
    // The orbital energies of both spins, for the frozen core's terms.
    Eigen::VectorXd e2(2 * n);
    e2 << w.e, w.e;
    conddf(IRwEig, e2.size());
    fileio(1, -IRwEig, wlen(e2.size()), e2.data(), 0);
    // The window: the orbitals after the frozen core.
    wa = w.ca.rightCols(n - nfc), wb = cb.rightCols(n - nfc);
    ew = w.e.tail(n - nfc);
    o.N = n;
    o.NOccA = nocca, o.NVirA = nvira, o.NOccB = noccb, o.NVirB = nvirb;
    o.CA = wa.data(), o.CB = wb.data(), o.EA = ew.data(), o.EB = ew.data();
    a.IUHF = uhf;
    a.IGrad = 2;
    a.GrdFlg = true;
    a.NAE = nae, a.NBE = nbe, a.NBasis = n, a.NBsUse = n;
    a.StSpin = Spin;
    a.Win = TFWin{nocca, nvira, noccb, nvirb, n - nfc};
    a.Orb = &o;
    a.Jk.IPurD = w.purd, a.Jk.IPurF = w.purf, a.Jk.Thr = 1e-16, a.Jk.NProc = 1;
  }
  int4 run() {
    std::vector<double> work(5L * n * n);
    int4 nsing = -1;
    CISGrd(a, nsing, work.data(), wlen(work.size()));
    return nsing;
  }
};

TEST(CISGrd, WaterRecordsEqualTheDenseFormulas) {
  const FmtWater w;
  const int n = w.n, nae = 5;
  struct Case {
    const char* name;
    int uhf, nbe, nfc, spin;
  };
  for (const Case c : {Case{"singlet", 0, 5, 0, SpinSing}, Case{"triplet, frozen core", 0, 5, 1, SpinTrip},
                       Case{"open shell", 1, 4, 0, SpinMixed}, Case{"open shell, frozen core", 1, 4, 1, SpinMixed}}) {
    SCOPED_TRACE(c.name);
    TestRwf rwf;
    GrdRun r(w, c.uhf, c.nbe, c.nfc, c.spin);
    const int nocca = r.nocca, noccb = r.noccb, nvira = r.nvira, nvirb = r.nvirb;
    const Mat &cb = r.cb, &ta = r.ta, &tb = r.tb;
    EXPECT_EQ(r.run(), c.spin == SpinSing ? 1 : 0);

    // 667 against the AO integrals.
    const Mat da = w.ca.middleCols(c.nfc, nocca) * ta.transpose() * w.ca.middleCols(nae, nvira).transpose();
    const Mat db = cb.middleCols(c.nfc, noccb) * tb.transpose() * cb.middleCols(c.nbe, nvirb).transpose();
    const Mat jt = w.jmat(da + db);
    const Mat g[2] = {jt - w.kmat(da), jt - w.kmat(db)};
    const wlen n2 = wlen(n) * n;
    ASSERT_EQ(itqry(IRwCAO), (c.uhf + 1) * n2);
    const std::vector<double> r667 = rdrec(IRwCAO, (c.uhf + 1) * n2);
    for (int s = 0; s <= c.uhf; ++s) EXPECT_LT((view(r667.data() + s * n2, n, n) - g[s]).cwiseAbs().maxCoeff(), 1e-10);

    // 631 and 656 against the products from T and F of the same 667.
    std::array<wlen, 12> off{};
    wlen len = 0;
    indlag(c.uhf, nae, c.nbe, n, 1, off, len);
    ASSERT_EQ(itqry(IRwCGr), len);
    std::array<wlen, 4> off1{};
    wlen len1 = 0;
    indls1(c.uhf, nae, c.nbe, n, off1, len1);
    ASSERT_EQ(itqry(IRwCS1), len1);
    const std::vector<double> r631 = rdrec(IRwCGr, len), r656 = rdrec(IRwCS1, len1);
    for (int s = 0; s <= c.uhf; ++s) {
      const Mat& u = s == 0 ? w.ca : cb;
      const Mat f = u.transpose() * view(r667.data() + s * n2, n, n).transpose() * u;
      const int no = s == 0 ? nae : c.nbe, nv = n - no;
      const Dense d(s == 0 ? ta : tb, f, no, nv);
      for (int k = 0; k < 6; ++k) {
        Mat want = d.piece(k);
        // F1ij: the frozen core's row and column from S1ij (dofcw).
        for (int q = c.nfc; q < no && k == 2 && c.nfc > 0; ++q)
          want(0, q) = want(q, 0) = d.piece(4)(q, 0) / (w.e(0) - w.e(q));
        EXPECT_LT((view(r631.data() + off[6 * s + k], want.rows(), want.cols()) - want).cwiseAbs().maxCoeff(), 1e-12)
            << "spin " << s << " piece " << k;
        if (k >= 4) {
          EXPECT_LT((view(r656.data() + off1[2 * s + k - 4], want.rows(), want.cols()) - want).cwiseAbs().maxCoeff(),
                    1e-12);
        }
      }
      if (c.nfc > 0) {  // F1ij: the frozen core's row and column are filled
        const Mat f1 = view(r631.data() + off[6 * s + 2], no, no);
        EXPECT_GT(f1.row(0).cwiseAbs().sum(), 0.0);
      }
    }
  }
}

// The prints of each print level: none at 0; at 1 the pieces as they are
// formed; at 2 also T and F and the whole record after the frozen core's
// terms (" After DoFCW:"), both spins of an open shell.
TEST(CISGrd, PrintLevels) {
  const FmtWater w;
  for (int lev = 0; lev <= 2; ++lev) {
    SCOPED_TRACE(lev);
    TestRwf rwf;
    GrdRun r(w, 1, 4, 1, SpinMixed);
    r.a.IPrint = lev;
    testing::internal::CaptureStdout();
    r.run();
    const std::string out = testing::internal::GetCapturedStdout();
    const auto count = [&out](const std::string& t) {
      int k = 0;
      for (std::size_t p = out.find(t); p != std::string::npos; p = out.find(t, p + 1)) ++k;
      return k;
    };
    EXPECT_EQ(count(" After DoFCW:\n"), lev >= 2 ? 1 : 0);
    EXPECT_EQ(count(" Alpha F Matrix for this state:\n"), lev >= 2 ? 1 : 0);
    for (const char* p : {"C1", "C2", "F1ij", "F1ab", "S1ij", "S1ab"})
      for (const char* sp : {"-Alpha:\n", "-Beta:\n"})
        EXPECT_EQ(count(std::string(" ") + p + sp), lev == 0 ? 0 : lev) << p << sp;
  }
}

// Without the gradient flag (IOp(15) = 1) 631 is written whole and 656
// and 667 are not defined; a closed-shell state of no definite spin and a
// missing vector end the link before 631 is defined.
TEST(CISGrd, RecordsLeftOutAndRefusals) {
  const FmtWater w;
  {
    TestRwf rwf;
    GrdRun r(w, 0, 5, 1, SpinSing);
    r.a.IGrad = 1;
    r.a.GrdFlg = false;
    r.run();
    std::array<wlen, 12> off{};
    wlen len = 0;
    indlag(0, 5, 5, w.n, 1, off, len);
    EXPECT_EQ(itqry(IRwCGr), len);
    EXPECT_LT(itqry(IRwCS1), 1);
    EXPECT_LT(itqry(IRwCAO), 1);
    const std::vector<double> r631 = rdrec(IRwCGr, len);
    for (int k = 0; k < 6; ++k) {  // every piece formed
      double sum = 0.0;
      for (wlen q = off[k]; q < (k < 5 ? off[k + 1] : len); ++q) sum += std::abs(r631[q]);
      EXPECT_GT(sum, 0.0) << k;
    }
  }
  {
    TestRwf rwf;
    GrdRun r(w, 0, 5, 0, SpinMixed);
    const std::string out = errcapt([&] { r.run(); });
    EXPECT_NE(out.find(" The state does not have a specific multiplicity.\n"), std::string::npos) << out;
    EXPECT_LT(itqry(IRwCGr), 1);
  }
  {
    TestRwf rwf;
    GrdRun r(w, 1, 4, 0, SpinMixed);
    conddf(IRwCISB, 1);  // shorter than the beta part
    const std::string out = errcapt([&] { r.run(); });
    EXPECT_NE(out.find("records 25 and 26"), std::string::npos) << out;
    EXPECT_LT(itqry(IRwCGr), 1);
  }
}

}  // namespace
}  // namespace mrv
