// The transformation of link 802 on real integral files: the AO stream
// against the full AO integrals, the buckets against Psi4's MO integrals
// (closed shell, every level, a frozen core) and against a reference
// transformation (open shell, all 21 buckets), and the four routines in
// their memory forms against each other, value for value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "testing/errcapt.h"
#include "testing/trntest.h"
#include "util/ints/intst.h"

namespace mrv {
namespace {

using namespace trntest;

class TrnTrn : public TrnFix {};

// Stream through identity orbitals: the half-transformed integrals are the
// AO integrals themselves.  The file has small buffers over four segments,
// and every coincidence code of the labels occurs in it.
TEST_F(TrnTrn, TheAOStreamReconstructsTheAOIntegralsFromAMultiSegmentFile) {
  molecule(WatZ, WatC, "6-31G", 5, 5);
  std::set<int> codes;
  eriuni(1, 1, 0.0, [&](int i, int j, int k, int l, real8) {
    int4 I, J, K, L;
    if (!i2list(i, j, k, l, I, J, K, L)) codes.insert(L == 6 ? 60 + K : L);
  });
  EXPECT_EQ(codes, (std::set<int>{0, 1, 2, 3, 4, 5, 61, 62, 63, 7}));
  intfile(64, 30);
  EXPECT_GT(ibf(24), 3 * 30) << "four segments";
  std::vector<double> eye(long(n) * n, 0.0);
  for (int i = 0; i < n; ++i) eye[long(i) * n + i] = 1.0;
  orbitals(eye, nullptr);
  TrnArg a = arg(1, 1);
  const long ntt = a.NTT;
  std::vector<double> x(long(n) * n * ntt, 0.0);
  aopass(a, [&](long Nu, long P, long Mu, real8 V) { x[((Mu - 1) * n + Nu - 1) * ntt + P - 1] += V; });
  EXPECT_EQ(a.Ibf(25), a.Ibf(26));
  std::vector<double> eri(long(n) * n * n * n);
  interi(1, 1, eri.data());
  double dmax = 0;
  for (int mu = 0; mu < n; ++mu)
    for (int nu = 0; nu < n; ++nu)
      for (int la = 0; la < n; ++la)
        for (int si = 0; si <= la; ++si) {
          const double want = eri[((long(mu) * n + nu) * n + la) * n + si];
          dmax = std::max(dmax, std::abs(x[(long(mu) * n + nu) * ntt + aopair(la + 1, si + 1) - 1] - want));
        }
  EXPECT_LT(dmax, 1e-12);
}

// The triangle of the AO integrals held in memory holds every unique
// integral once, and the same bits on any number of processes.  Files:
// in canonical order, as the SCF writes it from its memory (buffers of 21
// entries over four segments, runs of them taken by the processes); in
// the order of the integral step (the buffers' stretches overlap: the
// pass on one process); with one label twice, in one buffer (the two
// values added there) and in two buffers far apart (the pass).  A count
// that the file does not hold ends the link as on one process.
TEST_F(TrnTrn, TheTriangleHoldsEachIntegralOnceOnAnyNumberOfProcesses) {
  molecule(WatZ, WatC, "6-31G", 5, 5);
  std::vector<double> eri(long(n) * n * n * n);
  interi(1, 1, eri.data());
  struct Ent {
    int i, j, k, l;
    double v;
  };
  std::vector<Ent> canon;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= i; ++j)
      for (int k = 1; k <= i; ++k)
        for (int l = 1; l <= (k == i ? j : k); ++l) {
          const double v = eri[((long(i - 1) * n + j - 1) * n + k - 1) * n + l - 1];
          if (std::abs(v) >= 1e-12) canon.push_back({i, j, k, l, v});
        }
  std::vector<double> eye(long(n) * n, 0.0);
  for (int i = 0; i < n; ++i) eye[long(i) * n + i] = 1.0;
  orbitals(eye, nullptr);
  const int twice = 40;  // the entry given twice
  struct Case {
    const char* what;
    bool canonical;
    int again;  // entries after which the entry `twice` comes again (-1: never)
    int procs;  // processes that fill it on several
  };
  const Case cases[] = {{"canonical order", true, -1, 0},
                        {"the integral step's order", false, -1, 1},
                        {"a label twice in one buffer", true, twice + 1, 0},
                        {"a label twice in two buffers", true, int(canon.size()), 1}};
  std::vector<int4> units;
  for (int s = 0; s < 4; ++s) units.push_back(IRwI2E + s);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.canonical) {
      IntWri w(ibf, I2Reg, n, units, 64, 30);
      for (int e = 0; e <= int(canon.size()); ++e) {
        if (e == c.again) w.add(canon[twice].i, canon[twice].j, canon[twice].k, canon[twice].l, canon[twice].v);
        if (e < int(canon.size())) w.add(canon[e].i, canon[e].j, canon[e].k, canon[e].l, canon[e].v);
      }
      w.close();
    } else {
      intfile(64, 30);
    }
    ASSERT_GT(ibf(24), 3 * 30) << "four segments";
    std::vector<real8> one;
    for (int np : {1, 2, 3, 4, 8}) {
      SCOPED_TRACE(np);
      TrnArg a = arg(1, 1);
      holdtri(a);
      a.NProc = np;
      const int got = aotri(a);
      EXPECT_EQ(got, np == 1 || c.procs == 1 ? 1 : np);
      EXPECT_EQ(a.Ibf(25), a.Ibf(26));
      if (np == 1) {
        one = tri;
        for (std::size_t e = 0; e < canon.size(); ++e) {
          const Ent& x = canon[e];
          const long p = aopair(x.i, x.j) - 1, q = aopair(x.k, x.l) - 1;
          const double want = (c.again >= 0 && int(e) == twice ? 2 : 1) * x.v;
          ASSERT_NEAR(one[p * (p + 1) / 2 + q], want, 1e-12) << x.i << x.j << x.k << x.l;
        }
      } else {
        ASSERT_TRUE(tri == one) << "other bits than on one process";
      }
    }
    if (c.canonical && c.again < 0) {
      ibf(26) += 1;
      TrnArg a = arg(1, 1);
      holdtri(a);
      a.NProc = 4;
      EXPECT_NE(errcapt([&] { aotri(a); }).find(" Bad integral count:"), std::string::npos);
    }
  }
}

