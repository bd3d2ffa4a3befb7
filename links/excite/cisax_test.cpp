#include "cisax.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "diskd.h"
#include "testing/intfix.h"
#include "testing/jkcase.h"
#include "testing/raffix.h"
#include "testing/shared.h"
#include "testing/testrwf.h"
#include "util/intfile/intfile.h"
#include "util/ints/eriuni.h"
#include "util/ints/interi.h"

namespace mrv {
namespace {

using Mat = Eigen::MatrixXd;

// Water 6-31G* (19 functions, Cartesian d): orbitals from the core
// Hamiltonian, H C = S C e; the beta set of the open-shell case is the
// alpha one turned in three occupied-virtual planes, with its own
// energies, so that the two spins differ.
struct Water {
  int n = 0, purd = 0, purf = 0;
  std::vector<double> eri;
  Mat ca, cb;
  Eigen::VectorXd ea, eb;
  Water() {
    n = jkcase::water(purd, purf);
    eri.resize(long(n) * n * n * n);
    interi(purd, purf, eri.data());
    const intfix::CoreOrb o = intfix::coreorb(purd, purf, n, intfix::H2O);
    ca = o.C;
    ea = o.e;
    cb = ca;
    eb = ea;
    for (int k = 0; k < 3; ++k) {
      const int i = 2 + k, a = 6 + 2 * k;
      const double t = 0.3 + 0.1 * k, c = std::cos(t), s = std::sin(t);
      const Eigen::VectorXd ci = cb.col(i), cv = cb.col(a);
      cb.col(i) = c * ci + s * cv;
      cb.col(a) = -s * ci + c * cv;
      eb(i) += 0.05 * (k + 1);
    }
  }
  // (pq|rs) over the columns of four orbital sets (s fastest).
  std::vector<double> mo(const Mat& P, const Mat& Q, const Mat& R, const Mat& S) const {
    const long n1 = P.cols(), n2 = Q.cols(), n3 = R.cols(), n4 = S.cols(), nn = n;
    std::vector<double> t1(n1 * nn * nn * nn, 0.0), t2(n1 * n2 * nn * nn, 0.0), t3(n1 * n2 * n3 * nn, 0.0),
        t4(n1 * n2 * n3 * n4, 0.0);
    for (long p = 0; p < n1; ++p)
      for (long mu = 0; mu < nn; ++mu)
        for (long r = 0; r < nn * nn * nn; ++r) t1[p * nn * nn * nn + r] += P(mu, p) * eri[mu * nn * nn * nn + r];
    for (long p = 0; p < n1; ++p)
      for (long q = 0; q < n2; ++q)
        for (long nu = 0; nu < nn; ++nu)
          for (long r = 0; r < nn * nn; ++r) t2[(p * n2 + q) * nn * nn + r] += Q(nu, q) * t1[(p * nn + nu) * nn * nn + r];
    for (long pq = 0; pq < n1 * n2; ++pq)
      for (long r = 0; r < n3; ++r)
        for (long la = 0; la < nn; ++la)
          for (long si = 0; si < nn; ++si) t3[(pq * n3 + r) * nn + si] += R(la, r) * t2[(pq * nn + la) * nn + si];
    for (long pqr = 0; pqr < n1 * n2 * n3; ++pqr)
      for (long s = 0; s < n4; ++s)
        for (long si = 0; si < nn; ++si) t4[pqr * n4 + s] += S(si, s) * t3[pqr * nn + si];
    return t4;
  }
};

// The window of orbitals [F, F + NOcc + NVir) of one spin.
struct Spin {
  Mat co, cv, c;
  Eigen::VectorXd e;
};
Spin window(const Mat& C, const Eigen::VectorXd& E, int F, int NOcc, int NVir) {
  Spin s;
  s.co = C.middleCols(F, NOcc);
  s.cv = C.middleCols(F + NOcc, NVir);
  s.c = C.middleCols(F, NOcc + NVir);
  s.e = E.segment(F, NOcc + NVir);
  return s;
}

// The dense A of the <AA,BB> block from MO integrals:
//   A(ia s, jb t) = delta (e(a) - e(i)) + (ia|jb) - delta(s,t) (ij|ab).
Mat densea(const Water& W, const Spin& A, const Spin& B) {
  const Spin* sp[2] = {&A, &B};
  const long no[2] = {A.co.cols(), B.co.cols()}, nv[2] = {A.cv.cols(), B.cv.cols()};
  const long nov[2] = {no[0] * nv[0], no[1] * nv[1]};
  Mat a = Mat::Zero(nov[0] + nov[1], nov[0] + nov[1]);
  for (int s = 0; s < 2; ++s)
    for (int t = 0; t < 2; ++t) {
      const std::vector<double> iajb = W.mo(sp[s]->co, sp[s]->cv, sp[t]->co, sp[t]->cv);
      std::vector<double> ijab;
      if (s == t) ijab = W.mo(sp[s]->co, sp[s]->co, sp[s]->cv, sp[s]->cv);
      const long os = s == 0 ? 0 : nov[0], ot = t == 0 ? 0 : nov[0];
      for (long i = 0; i < no[s]; ++i)
        for (long av = 0; av < nv[s]; ++av)
          for (long j = 0; j < no[t]; ++j)
            for (long b = 0; b < nv[t]; ++b) {
              double v = iajb[((i * nv[s] + av) * no[t] + j) * nv[t] + b];
              if (s == t) {
                v -= ijab[((i * no[s] + j) * nv[s] + av) * nv[s] + b];
                if (i == j && av == b) v += sp[s]->e(no[s] + av) - sp[s]->e(i);
              }
              a(os + i * nv[s] + av, ot + j * nv[t] + b) = v;
            }
    }
  return a;
}

CISOrb orbs(int N, const Spin& A, const Spin& B) {
  CISOrb o;
  o.N = N;
  o.NOccA = int4(A.co.cols());
  o.NVirA = int4(A.cv.cols());
  o.NOccB = int4(B.co.cols());
  o.NVirB = int4(B.cv.cols());
  o.CA = A.c.data();
  o.CB = B.c.data();
  o.EA = A.e.data();
  o.EB = B.e.data();
  return o;
}

JkReq direct(const Water& W) {
  JkReq r;
  r.IPurD = W.purd;
  r.IPurF = W.purf;
  r.Thr = 1.0e-16;
  r.NProc = 1;
  return r;
}

Eigen::VectorXd randvec(long N, unsigned Seed) {
  std::mt19937 g(Seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Eigen::VectorXd v(N);
  for (long k = 0; k < N; ++k) v(k) = u(g);
  return v;
}

// RHF singlets (beta part = alpha part) and triplets (beta = -alpha): the
// alpha part of A X is A(singlet) x = de x + 2 (ia|jb) x - (ij|ab) x and
// A(triplet) x = de x - (ij|ab) x; UHF: the whole A; each with every
// orbital active and with the oxygen 1s outside the window.
TEST(CISAX, ProductsEqualTheDenseMatrixOfMOIntegrals) {
  TestRwf rwf;
  const Water w;
  for (int frz : {0, 1}) {
    SCOPED_TRACE(frz ? "frozen core window" : "all orbitals");
    const int nv = w.n - 5;
    const Spin a = window(w.ca, w.ea, frz, 5 - frz, nv);
    const long nova = long(5 - frz) * nv;
    {  // closed shell
      const Mat big = densea(w, a, a);
      const Mat aa = big.topLeftCorner(nova, nova), ab = big.topRightCorner(nova, nova);
      const CISOrb o = orbs(w.n, a, a);
      for (int trip : {0, 1}) {
        SCOPED_TRACE(trip ? "triplet" : "singlet");
        const Eigen::VectorXd x = randvec(nova, 11 + trip);
        Eigen::VectorXd xx(2 * nova), y(2 * nova);
        xx << x, (trip ? -x : x);
        CISAX(o, direct(w), 1, xx.data(), y.data());
        const Eigen::VectorXd want = trip ? Eigen::VectorXd(aa * x - ab * x) : Eigen::VectorXd(aa * x + ab * x);
        EXPECT_LT((y.head(nova) - want).cwiseAbs().maxCoeff(), 1e-10);
        EXPECT_LT((y.tail(nova) - (trip ? -want : want)).cwiseAbs().maxCoeff(), 1e-10);
        // The formulas spelt out: singlet 2(ia|jb) - (ij|ab), triplet -(ij|ab).
        if (!trip) {
          const Eigen::VectorXd de = aa.diagonal();
          const Mat ex = aa - Mat(de.asDiagonal()) - ab;  // -(ij|ab), off the diagonal energies
          EXPECT_LT((want - (de.asDiagonal() * x + 2.0 * ab * x + ex * x)).cwiseAbs().maxCoeff(), 1e-12);
        }
      }
      // One batch of a singlet, a triplet, a vector of neither symmetry and
      // the zero vector (the closed shell's matrices are those of the sum and
      // difference of the halves, none for a half that is zero), against the
      // whole matrix of both spins.
      const long l = 2 * nova;
      const Eigen::VectorXd s = randvec(nova, 41), t = randvec(nova, 42), m = randvec(l, 43);
      Eigen::VectorXd xb = Eigen::VectorXd::Zero(4 * l), yb = Eigen::VectorXd::Constant(4 * l, 7.0);
      xb.segment(0, l) << s, s;
      xb.segment(l, l) << t, -t;
      xb.segment(2 * l, l) = m;
      CISAX(o, direct(w), 4, xb.data(), yb.data());
      for (int v = 0; v < 4; ++v)
        EXPECT_LT((yb.segment(v * l, l) - big * xb.segment(v * l, l)).cwiseAbs().maxCoeff(), 1e-10) << "vector " << v;
    }
    {  // open shell: 5 alpha, 4 beta electrons
      const Spin b = window(w.cb, w.eb, frz, 4 - frz, nv + 1);
      const Mat big = densea(w, a, b);
      const CISOrb o = orbs(w.n, a, b);
      const Eigen::VectorXd x = randvec(big.cols(), 21);
      Eigen::VectorXd y(big.cols());
      CISAX(o, direct(w), 1, x.data(), y.data());
      EXPECT_LT((y - big * x).cwiseAbs().maxCoeff(), 1e-10);
    }
  }
}

// The Davidson iteration with these products (product mode 1) finds the
// lowest roots of the dense A of the open-shell case, with every orbital
// active and with the oxygen 1s outside the window.
TEST(CISAX, DavidsonRootsEqualTheDenseDiagonalisation) {
  TestRwf rwf;
  const Water w;
  for (int frz : {0, 1}) {
    SCOPED_TRACE(frz ? "frozen core window" : "all orbitals");
    const int nv = w.n - 5;
    const Spin a = window(w.ca, w.ea, frz, 5 - frz, nv), b = window(w.cb, w.eb, frz, 4 - frz, nv + 1);
    const Mat big = densea(w, a, b);
    const CISOrb o = orbs(w.n, a, b);
    const long n = big.cols();
    const int4 k = 4;
    Eigen::SelfAdjointEigenSolver<Mat> es(big);
    // Unit guesses on the k smallest diagonal elements.
    std::vector<long> idx(n);
    for (long i = 0; i < n; ++i) idx[i] = i;
    std::stable_sort(idx.begin(), idx.end(), [&](long p, long q) { return big(p, p) < big(q, q); });
    std::vector<double> g(k * n, 0.0), d(n);
    for (int4 r = 0; r < k; ++r) g[r * n + idx[r]] = 1.0;
    for (long i = 0; i < n; ++i) d[i] = big(i, i);
    ScrFile vecf(k * n), prev(k * n), eig(k), diag(n), r1(k * n), r2(k * n), re(k);
    xwrite(vecf.num(), g.data(), k * n);
    xwrite(diag.num(), d.data(), n);
    DavArgs da;
    da.MaxDav = 400;
    da.ConvIn = 1e-7;
    da.ConvE = 1e-10;
    da.N = n;
    da.MatDiag = diag.num();
    da.Product = [&](int4 NOld, int4 NNew, int Basis, int Prod, real8*, wlen) {
      std::vector<double> x(NNew * n), y(NNew * n);
      fileio(2, -Basis, NNew * n, x.data(), NOld * n);
      CISAX(o, direct(w), NNew, x.data(), y.data());
      fileio(1, -Prod, NNew * n, y.data(), NOld * n);
    };
    da.VecF = vecf.num();
    da.PrevF = prev.num();
    da.EigF = eig.num();
    da.MSek = k;
    da.NWant = k;
    da.Res1 = r1.num();
    da.Res2 = r2.num();
    da.ResE = re.num();
    std::vector<double> e(k), work(100000);
    testing::internal::CaptureStdout();
    DiskD(da, e.data(), work.data(), long(work.size()));
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(da.MSek, k) << log;
    for (int4 r = 0; r < k; ++r) EXPECT_NEAR(e[r], es.eigenvalues()(r), 1e-8) << r << log;
  }
}

// Batches of 1, 7 and 1030 vectors (the stored route's block of 1024
// matrices crossed): direct on one and four processes, in memory (with and
// without the antisymmetric exchange form R3 that link 914 keeps) and from
// the integral file give the same products (1e-12), each vector as when it
// is multiplied alone; for an open shell and for a closed one with
// singlets, triplets and vectors of neither kind (the stored route's
// singlet boundary inside the batch).
TEST(CISAX, EveryWayAndProcessCountGivesTheSameBatch) {
  TestRwf rwf;
  const Water w;
  const Spin a = window(w.ca, w.ea, 0, 5, w.n - 5), b = window(w.cb, w.eb, 0, 4, w.n - 4);
  std::vector<double> r1, r2;
  intfix::rafforms(-2, w.purd, w.purf, w.n, getnb6(), r1, r2);
  // The three forms link 914 keeps (R3 the antisymmetric exchange form).
  const int n6 = getnb6();
  const long t6 = long(n6) * (n6 + 1) / 2;
  std::vector<double> f1(t6 * (t6 + 1) / 2), f2(f1.size()), f3(f1.size());
  fofdir(600, 0, 1, w.purd, w.purf, w.n, nullptr, nullptr, 0.0, 1.0, f1.data(), nullptr);
  regraf(-2, 2, n6, f1.data(), f2.data(), 1.0, f3.data());
  IBFRec ibf{};
  {
    IntWri iw(ibf, I2Reg, w.n, {3001}, 4096, 1 << 20);
    eriuni(w.purd, w.purf, 1.0e-16, [&iw](int i, int j, int k, int l, double v) { iw.add(i, j, k, l, v); });
    iw.close();
  }
  Shared sh(4000000);
  ASSERT_NE(sh.x, nullptr);
  for (bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "closed shell" : "open shell");
    const CISOrb o = closed ? orbs(w.n, a, a) : orbs(w.n, a, b);
    const long nova = long(o.NOccA) * o.NVirA, nov = nova + long(o.NOccB) * o.NVirB;
    for (int nvec : {1, 7, 1030}) {
      SCOPED_TRACE(std::to_string(nvec) + " vectors");
      std::vector<double> x(nvec * nov);
      for (int v = 0; v < nvec; ++v) {
        const Eigen::VectorXd r = randvec(nov, 100 + v);
        std::copy(r.data(), r.data() + nov, x.data() + v * nov);
        // Closed shell: singlets, triplets and neither, in turn.
        if (closed && v % 3 != 2)
          for (long p = 0; p < nova; ++p) x[v * nov + nova + p] = v % 3 == 0 ? x[v * nov + p] : -x[v * nov + p];
      }
      std::vector<double> ref(nvec * nov);
      CISAX(o, direct(w), nvec, x.data(), ref.data());
      std::vector<double> one(nov);
      CISAX(o, direct(w), 1, x.data() + (nvec - 1) * nov, one.data());
      for (long p = 0; p < nov; ++p) EXPECT_NEAR(one[p], ref[(nvec - 1) * nov + p], 1e-12);
      struct Case {
        const char* name;
        JkWay way;
        int np;
        bool anti = false;
      };
      for (const Case& c : {Case{"direct, 4 processes", JkWay::Direct, 4}, Case{"in memory", JkWay::InMem, 1},
                            Case{"in memory, 4 processes", JkWay::InMem, 4},
                            Case{"in memory with R3", JkWay::InMem, 1, true},
                            Case{"in memory with R3, 4 processes", JkWay::InMem, 4, true},
                            Case{"stored", JkWay::Stored, 1}}) {
        SCOPED_TRACE(c.name);
        JkReq r = direct(w);
        r.Way = c.way;
        r.NProc = c.np;
        r.X = sh.x;
        r.MDV = sh.n;
        r.IForm = -2;
        r.R1 = c.anti ? f1.data() : r1.data();
        r.R2 = c.anti ? f2.data() : r2.data();
        r.R3 = c.anti ? f3.data() : nullptr;
        r.Ibf = &ibf;
        std::vector<double> y(nvec * nov, 7.0);
        CISAX(o, r, nvec, x.data(), y.data());
        double d = 0.0;
        for (long p = 0; p < nvec * nov; ++p) d = std::max(d, std::abs(y[p] - ref[p]));
        EXPECT_LT(d, 1e-12);
      }
    }
  }
}

// A closed shell's singlets alone: from the two forms R1 (holding the
// share a of exchange) and R3, or R1 alone when a is 0, on one and four
// processes, the products are those of the direct build with that share
// (1e-12), for Hartree-Fock exchange, a hybrid's share and none; the
// batch's vectors are singlets, so each product asks 2J - aK alone, one of
// them a singlet to rounding only (beta part off by 1e-16 of its largest
// element, as an iteration leaves them).  A batch with a triplet, which
// the forms cannot serve, is built directly.
TEST(CISAX, SingletsFromTwoFormsEqualTheDirectProducts) {
  TestRwf rwf;
  const Water w;
  const Spin a = window(w.ca, w.ea, 0, 5, w.n - 5);
  const CISOrb base = orbs(w.n, a, a);
  const long nova = long(base.NOccA) * base.NVirA, nov = 2 * nova;
  const int nvec = 7;
  std::vector<double> x(nvec * nov);
  for (int v = 0; v < nvec; ++v) {
    const Eigen::VectorXd r = randvec(nova, 300 + v);
    std::copy(r.data(), r.data() + nova, x.data() + v * nov);
    std::copy(r.data(), r.data() + nova, x.data() + v * nov + nova);
  }
  for (long p = 0; p < nova; p += 3) x[3 * nov + nova + p] *= 1.0 + 2.0e-16;
  std::vector<double> xt(x);
  for (long p = 0; p < nova; ++p) xt[5 * nov + nova + p] = -xt[5 * nov + p];
  const int n6 = getnb6();
  const long t6 = long(n6) * (n6 + 1) / 2;
  Shared sh(4000000);
  ASSERT_NE(sh.x, nullptr);
  for (double fac : {1.0, 0.2, 0.0}) {
    SCOPED_TRACE("exchange share " + std::to_string(fac));
    CISOrb o = base;
    o.FacHFX = fac;
    std::vector<double> ref(nvec * nov), reft(nvec * nov);
    CISAX(o, direct(w), nvec, x.data(), ref.data());
    CISAX(o, direct(w), nvec, xt.data(), reft.data());
    std::vector<double> f1(t6 * (t6 + 1) / 2), f3(fac != 0.0 ? f1.size() : 0);
    fofdir(600, 0, 1, w.purd, w.purf, w.n, nullptr, nullptr, 0.0, 1.0, f1.data(), nullptr);
    regraf(-2, 1, n6, f1.data(), nullptr, fac, fac != 0.0 ? f3.data() : nullptr);
    for (int np : {1, 4}) {
      SCOPED_TRACE(std::to_string(np) + " processes");
      JkReq r = direct(w);
      r.Way = JkWay::InMem;
      r.NProc = np;
      r.X = sh.x;
      r.MDV = sh.n;
      r.IForm = -2;
      r.R1 = f1.data();
      r.R2 = nullptr;
      r.R3 = fac != 0.0 ? f3.data() : nullptr;
      r.RXFac = fac;
      std::vector<double> y(nvec * nov, 7.0), yt(nvec * nov, 7.0);
      CISAX(o, r, nvec, x.data(), y.data());
      CISAX(o, r, nvec, xt.data(), yt.data());
      double d = 0.0, dt = 0.0;
      for (long p = 0; p < nvec * nov; ++p) {
        d = std::max(d, std::abs(y[p] - ref[p]));
        dt = std::max(dt, std::abs(yt[p] - reft[p]));
      }
      EXPECT_LT(d, 1e-12);
      EXPECT_LT(dt, 1e-12);
    }
  }
}

// The TDHF products: (A+B) X and (A-B) X with B(ia s, jb t) = (ia|jb) -
// delta(s,t) (ib|ja) from MO integrals, for an open shell (two different
// spins) and for a closed-shell singlet.
TEST(CISAX, TdhfProductsEqualTheDenseMatricesOfMOIntegrals) {
  TestRwf rwf;
  const Water w;
  const int nv = w.n - 5;
  const Spin a = window(w.ca, w.ea, 0, 5, nv);
  struct Case {
    const char* name;
    const Spin b;
  };
  for (const Case& c : {Case{"open shell", window(w.cb, w.eb, 0, 4, nv + 1)}, Case{"closed shell", a}}) {
    SCOPED_TRACE(c.name);
    const Mat big = densea(w, a, c.b);
    const Spin* sp[2] = {&a, &c.b};
    const long no[2] = {a.co.cols(), c.b.co.cols()}, nvs[2] = {a.cv.cols(), c.b.cv.cols()};
    const long nova = no[0] * nvs[0];
    Mat bm = Mat::Zero(big.rows(), big.cols());
    for (int s = 0; s < 2; ++s)
      for (int t = 0; t < 2; ++t) {
        const std::vector<double> iajb = w.mo(sp[s]->co, sp[s]->cv, sp[t]->co, sp[t]->cv);
        const long os = s == 0 ? 0 : nova, ot = t == 0 ? 0 : nova;
        for (long i = 0; i < no[s]; ++i)
          for (long av = 0; av < nvs[s]; ++av)
            for (long j = 0; j < no[t]; ++j)
              for (long b = 0; b < nvs[t]; ++b) {
                double v = iajb[((i * nvs[s] + av) * no[t] + j) * nvs[t] + b];
                if (s == t) v -= iajb[((i * nvs[s] + b) * no[t] + j) * nvs[t] + av];  // (ib|ja)
                bm(os + i * nvs[s] + av, ot + j * nvs[t] + b) = v;
              }
      }
    Eigen::VectorXd x = randvec(big.cols(), 31);
    if (c.b.co.cols() == 5) x.tail(nova) = x.head(nova);  // a singlet of the closed shell
    const CISOrb o = orbs(w.n, a, c.b);
    Eigen::VectorXd p(big.cols()), q(big.cols());
    CISAX(o, direct(w), 1, x.data(), p.data(), 0, nullptr, 1);
    CISAX(o, direct(w), 1, x.data(), q.data(), 0, nullptr, -1);
    EXPECT_LT((p - (big + bm) * x).cwiseAbs().maxCoeff(), 1e-10);
    EXPECT_LT((q - (big - bm) * x).cwiseAbs().maxCoeff(), 1e-10);
    EXPECT_GT(bm.cwiseAbs().maxCoeff(), 1e-3);  // B is not negligible
    if (c.b.co.cols() == 5) {  // the closed shell, a vector of neither symmetry
      x = randvec(big.cols(), 32);
      CISAX(o, direct(w), 1, x.data(), p.data(), 0, nullptr, 1);
      CISAX(o, direct(w), 1, x.data(), q.data(), 0, nullptr, -1);
      EXPECT_LT((p - (big + bm) * x).cwiseAbs().maxCoeff(), 1e-10);
      EXPECT_LT((q - (big - bm) * x).cwiseAbs().maxCoeff(), 1e-10);
    }
  }
}

// CISXAO then RdOVBk is the identity on a vector when the orbitals are
// orthonormal over the unit metric (here: an orthogonal matrix).
TEST(CISAX, TransformsRoundTrip) {
  const int n = 9, no = 3, nv = 5;
  Eigen::HouseholderQR<Mat> qr(Mat::Random(n, n));
  const Mat q = qr.householderQ();
  const Eigen::VectorXd x = randvec(long(no) * nv, 5);
  std::vector<double> d(n * n), g(no * nv);
  CISXAO(n, no, nv, q.data(), x.data(), d.data());
  RdOVBk(n, no, nv, q.data(), d.data(), g.data());
  for (int p = 0; p < no * nv; ++p) EXPECT_NEAR(g[p], x(p), 1e-13);
}

}  // namespace
}  // namespace mrv
