#include "util/intfile/intfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "morvane/recnums.h"
#include "testing/errcapt.h"
#include "testing/testrwf.h"
#include "util/base/errend.h"
#include "util/intfile/i2pass.h"
#include "util/rwf/recio.h"
#include "util/rwf/rwfile.h"

namespace mrv {
namespace {

long pr(long i, long j) { return i >= j ? i * (i - 1) / 2 + j : j * (j - 1) / 2 + i; }

// The list and code of every kind of coinciding indices, and the labels
// carrying them through unpacking.
TEST(IntFile, ListsCodesAndLabels) {
  struct {
    int4 i, j, k, l;
    bool gen;
    int4 I, J, K, L;
  } cases[] = {
      {4, 3, 2, 1, true, 4, 3, 2, 1},
      {3, 3, 3, 3, false, 3, 3, 3, 7},
      {3, 3, 2, 2, false, 3, 2, 2, 6},
      {3, 3, 3, 1, false, 3, 1, 3, 6},
      {3, 3, 2, 1, false, 3, 2, 1, 4},
      {3, 1, 3, 3, false, 3, 1, 3, 6},
      {3, 2, 2, 2, false, 3, 2, 1, 6},
      {3, 2, 1, 1, false, 3, 2, 1, 5},
      {3, 2, 3, 2, false, 3, 2, 0, 3},
      {3, 2, 3, 1, false, 3, 2, 1, 0},
      {4, 2, 2, 1, false, 4, 2, 1, 1},
      {4, 2, 3, 2, false, 4, 2, 3, 2},
      {255, 254, 253, 1, true, 255, 254, 253, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.i) + std::to_string(c.j) + std::to_string(c.k) + std::to_string(c.l));
    int4 I, J, K, L;
    EXPECT_EQ(i2list(c.i, c.j, c.k, c.l, I, J, K, L), c.gen);
    EXPECT_EQ(I, c.I);
    EXPECT_EQ(J, c.J);
    EXPECT_EQ(K, c.K);
    EXPECT_EQ(L, c.L);
    Packed p;
    p.LabPk = c.gen ? labgen(I, J, K, L) : labcoi(I, J, K, L);
    c.gen ? unpck1(p) : unpck2(p);
    EXPECT_EQ(p.IPk, I);
    EXPECT_EQ(p.JPk, J);
    EXPECT_EQ(p.KPk, K);
    EXPECT_EQ(p.LPk, L);
    // Back to the integral's indices, in canonical order ((31|33) is (33|31)).
    int4 i, j, k, l;
    i2can(c.gen, I, J, K, L, i, j, k, l);
    std::vector<int4> want{c.i, c.j, c.k, c.l};
    if (pr(c.i, c.j) < pr(c.k, c.l)) want = {c.k, c.l, c.i, c.j};
    EXPECT_EQ(std::vector<int4>({i, j, k, l}), want);
  }
  Packed p;
  p.LabPk = labraf(65535, 40000);
  unpck3(p);
  EXPECT_EQ(p.IPk, 65535);
  EXPECT_EQ(p.JPk, 40000);
}

// Random integrals with the eightfold symmetry over N functions, written
// through the writer: every index pattern occurs.
struct Eri {
  int N;
  std::vector<double> v;  // all N^4, (ij|kl) at ((i N + j) N + k) N + l, 0-based
  double operator()(int i, int j, int k, int l) const { return v[((i * N + j) * N + k) * N + l]; }
};
Eri randeri(int N) {
  Eri e{N, std::vector<double>(std::size_t(N) * N * N * N)};
  std::mt19937 g(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int i = 0; i < N; ++i)
    for (int j = 0; j <= i; ++j)
      for (int k = 0; k < N; ++k)
        for (int l = 0; l <= k; ++l) {
          if (pr(i + 1, j + 1) < pr(k + 1, l + 1)) continue;
          const double x = u(g);
          for (auto [a, b, c, d] :
               {std::array{i, j, k, l}, std::array{j, i, k, l}, std::array{i, j, l, k}, std::array{j, i, l, k},
                std::array{k, l, i, j}, std::array{l, k, i, j}, std::array{k, l, j, i}, std::array{l, k, j, i}})
            e.v[((a * N + b) * N + c) * N + d] = x;
        }
  return e;
}
void wrall(IntWri& W, const Eri& E) {
  for (int i = 1; i <= E.N; ++i)
    for (int j = 1; j <= i; ++j)
      for (int k = 1; k <= i; ++k)
        for (int l = 1; l <= k; ++l)
          if (pr(i, j) >= pr(k, l)) W.add(i, j, k, l, E(i - 1, j - 1, k - 1, l - 1));
}

// The contraction of every pattern against J and K summed over all index
// orders: G1 = J(D1 + D2) - K(D1), G2 = J(D1 + D2) - K(D2).
TEST(IntFile, PatternsGiveCoulombAndExchange) {
  TestRwf rwf;
  const int n = 6;
  const long ntt = n * (n + 1) / 2;
  const Eri e = randeri(n);
  IBFRec ibf{};
  IntWri w(ibf, I2Reg, n, {3001, 3002}, 40, 100);  // 13 entries a buffer
  wrall(w, e);
  w.close();
  EXPECT_EQ(ibf(26), ntt * (ntt + 1) / 2);
  EXPECT_EQ(ibf(8), 3002);
  std::mt19937 g(9);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> d1(ntt), d2(ntt), g1(ntt, 0.0), g2(ntt, 0.0);
  for (long p = 0; p < ntt; ++p) d1[p] = u(g), d2[p] = u(g);
  auto D = [&](const std::vector<double>& d, int i, int j) { return d[pr(i + 1, j + 1) - 1]; };
  std::vector<double> buf(40);
  int4 mode = 0;
  i2fock(ibf, reinterpret_cast<int4*>(buf.data()), mode, n, d1.data(), d2.data(), g1.data(), g2.data());
  double dev = 0.0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) {
      double jj = 0.0, ka = 0.0, kb = 0.0;
      for (int k = 0; k < n; ++k)
        for (int l = 0; l < n; ++l) {
          jj += e(i, j, k, l) * (D(d1, k, l) + D(d2, k, l));
          ka += e(i, k, j, l) * D(d1, k, l);
          kb += e(i, k, j, l) * D(d2, k, l);
        }
      dev = std::max(
          {dev, std::abs(g1[pr(i + 1, j + 1) - 1] - (jj - ka)), std::abs(g2[pr(i + 1, j + 1) - 1] - (jj - kb))});
    }
  EXPECT_LT(dev, 1e-12);
}