// Every element of buckets 1, 4, 5, 11, 15 and 19 at levels 1 to 6 is
// Psi4's MO integral on the same orbitals (testdata/moeri.py), for each
// routine that makes the level; with the lowest orbital frozen the buckets
// hold the integrals of the other orbitals.
TEST_F(TrnTrn, ClosedShellBucketsAreThoseOfPsi4AtEveryLevel) {
  for (const char* bas : {"STO-3G", "6-31G"}) {
    SCOPED_TRACE(bas);
    molecule(WatZ, WatC, bas, 5, 5);
    const Psi4MO ref = loadpsi(bas == std::string("STO-3G") ? "sto-3g" : "6-31g");
    ASSERT_EQ(ref.n, n);
    intfile();
    for (int nfc : {0, 1}) {
      orbitals(ref.C, nullptr, nfc);
      for (int lev = 1; lev <= 6; ++lev) {
        // TrClos from the file, TrCl80, TrClos from the integrals in memory.
        for (int routine = 0; routine < 3; ++routine) {
          if (routine == 1 && lev == 6) continue;  // O(N**2) memory cannot make (ab|cd)
          SCOPED_TRACE(testing::Message() << "frozen " << nfc << " level " << lev << " routine " << routine);
          dropbuckets();
          const long ntt = long(n) * (n + 1) / 2;
          TrnArg a = routine != 1 ? arg(lev, 2 * n * ntt, 2) : arg(lev, 3 * ntt);
          if (routine == 2) holdtri(a);
          testing::internal::CaptureStdout();
          routine != 1 ? TrClos(a) : TrCl80(a);
          testing::internal::GetCapturedStdout();
          double dmax = 0;
          long count = 0;
          for (int b : {1, 4, 5, 11, 15, 19}) {
            const std::vector<real8> got = bucket(b);
            const BkDef d = bkdef(b, a.D);
            const bool made = b == 5 || (b == 1 && lev >= 2) || (b == 4 && lev >= 3) || (b == 11 && lev >= 4) ||
                              (b == 15 && lev >= 5) || (b == 19 && lev >= 6);
            ASSERT_EQ(got.size(), made ? d.v.size() : 0u) << b;
            for (std::size_t k = 0; k < got.size(); ++k, ++count) {
              const Quad& q = d.v[k];
              dmax = std::max(dmax, std::abs(got[k] - ref.mo(q.p + nfc, q.q + nfc, q.r + nfc, q.s + nfc)));
            }
          }
          EXPECT_GT(count, 0);
          EXPECT_LT(dmax, 1e-10);
        }
      }
    }
  }
}

