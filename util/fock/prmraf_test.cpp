#include "util/fock/prmraf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "sys/stop.h"
#include "testing/intfix.h"
#include "testing/maxdiff.h"
#include "testing/raffix.h"
#include "util/base/prfrm.h"
#include "util/fock/fofdir.h"
#include "util/fock/fofmem.h"
#include "util/fock/regraf.h"

namespace mrv {
namespace {

using namespace intfix;
using Eigen::MatrixXd;

// The rows of each part: the square form shares the rows out evenly, the
// canonical form balances the stored elements of the triangle (row i holds
// i + 1), so its first blocks have more rows; more parts than rows leave
// some parts empty.
TEST(Prmraf, RowsOfEachPart) {
  struct {
    int form;
    long t;
    int nparts;
    std::vector<long> first;  // First of each part, then the last Last
  } cases[] = {
      {2, 10, 1, {0, 10}},
      {-2, 10, 1, {0, 10}},
      {2, 10, 3, {0, 3, 6, 10}},
      {-2, 10, 3, {0, 6, 9, 10}},  // 21, 24, 10 of the 55 elements
      {-2, 100, 4, {0, 50, 71, 87, 100}},
      {2, 2, 3, {0, 0, 1, 2}},
      {-2, 2, 3, {0, 1, 2, 2}},
      {-2, 0, 2, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("form " + std::to_string(c.form) + " T " + std::to_string(c.t) + " parts " + std::to_string(c.nparts));
    std::vector<long> got;
    for (int p = 0; p < c.nparts; ++p) {
      const RowBlk b = rfrows(c.form, c.t, p, c.nparts);
      got.push_back(b.First);
      if (p == c.nparts - 1) got.push_back(b.Last);
      if (p > 0) {
        EXPECT_EQ(b.First, rfrows(c.form, c.t, p - 1, c.nparts).Last);
      }
    }
    EXPECT_EQ(got, c.first);
  }
}

// The canonical split is balanced: no part of a larger triangle gets more
// than its share by more than one row.
TEST(Prmraf, TheCanonicalSplitBalancesTheElements) {
  const long t = 1275;  // the pairs of 50 functions
  for (int np : {2, 3, 7, 16}) {
    for (int p = 0; p < np; ++p) {
      const RowBlk b = rfrows(-2, t, p, np);
      const double elems = (b.Last * (b.Last + 1) - b.First * (b.First + 1)) / 2.0;
      EXPECT_LE(std::abs(elems - t * (t + 1) / 2.0 / np), static_cast<double>(t)) << np << " " << p;
    }
  }
}

// A symmetric supermatrix of order T in the square and the canonical form,
// and NV vectors for it (T x NV, column by column).
struct SupCase {
  std::vector<double> sq, can, x;
};
SupCase supcase(long T, int NV) {
  SupCase c{std::vector<double>(T * T), std::vector<double>(T * (T + 1) / 2), std::vector<double>(T * NV)};
  for (long i = 0; i < T; ++i) {
    for (int v = 0; v < NV; ++v) c.x[v * T + i] = std::cos(1.0 + i + 0.37 * v);
    for (long j = 0; j <= i; ++j) {
      const double e = std::sin(0.3 * i + 1.7 * j + 0.1);
      c.sq[i * T + j] = c.sq[j * T + i] = e;
      c.can[i * (i + 1) / 2 + j] = e;
    }
  }
  return c;
}

// The parts' products add up to the whole product in both forms, with more
// parts than rows as well.
TEST(Prmraf, PartProductsAddUpToTheProduct) {
  const long t = 7;
  const SupCase sc = supcase(t, 1);
  const std::vector<double>&sq = sc.sq, &can = sc.can, &x = sc.x;
  for (int form : {2, -2}) {
    const double* r = form == 2 ? sq.data() : can.data();
    std::vector<double> whole(t), y(t);
    supmv(form, t, r, 0.25, x.data(), whole.data());
    for (int np : {1, 2, 3, 9}) {
      SCOPED_TRACE("form " + std::to_string(form) + " parts " + std::to_string(np));
      std::vector<double> sum(t, 0.0);
      for (int p = 0; p < np; ++p) {
        std::fill(y.begin(), y.end(), 99.0);
        supmvp(form, t, r, 0.25, x.data(), y.data(), p, np);
        for (long i = 0; i < t; ++i) sum[i] += y[i];
      }
      EXPECT_LT(maxdiff(sum, whole), 1e-14);
    }
  }
}

// Several vectors at once (supmmr) give each vector's supmv product, in
// both forms, over the parts' rows added up: on order 7 (one block of
// rows) and on order 2500, where the canonical rows go in blocks of a
// million words (the rows' blocks ending inside a part and the diagonal
// of each block).
TEST(Prmraf, ProductsOfSeveralVectorsAreEachVectorsProduct) {
  for (long t : {7L, 2500L}) {
    const int nv = 5;
    const SupCase sc = supcase(t, nv);
    const std::vector<double>&sq = sc.sq, &can = sc.can, &x = sc.x;
    for (int form : {2, -2}) {
      const double* r = form == 2 ? sq.data() : can.data();
      std::vector<double> whole(t * nv);
      for (int v = 0; v < nv; ++v) supmv(form, t, r, 0.25, x.data() + v * t, whole.data() + v * t);
      for (int np : {1, 3}) {
        SCOPED_TRACE("order " + std::to_string(t) + " form " + std::to_string(form) + " parts " + std::to_string(np));
        std::vector<double> sum(t * nv, 0.0);
        for (int p = 0; p < np; ++p) {
          const RowBlk b = rfrows(form, t, p, np);
          supmmr(form, t, r, 0.25, nv, x.data(), sum.data(), b.First, b.Last);
        }
        EXPECT_LT(maxdiff(sum, whole), 1e-11);
      }
    }
  }
}

// H2O/6-31G* (Cartesian d) and the NH2 doublet with the core-Hamiltonian
// densities: the parts of the in-memory build, each completing with its
// status, add up to fofmem, closed and open shell, in both forms.
TEST_F(IntFix, PartsOfTheInMemoryBuildAddUpToFofmem) {
  struct {
    const Mol3* mol;
    int ovr, ispin, nset;
  } cases[] = {{&H2O, 1, 0, 1}, {&H2O, 0, 0, 2}, {&NH2, 0, 1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mol->name) + " spin " + std::to_string(c.ispin) + " sets " + std::to_string(c.nset));
    const CoreCase k = corecase(*c.mol, "6-31G*", c.ovr);
    const auto& [purd, purf, n, n6, ntt, PA, PB] = k;
    for (int form : {-2, 2}) {
      SCOPED_TRACE(form);
      const auto [r1, r2, FA, FB] = rafref(form, c.ispin, c.nset, k);
      for (int np : {2, 3, 5}) {
        SCOPED_TRACE("parts " + std::to_string(np));
        std::vector<double> SA(ntt, 0.0), SB(ntt, 0.0), a(ntt), b(ntt);
        for (int p = 0; p < np; ++p) {
          real8 st = -1.0;
          prmraf(form, c.ispin, c.nset, purd, purf, n, r1.data(), r2.data(), PA.data(), PB.data(), a.data(), b.data(),
                 &st, p, np);
          EXPECT_EQ(st, DidDone);
          for (long i = 0; i < ntt; ++i) SA[i] += a[i], SB[i] += b[i];
        }
        EXPECT_LT(maxdiff(SA, FA), 1e-12);
        if (c.nset == 2) {
          EXPECT_LT(maxdiff(SB, FB), 1e-12);
        }
      }
    }
  }
}

// The pair map: N = 0 leaves the map alone; N = 1; N = 3 with the pairs
// listed in a scrambled order, some of them column first.
TEST(Prmraf, PairMap) {
  struct {
    const char* name;
    int n;
    std::vector<int4> row, col, map;  // map: what the map holds after
  } cases[] = {
      {"empty", 0, {}, {}, {-7, -7, -7}},
      {"one", 1, {1}, {1}, {1, -7, -7}},
      // (2,3) (1,1) (3,3) (1,2) (3,1) (2,2): lower-triangle places 5 1 6 2 4 3.
      {"three", 3, {2, 1, 3, 1, 3, 2}, {3, 1, 3, 2, 1, 2}, {2, 4, 6, 5, 1, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int4> map(std::max<std::size_t>(c.map.size(), 3), -7);
    rfpmap(c.n, c.row.data(), c.col.data(), map.data());
    EXPECT_EQ(map, c.map);
  }
}

// Lists that are not the pairs of 1 to N end the job instead of leaving a
// map with holes.
TEST(Prmraf, PairListsThatAreNotAPermutation) {
  struct {
    const char* name;
    int n;
    std::vector<int4> row, col;
    const char* msg;
  } cases[] = {
      {"outside", 2, {1, 3, 2}, {1, 1, 2}, " PrRfSu: pair 2 (3,1) lies outside the 2 functions.\n"},
      {"twice", 2, {1, 1, 2}, {1, 2, 1}, " PrRfSu: pair (2,1) is listed twice, at 2 and 3.\n"},
      {"zero", 2, {0, 1, 2}, {1, 1, 2}, " PrRfSu: pair 1 (0,1) lies outside the 2 functions.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int4> map(3);
    testing::internal::CaptureStdout();
    EXPECT_THROW(rfpmap(c.n, c.row.data(), c.col.data(), map.data()), ErrorEnd);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.msg);
  }
}

}  // namespace
}  // namespace mrv