// A file of (II|II) entries alone: G1(I,I) += V D2(I,I), G2(I,I) += V D1(I,I).
TEST(IntFile, SelfCoulombEntriesAlone) {
  TestRwf rwf;
  IBFRec ibf{};
  IntWri w(ibf, I2Reg, 3, {3001}, 64, 10);
  w.add(1, 1, 1, 1, 2.0);
  w.add(3, 3, 3, 3, 5.0);
  w.close();
  const std::vector<double> d1{1, 7, 2, 7, 7, 3}, d2{4, 7, 5, 7, 7, 6};
  std::vector<double> g1(6, 0.0), g2(6, 0.0), buf(64);
  int4 mode = 0;
  i2fock(ibf, reinterpret_cast<int4*>(buf.data()), mode, 3, d1.data(), d2.data(), g1.data(), g2.data());
  EXPECT_EQ(g1, (std::vector<double>{8, 0, 0, 0, 0, 30}));
  EXPECT_EQ(g2, (std::vector<double>{2, 0, 0, 0, 0, 15}));
}

// A file that lost an integral, one that ends early, one whose control
// word is not this writer's, a label beyond the basis: the pass never
// reads past the file and ends the link with the message.
TEST(IntFile, DamagedFilesEndTheLink) {
  const int n = 5;
  const Eri e = randeri(n);
  std::vector<double> d(15, 0.1), g1(15), g2(15), buf(40);
  int4* ib = reinterpret_cast<int4*>(buf.data());
  struct {
    const char* what;
    const char* msg;
  } cases[] = {{"dropped", " Bad integral count:  is       119 should be       120"},
               {"truncated", " Bad integral count:  is        39 should be       120"},
               {"foreign", " Bad integral count:  is        13 should be       120"},
               {"label", " Integral label out of range in the integral file."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestRwf rwf;
    IBFRec ibf{};
    IntWri w(ibf, I2Reg, n, {3001}, 40, 100);
    wrall(w, e);
    w.close();
    std::vector<int4> b(40);
    const std::string what = c.what;
    if (what == "dropped") {
      // One entry fewer in the second buffer.
      fileio(2, -3001, 20, b.data(), 20);
      b[0] -= (b[0] >> 1 & 0x7fff) > 0 ? 2 : 1 << 16;
      fileio(1, -3001, 20, b.data(), 20);
    } else if (what == "truncated") {
      conddf(3001, 3 * 20 + 7);
    } else if (what == "foreign") {
      fileio(2, -3001, 20, b.data(), 20);
      b[0] = 0x7ffffffe;
      fileio(1, -3001, 20, b.data(), 20);
    } else {
      fileio(2, -3001, 20, b.data(), 0);
      b[ibf(22)] = labcoi(n + 1, 1, 1, 7);  // the first buffer's first coincidence entry
      fileio(1, -3001, 20, b.data(), 0);
    }
    int4 mode = 0;
    const std::string out = errcapt([&] { i2fock(ibf, ib, mode, n, d.data(), d.data(), g1.data(), g2.data()); });
    EXPECT_NE(out.find(c.msg), std::string::npos) << out;
  }
}

// A file marked as the skeleton of the integrals under symmetry (/IBF/
// word 30): every reader that does not say it takes it (the Fock pass, the
// integrals one by one, the Coulomb matrix) ends the link before it reads
// a buffer; one that does reads it whole.
TEST(IntFile, SkeletonFileReadOnlyByTheReadersThatTakeIt) {
  TestRwf rwf;
  const int n = 4;
  const long ntt = n * (n + 1) / 2;
  IBFRec ibf{};
  IntWri w(ibf, I2Reg, n, {3001}, 40, 100);
  wrall(w, randeri(n));
  w.close();
  ibf(30) = 1;
  std::vector<double> d(ntt, 0.1), g1(ntt), g2(ntt), buf(40);
  int4* ib = reinterpret_cast<int4*>(buf.data());
  const std::string msg =
      " The integral file holds the skeleton of the integrals under the molecule's symmetry, which this step cannot"
      " read.\n";
  const std::function<void()> readers[] = {
      [&] {
        int4 mode = 0;
        i2fock(ibf, ib, mode, n, d.data(), d.data(), g1.data(), g2.data());
      },
      [&] {
        int4 mode = 0;
        i2fock(ibf, ib, mode, n, d.data(), d.data(), g1.data(), g2.data(), true);
      },
      [&] { i2each(ibf, ib, n, [](int4, int4, int4, int4, real8) {}); },
  };
  for (const auto& r : readers) {
    ibf(25) = -1;
    EXPECT_EQ(errcapt(r), msg);
    EXPECT_EQ(ibf(25), -1);  // nothing read
  }
  long k = 0;
  i2each(ibf, ib, n, [&k](int4, int4, int4, int4, real8) { ++k; }, true);
  EXPECT_EQ(k, ibf(26));
}

// The fast kernels offered each buffer: a regular buffer's first group
// that a kernel takes is not handed on, its second group is, and both
// count; a Raffenetti buffer a kernel takes is not handed on and counts.
// A kernel that declines leaves the whole pass as it was.
TEST(IntFile, FastKernelsTakeOrLeaveABuffer) {
  TestRwf rwf;
  const int n = 5;
  const long ntt = n * (n + 1) / 2;
  const Eri e = randeri(n);
  for (int4 fmt : {I2Reg, I2RafF}) {
    SCOPED_TRACE(fmt);
    IBFRec ibf{};
    IntWri w(ibf, fmt, n, {3001}, 40, 100);
    if (fmt == I2Reg) {
      wrall(w, e);
    } else {
      for (int4 p = 1; p <= ntt; ++p)
        for (int4 q = 1; q <= p; ++q) w.addraf(p, q, 0.01 * p, 0.001 * q);
    }
    w.close();
    std::vector<double> d1(ntt, 0.3), d2(ntt, 0.2), g1(ntt), g2(ntt), h1(ntt), h2(ntt), buf(40);
    int4* ib = reinterpret_cast<int4*>(buf.data());
    int4 mode = 0;
    i2fock(ibf, ib, mode, n, d1.data(), d2.data(), g1.data(), g2.data());
    long offered = 0, gen = 0, coi = 0, rafs = 0;
    for (bool take : {false, true}) {
      SCOPED_TRACE(take);
      I2Opt o;
      o.Reg = [&](const int4* Ctl, int4) {
        EXPECT_EQ(Ctl[0] >> 1 & 0x7fff, ibf(13));
        ++offered;
        return take;
      };
      o.Raf = o.Reg;
      std::fill(h1.begin(), h1.end(), 0.0);
      std::fill(h2.begin(), h2.end(), 0.0);
      offered = 0;
      i2fock(ibf, ib, mode, n, d1.data(), d2.data(), h1.data(), h2.data(), false, o);
      EXPECT_EQ(ibf(25), ibf(26));
      EXPECT_GT(offered, 2);
      if (!take) {
        EXPECT_EQ(h1, g1);
        EXPECT_EQ(h2, g2);
      }
      gen = coi = rafs = 0;
      i2pass(
          ibf, ib, mode, n, [&](long, long, long, long, real8) { ++gen; },
          [&](long, long, long, int4, real8) { ++coi; }, [&](long, long, real8, real8) { ++rafs; }, i2cnt, o);
      if (fmt == I2Reg) {
        EXPECT_EQ(gen == 0, take);
        EXPECT_GT(coi, 0);
      } else {
        EXPECT_EQ(rafs == 0, take);
      }
    }
  }
}

// A basis beyond what a label carries is refused before anything is
// written.
TEST(IntFile, BasisTooLargeForTheLabels) {
  TestRwf rwf;
  IBFRec ibf{};
  const std::string out = errcapt([&] { IntWri w(ibf, I2Reg, 256, {3001}, 64, 10); });
  EXPECT_NE(out.find("The integral file holds at most 255 basis functions, not 256."), std::string::npos) << out;
  EXPECT_EQ(itqry(3001), 0);
}

// The collector: integrals given with their indices in any order reach
// the file under their canonical labels, /IBF/ goes to 508; a collector not
// open ends the link.
TEST(IntFile, CollectorPutsIntegralsInCanonicalOrder) {
  TestRwf rwf;
  out2e(-1, 0, 0, 0, 0, 0.0, 4, 64);
  out2e(1, 1, 2, 3, 4, 0.5);    // (43|21)
  out2e(1, 2, 2, 4, 4, 0.25);   // (44|22)
  out2e(1, 3, 1, 3, 1, 0.125);  // (31|31)
  out2e(0, 0, 0, 0, 0, 0.0);
  std::vector<int4> w = getint(IRwIBF, 30);
  IBFRec ibf{};
  std::copy(w.begin(), w.end(), ibf.data());
  EXPECT_EQ(ibf(26), 3);
  std::map<std::array<int4, 4>, double> got;
  std::vector<double> buf(64);
  i2each(ibf, reinterpret_cast<int4*>(buf.data()), 4, [&](int4 i, int4 j, int4 k, int4 l, real8 v) {
    got[{i, j, k, l}] = v;
  });
  const std::map<std::array<int4, 4>, double> want{{{4, 3, 2, 1}, 0.5}, {{4, 4, 2, 2}, 0.25}, {{3, 1, 3, 1}, 0.125}};
  EXPECT_EQ(got, want);
  const std::string out = errcapt([] { out2e(1, 1, 1, 1, 1, 1.0); });
  EXPECT_NE(out.find("out2e: the integral collector is not open."), std::string::npos) << out;
}

// The file from the unique integrals in canonical order: every value that
// reaches the cutoff under its own labels (the pair numbers of its place),
// the others left out; the file starts afresh (/IBF/ to 508).
TEST(IntFile, FileFromTheIntegralsInCanonicalOrder) {
  TestRwf rwf;
  const int4 n = 4;
  const long ntt = n * (n + 1) / 2, len = ntt * (ntt + 1) / 2;
  std::vector<double> r(len);
  std::map<std::array<int4, 4>, double> want;
  for (int4 i = 1; i <= n; ++i)
    for (int4 j = 1; j <= i; ++j)
      for (int4 k = 1; k <= n; ++k)
        for (int4 l = 1; l <= k; ++l) {
          const long ij = pr(i, j), kl = pr(k, l);
          if (kl > ij) continue;
          // Every fifth below the cutoff, some negative.
          const long at = ij * (ij - 1) / 2 + kl - 1;
          const double v = at % 5 == 3 ? 0.9e-12 : (at % 3 == 0 ? -1.0 : 1.0) * (1.0 + at) / 8.0;
          r[at] = v;
          if (std::abs(v) >= 1e-12) want[{i, j, k, l}] = v;
        }
  IBFRec ibf{};
  ibf(26) = 99;
  wri2c(n, 1e-12, 64, r.data(), ibf);
  std::vector<int4> w = getint(IRwIBF, 30);
  EXPECT_TRUE(std::equal(w.begin(), w.end(), ibf.data()));
  EXPECT_EQ(ibf(26), long(want.size()));
  EXPECT_GT(ibf(24), 2);
  std::map<std::array<int4, 4>, double> got;
  std::vector<double> buf(64);
  i2each(ibf, reinterpret_cast<int4*>(buf.data()), n, [&](int4 i, int4 j, int4 k, int4 l, real8 v) {
    EXPECT_TRUE(got.insert({{i, j, k, l}, v}).second);
  });
  EXPECT_EQ(got, want);
}

// The file written in parts, as the processes that hold the store write
// it (each its own rows, the buffers shared at their borders put together
// after), is wri2c's, word for word, with its /IBF/: every split of 7
// functions' rows into three parts (parts empty, inside one buffer, ending
// on a buffer's border), with values left out in patterns, none, or all
// (an empty file: one empty last buffer).
TEST(IntFile, FileWrittenInPartsIsTheFileOfOneProcess) {
  TestRwf rwf;
  const int4 n = 7, nwiib = 16;
  const long ntt = n * (n + 1) / 2, len = ntt * (ntt + 1) / 2;
  const int4 unit = filnum(IRwI2E, Munit(12));
  const auto segment = [&] {
    std::vector<double> w(static_cast<std::size_t>(itqry(unit)));
    if (!w.empty()) fileio(2, -unit, wlen(w.size()), w.data(), 0);
    return w;
  };
  int onborder = 0, whole = 0;
  for (int pat : {5, 7, 0, -1}) {
    std::vector<double> r(len);
    for (long at = 0; at < len; ++at) {
      const bool cut = pat < 0 || (pat > 0 && at % pat == 3);
      r[at] = cut ? 0.9e-12 : (at % 3 == 0 ? -1.0 : 1.0) * (1.0 + at) / 8.0;
    }
    IBFRec one{};
    wri2c(n, 1e-12, nwiib, r.data(), one);
    const std::vector<double> want = segment();
    const long cap = (nwiib - 1) / 3;
    whole += one(26) > 0 && one(26) % cap == 0;
    for (int4 a = 0; a <= n; ++a)
      for (int4 b = a; b <= n; ++b) {
        SCOPED_TRACE("pattern " + std::to_string(pat) + ", parts at " + std::to_string(a) + " and " +
                     std::to_string(b));
        const int4 cuts[4] = {0, a, b, n};
        std::vector<long> before(3), mine(3);
        for (int p = 0; p < 3; ++p) {
          mine[p] = wri2cn(cuts[p], cuts[p + 1], 1e-12, r.data());
          before[p] = p == 0 ? 0 : before[p - 1] + mine[p - 1];
          onborder += p > 0 && before[p] % cap == 0 && before[p] > 0 && before[p] < one(26);
        }
        IBFRec ibf{};
        double plan[3];
        wri2co(n, nwiib, before[2] + mine[2], ibf, plan);
        std::vector<std::vector<double>> out(3, std::vector<double>(wri2cw(nwiib), -1.0));
        for (int p = 0; p < 3; ++p)
          wri2cp(nwiib, 1e-12, cuts[p], cuts[p + 1], r.data(), before[p], mine[p], plan, out[p].data());
        wri2ce(nwiib, plan, before, mine, {out[0].data(), out[1].data(), out[2].data()}, ibf);
        EXPECT_EQ(segment(), want);
        EXPECT_TRUE(std::equal(ibf.v, ibf.v + 30, one.v));
        std::vector<int4> w = getint(IRwIBF, 30);
        EXPECT_TRUE(std::equal(w.begin(), w.end(), ibf.data()));
      }
  }
  // The splits met a part that starts on a buffer's border, and a file
  // whose last buffer is full.
  EXPECT_GT(onborder, 0);
  EXPECT_GT(whole, 0);
}

TEST(IntFile, PartCountedWrongEndsTheLink) {
  // A part handed a count other than its rows make ends the link, before
  // the entries past its count run over the pieces it was given (room for
  // one buffer's entries each: 5 here).  The part is the rows of the
  // first 5 functions, the others' rows after them.
  TestRwf rwf;
  const int4 n = 7, nwiib = 16;
  const long ntt = n * (n + 1) / 2, len = ntt * (ntt + 1) / 2;
  std::vector<double> r(len);
  for (long at = 0; at < len; ++at) r[at] = (1.0 + at) / 8.0;
  const long mine = wri2cn(0, 5, 1e-12, r.data()), rest = wri2cn(5, n, 1e-12, r.data());
  for (long off : {-1L, 1L, -7L}) {
    SCOPED_TRACE("count off by " + std::to_string(off));
    IBFRec ibf{};
    double plan[3];
    wri2co(n, nwiib, mine + rest + off, ibf, plan);
    // The pieces' words, then a guard that must stay untouched.
    const long words = wri2cw(nwiib);
    std::vector<double> out(words + 64, -1.0);
    EXPECT_THROW(wri2cp(nwiib, 1e-12, 0, 5, r.data(), 0, mine + off, plan, out.data()), ErrorEnd);
    EXPECT_TRUE(std::all_of(out.begin() + words, out.end(), [](double x) { return x == -1.0; }));
  }
}

}  // namespace
}  // namespace mrv