// The memory forms give the same buckets to the last bit: the batch
// routine with one orbital a pass and with all at once, the O(N**2)
// routine with one AO function a block and with all.  The batch routine
// from the integrals held in memory (its sums BLAS's) agrees to rounding,
// with one orbital a batch and with all, its second quarter a BLAS product
// or the register-tiled kernel; its file is read once.
TEST_F(TrnTrn, ClosedShellMemoryFormsAgreeBitForBit) {
  molecule(WatZ, WatC, "6-31G", 5, 5);
  const Psi4MO ref = loadpsi("6-31g");
  intfile();
  orbitals(ref.C, nullptr);
  const long ntt = long(n) * (n + 1) / 2, nttt = n * ntt;
  std::vector<std::vector<real8>> first;
  struct Form {
    bool b80;
    long mdv;
    int nmat;
    bool tri = false;
    int nproc = 1;
    long piece = 0;  // pairs a piece of the split by pairs (0: the routine's own)
    bool kern = false;  // the second quarter by the register-tiled kernel (IOp(802/10)=1)
  };
  // The batch routine on several processes too: 2 and 3 processes share a
  // batch of 5 orbitals, 8 processes more than its orbitals, and batches of
  // 3 orbitals (two of them, the second of 2) on 2 and 4 processes.  From
  // the integrals in memory the split by pairs in pieces of 8 of the 91
  // pairs (the last of 3), taken by 2, 3 and 4 processes and by 8, more
  // processes than orbitals: the same pieces give the same bits on any
  // number of processes.
  const Form forms[] = {{false, 5 * nttt, 5},       {false, nttt, 1},          {true, ntt, 0},
                        {true, 2 * ntt + 5, 0},     {true, nttt, 0},           {false, 5 * nttt, 5, true},
                        {false, nttt, 1, true},     {false, 5 * nttt, 5, false, 2}, {false, 5 * nttt, 5, false, 3},
                        {false, 5 * nttt, 5, false, 8}, {false, 3 * nttt, 3, false, 2}, {false, 3 * nttt, 3, false, 4},
                        {false, 5 * nttt, 5, true, 3},  {false, 3 * nttt, 3, true, 4},
                        {false, 5 * nttt, 5, true, 2, 8}, {false, 5 * nttt, 5, true, 3, 8}, {false, 5 * nttt, 5, true, 4, 8},
                        {false, 5 * nttt, 5, true, 8, 8}, {false, 3 * nttt, 3, true, 4, 8},
                        {false, 5 * nttt, 5, true, 1, 0, true}, {false, 3 * nttt, 3, true, 4, 8, true}};
  std::vector<std::vector<real8>> pieced[2];  // the buckets of the first form of pieces of 8, by batch size
  for (int lev = 1; lev <= 5; ++lev)
    for (std::size_t f = 0; f < std::size(forms); ++f) {
      SCOPED_TRACE(testing::Message() << "level " << lev << " form " << f);
      dropbuckets();
      TrnArg a = arg(lev, forms[f].mdv, forms[f].nmat);
      if (forms[f].tri) holdtri(a);
      a.NProc = forms[f].nproc;
      if (forms[f].piece > 0) a.PairPiece = forms[f].piece;
      a.Q2Kern = forms[f].kern;
      testing::internal::CaptureStdout();
      forms[f].b80 ? TrCl80(a) : TrClos(a);
      const std::string log = testing::internal::GetCapturedStdout();
      if (forms[f].b80 && forms[f].mdv == ntt) {
        EXPECT_NE(log.find(" TrCl80:  13 passes for each MOI."), std::string::npos) << log;
      }
      if (!forms[f].b80 && forms[f].nmat == 1) {
        EXPECT_NE(log.find(" TrClos made   5 passes through the AO integrals."), std::string::npos) << log;
      }
      if (forms[f].tri) {
        EXPECT_EQ(a.Ibf(25), a.Ibf(26)) << "the file read once, to its end";
      }
      if (f == 0) first.assign(22, {});
      for (int b = 1; b <= 21; ++b) {
        const std::vector<real8> got = bucket(b);
        if (f == 0) {
          first[b] = got;
        } else if (!forms[f].tri) {
          ASSERT_TRUE(got == first[b]) << "bucket " << b;
        } else {
          ASSERT_EQ(got.size(), first[b].size()) << "bucket " << b;
          for (std::size_t k = 0; k < got.size(); ++k) ASSERT_NEAR(got[k], first[b][k], 1e-13) << "bucket " << b;
        }
        if (forms[f].piece > 0 && !forms[f].kern) {
          std::vector<std::vector<real8>>& same = pieced[forms[f].nmat == 5 ? 0 : 1];
          if (same.empty()) same.assign(22, {});
          if (same[b].empty())
            same[b] = got;
          else
            ASSERT_TRUE(got == same[b]) << "bucket " << b << ": other bits on " << forms[f].nproc << " processes";
        }
      }
      if (f + 1 == std::size(forms)) pieced[0].clear(), pieced[1].clear();
    }
}

