#include "util/fock/rfmem.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "testing/intfix.h"
#include "testing/maxdiff.h"
#include "testing/raffix.h"
#include "testing/shared.h"
#include "util/fock/prmraf.h"

namespace mrv {
namespace {

using namespace intfix;

// Reps builds on the pool from the forms at X (the second form Len words
// after the first) of K's densities: each equals the serial fofmem's (FA,
// FB), and the results are the same bits as those of the first process
// count tried (First, empty before it).
void poolbuilds(int Form, int ISpin, int NSet, const CoreCase& K, const double* X, long Len,
                const std::vector<double>& FA, const std::vector<double>& FB, std::vector<double>& First, int Reps = 1) {
  std::vector<double> GA(K.ntt, 7.0), GB(K.ntt, 7.0);
  for (int rep = 0; rep < Reps; ++rep) {
    ASSERT_TRUE(rfmfock(Form, ISpin, NSet, K.purd, K.purf, K.n, X, X + Len, K.PA.data(), K.PB.data(), GA.data(),
                        GB.data()));
    EXPECT_LT(maxdiff(GA, FA), 1e-12);
    EXPECT_LT(maxdiff(GB, FB), 1e-12);
  }
  GA.insert(GA.end(), GB.begin(), GB.end());
  if (First.empty()) First = GA;
  EXPECT_EQ(GA, First);
}

// The forms made on 1 to 8 processes are those of the serial fill and
// regraf, bit for bit; the Fock matrices from them equal the serial
// fofmem's, and are the same bits on every process count: water and the
// NH2 doublet (6-31G*, Cartesian d), both forms, closed and open shell.
TEST_F(IntFix, InMemoryFormsAndBuildsOnSeveralProcesses) {
  struct {
    const Mol3* mol;
    int ispin, nset;
  } cases[] = {{&H2O, 0, 2}, {&NH2, 1, 2}};
  for (const auto& c : cases) {
    const CoreCase k = corecase(*c.mol, "6-31G*", -1);
    const auto& [purd, purf, n, n6, ntt, PA, PB] = k;
    for (int form : {-2, 2}) {
      SCOPED_TRACE(std::string(c.mol->name) + " form " + std::to_string(form));
      const auto [r1, r2, FA, FB] = rafref(form, c.ispin, c.nset, k);
      const long len = rflen(form, n6);
      std::vector<double> first;
      for (int np : {1, 2, 3, 8}) {
        SCOPED_TRACE("processes " + std::to_string(np));
        Shared sh(2 * len + 1024);
        ASSERT_NE(sh.x, nullptr);
        std::fill(sh.x, sh.x + 2 * len + 1024, 7.0);  // written over, never read; the words after the forms kept
        rfmmake(np, purd, purf, 0.0, form, 2, sh.x, sh.x + len);
        EXPECT_EQ(std::memcmp(sh.x, r1.data(), sizeof(double) * len), 0);
        EXPECT_EQ(std::memcmp(sh.x + len, r2.data(), sizeof(double) * len), 0);
        poolbuilds(form, c.ispin, c.nset, k, sh.x, len, FA, FB, first);
        std::vector<double> GA(ntt), GB(ntt);
        // Other forms than those made: the caller builds.
        EXPECT_FALSE(rfmfock(-form, c.ispin, c.nset, purd, purf, n, sh.x, sh.x + len, PA.data(), PB.data(),
                             GA.data(), GB.data()));
        // The integrals given up: the processes' rows go back to the system,
        // and nothing beside them changes.
        rfmend(true);
        EXPECT_FALSE(rfmfock(form, c.ispin, c.nset, purd, purf, n, sh.x, sh.x + len, PA.data(), PB.data(), GA.data(),
                             GB.data()));
        EXPECT_TRUE(std::all_of(sh.x + 2 * len, sh.x + 2 * len + 1024, [](double v) { return v == 7.0; }));
        std::fill(sh.x, sh.x + 2 * len, 1.0);  // still working memory
        EXPECT_EQ(sh.x[len], 1.0);
      }
    }
  }
}

// Rows kept apart (each process's in memory of its own, what another
// process filled of them gathered after the fill): the Fock matrices are
// the serial fofmem's and the same bits on every process count, and when
// the integrals are given up the parent's rows are shared working memory
// again (a child's write to them reaches the parent), the words beside the
// forms untouched.
TEST_F(IntFix, InMemoryBuildsFromRowsKeptApart) {
  struct {
    const Mol3* mol;
    int ispin, nset;
  } cases[] = {{&H2O, 0, 2}, {&NH2, 1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mol->name);
    const CoreCase k = corecase(*c.mol, "6-31G*", -1);
    const auto& [purd, purf, n, n6, ntt, PA, PB] = k;
    const auto [r1, r2, FA, FB] = rafref(-2, c.ispin, c.nset, k);
    const long len = rflen(-2, n6);
    std::vector<double> first;
    for (int np : {1, 2, 3, 8}) {
      SCOPED_TRACE("processes " + std::to_string(np));
      Shared sh(2 * len + 1024);
      ASSERT_NE(sh.x, nullptr);
      std::fill(sh.x, sh.x + 2 * len + 1024, 7.0);
      rfmmake(np, purd, purf, 0.0, -2, 2, sh.x, sh.x + len, 1.0, nullptr, true);
      poolbuilds(-2, c.ispin, c.nset, k, sh.x, len, FA, FB, first, 2);  // the rows are read again in every build
      rfmend(true);
      EXPECT_TRUE(std::all_of(sh.x + 2 * len, sh.x + 2 * len + 1024, [](double v) { return v == 7.0; }));
      std::fill(sh.x, sh.x + 2 * len, 1.0);
      const pid_t pid = ::fork();
      if (pid == 0) {
        for (long i = 0; i < 2 * len; i += 256) sh.x[i] = 2.0;
        ::_exit(0);
      }
      ASSERT_GT(pid, 0);
      ::waitpid(pid, nullptr, 0);
      long seen = 0;
      for (long i = 0; i < 2 * len; i += 256) seen += sh.x[i] == 2.0;
      EXPECT_EQ(seen, (2 * len + 255) / 256);
    }
  }
}

// The blocks of the products: consecutive, covering the components, each
// about a 1/32 share of the elements (within the largest single
// component's rows).
TEST(RfmCuts, BlocksShareTheElements) {
  for (int form : {-2, 2})
    for (int nb6 : {1, 7, 230, 300}) {
      SCOPED_TRACE(std::to_string(form) + " " + std::to_string(nb6));
      const std::vector<int> cut = rfmcuts(form, nb6, 32);
      ASSERT_EQ(cut.size(), 33u);
      EXPECT_EQ(cut.front(), 0);
      EXPECT_EQ(cut.back(), nb6);
      EXPECT_TRUE(std::is_sorted(cut.begin(), cut.end()));
      const long t = long(nb6) * (nb6 + 1) / 2;
      auto upto = [&](int c) {
        const double r = double(c) * (c + 1) / 2;
        return form == 2 ? r * t : r * (r + 1) / 2;
      };
      const double all = upto(nb6), big = upto(nb6) - upto(nb6 - 1);
      for (int b = 0; b < 32; ++b) EXPECT_LE(upto(cut[b + 1]) - upto(cut[b]), all / 32 + big) << b;
    }
}

}  // namespace
}  // namespace mrv