// Open shell: all 21 buckets against the integrals transformed here from
// the AO integrals, with different alpha and beta orbitals (triplet CH2,
// 6-31G), from the batch routine in both places of the saved block and the
// O(N**2) routine, which agree to the last bit.
TEST_F(TrnTrn, OpenShellBucketsAreTheTransformedIntegrals) {
  molecule(CH2Z, CH2C, "6-31G", 5, 3);
  intfile();
  // Orbitals: the Loewdin-orthonormal basis (alpha), and a rotation of it (beta).
  const long ntt = long(n) * (n + 1) / 2;
  std::vector<double> s(ntt), t(ntt), sq(long(n) * n);
  intst(1, 1, s.data(), t.data());
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) sq[long(i) * n + j] = sq[long(j) * n + i] = s[long(i) * (i + 1) / 2 + j];
  std::vector<double> ca(long(n) * n), cb(long(n) * n);
  for (long k = 0; k < long(n) * n; ++k) ca[k] = sq[k] * (k % (n + 1) == 0 ? 1.0 : 0.3) + 0.01 * std::sin(0.7 * k);
  for (int p = 0; p < n; ++p)
    for (int m = 0; m < n; ++m) {
      const int q = (p + 1) % n;
      cb[long(p) * n + m] = std::cos(0.4) * ca[long(p) * n + m] + std::sin(0.4) * ca[long(q) * n + m];
    }
  orbitals(ca, &cb);
  std::vector<double> eri(long(n) * n * n * n);
  interi(1, 1, eri.data());
  const double* c[2] = {ca.data(), cb.data()};
  std::vector<double> ref[2][2];
  for (int s1 = 0; s1 < 2; ++s1)
    for (int s2 = 0; s2 < 2; ++s2) ref[s1][s2] = moref(eri, n, n, c[s1], c[s2]);
  const long nttt = n * ntt;
  std::vector<std::vector<real8>> first(22);
  for (int lev = 1; lev <= 6; ++lev) {
    struct Form {
      bool b80;
      long mdv;
      int nmat;
      bool tri = false;
      int nproc = 1;
      long piece = 0;
    };
    // NOA 5, NOB 3: NMat 6 keeps the saved block in memory (5 orbitals a
    // pass still take one pass a spin), NMat 3 and 1 on disk; the last two
    // take the first quarter from the integrals held in memory (equal to
    // the others to rounding only).
    // On several processes: the alpha batch of 5 and the beta batch of 3
    // shared by 2 and by 4 processes, and batches of 3 (of 2 with the
    // saved block's slice) on 3 processes; from the integrals in memory on
    // 3 processes, split by pairs in pieces of 8.
    const Form forms[] = {{false, 6 * nttt, 6},          {false, 3 * nttt, 3},       {false, nttt, 1},
                          {true, 2 * ntt, 0},            {false, 6 * nttt, 6, true}, {false, nttt, 1, true},
                          {false, 6 * nttt, 6, false, 2}, {false, 6 * nttt, 6, false, 4}, {false, 3 * nttt, 3, false, 3},
                          {false, 6 * nttt, 6, true, 4},  {false, 6 * nttt, 6, true, 3, 8}};
    for (std::size_t f = 0; f < std::size(forms); ++f) {
      if (forms[f].b80 && lev == 6) continue;
      SCOPED_TRACE(testing::Message() << "level " << lev << " form " << f);
      dropbuckets();
      TrnArg a = arg(lev, forms[f].mdv, forms[f].nmat);
      if (forms[f].tri) holdtri(a);
      a.NProc = forms[f].nproc;
      if (forms[f].piece > 0) a.PairPiece = forms[f].piece;
      ASSERT_TRUE(a.Open);
      testing::internal::CaptureStdout();
      try {
        forms[f].b80 ? TrOp80(a) : TrOpen(a);
      } catch (...) {
        ADD_FAILURE() << testing::internal::GetCapturedStdout();
        return;
      }
      const std::string log = testing::internal::GetCapturedStdout();
      if (f == 0) {
        EXPECT_NE(log.find(" (IK/LS) integrals will be saved in memory."), std::string::npos) << log;
      }
      if (f == 1) {
        EXPECT_NE(log.find(" (IK/LS) integrals will be saved on disk."), std::string::npos) << log;
      }
      const auto len = bklens(lev, true, a.D);
      double dmax = 0;
      for (int b = 1; b <= 21; ++b) {
        const std::vector<real8> got = bucket(b);
        ASSERT_EQ(long(got.size()), len[b]) << b;
        if (len[b] == 0) continue;
        const BkDef d = bkdef(b, a.D);
        const std::vector<double>& r = ref[d.s1][d.s2];
        for (std::size_t k = 0; k < got.size(); ++k) {
          const Quad& q = d.v[k];
          const double want = r[((long(q.p - 1) * n + q.q - 1) * n + q.r - 1) * n + q.s - 1];
          dmax = std::max(dmax, std::abs(got[k] - want));
        }
        if (f == 0) {
          first[b] = got;
        } else if (!forms[f].tri) {
          ASSERT_TRUE(got == first[b]) << "bucket " << b;
        }
      }
      EXPECT_LT(dmax, 1e-10);
    }
  }
}

}  // namespace
}  // namespace mrv

namespace mrv {
namespace {

// The split of a batch among processes: contiguous parts, none empty, that
// cover the batch, at most one a orbital; the parts' costs level (the
// later orbitals of an MP2 batch have fewer records to finish, so the
// parts grow along the batch); and the counts of the buckets' values,
// added over the first-index orbitals of both spins, are the buckets'
// lengths at every level (which places each process's stretch).
TEST(TrnSplit, PartsCoverTheBatchAndTheCountsAddUpToTheBuckets) {
  struct Case {
    int n, na, noa, nob, lev, b0, b1, nproc;
  };
  const Case cases[] = {{194, 194, 41, 41, 1, 1, 41, 4},  {194, 194, 41, 41, 1, 1, 41, 2}, {30, 28, 5, 5, 3, 1, 5, 8},
                        {30, 28, 5, 3, 6, 4, 9, 3},       {30, 28, 5, 3, 2, 2, 2, 4},      {50, 50, 12, 10, 4, 1, 12, 5},
                        {50, 50, 12, 12, 1, 7, 12, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "n " << c.n << " level " << c.lev << " batch " << c.b0 << "-" << c.b1 << " on "
                                    << c.nproc);
    TrnArg a;
    a.ITrLev = c.lev;
    a.N = c.n;
    a.NTT = long(c.n) * (c.n + 1) / 2;
    a.D.NA = c.na;
    a.D.NO[0] = c.noa;
    a.D.NO[1] = c.nob;
    a.Open = c.noa != c.nob;
    const std::vector<int> f = trsplit(a, 0, c.b0, c.b1, c.nproc);
    const int np = std::min(c.nproc, c.b1 - c.b0 + 1);
    ASSERT_EQ(int(f.size()), np + 1);
    EXPECT_EQ(f.front(), c.b0);
    EXPECT_EQ(f.back(), c.b1 + 1);
    for (int p = 0; p < np; ++p) EXPECT_LT(f[p], f[p + 1]) << p;
    if (c.lev == 1 && c.nproc == 4) {
      // 41 occupied orbitals of C10H22: the first part the smallest.
      EXPECT_LT(f[1] - f[0], f[4] - f[3]);
      // Their records made by others (the pair pieces), each orbital's
      // gathering and its records' unpacking cost alike: the last part
      // less than twice the first (counted by the products alone it was
      // 20 orbitals against 6, and took half as long again as any other).
      const std::vector<int> g = trsplit(a, 0, c.b0, c.b1, c.nproc, false);
      EXPECT_LT(g[4] - g[3], 2 * (g[1] - g[0])) << g[1] - g[0] << " and " << g[4] - g[3];
    }
    const auto len = bklens(c.lev, a.Open, a.D);
    BkSink::Lens sum{};
    for (int s = 0; s < (a.Open ? 2 : 1); ++s) {
      const Range ir = irange(c.lev, a.D, s);
      for (int i = ir.f; i <= ir.l; ++i) {
        const BkSink::Lens one = trcount(a, s, i, i);
        for (int b = 1; b <= 21; ++b) sum[b] += one[b];
      }
      // The count of a range is the sum of its orbitals'.
      const BkSink::Lens all = trcount(a, s, ir.f, ir.l);
      BkSink::Lens each{};
      for (int i = ir.f; i <= ir.l; ++i) {
        const BkSink::Lens one = trcount(a, s, i, i);
        for (int b = 1; b <= 21; ++b) each[b] += one[b];
      }
      EXPECT_EQ(all, each) << "spin " << s;
    }
    for (int b = 1; b <= 21; ++b) EXPECT_EQ(sum[b], len[b]) << "bucket " << b;
  }
}

}  // namespace
}  // namespace mrv
