#include "util/ints/eristo.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "morvane/basis.h"
#include "testing/intfix.h"
#include "util/basis/basisset.h"
#include "util/ints/cvbas.h"
#include "util/ints/eriset.h"
#include "util/ints/fockjs.h"

namespace mrv {
namespace {

using namespace intfix;
using Eigen::MatrixXd;

// Water, an f shell on oxygen (its quartets stay with libint2, never kept)
// and a hydrogen atom 9 bohr away (blocks with small bounds, some below the
// store's threshold), 6-31G*.
int stomol(int& purd, int& purf) {
  atoms({{8, {0.0, 0.0, -0.124038860}},
         {1, {0.0, 1.431430901, 0.984293362}},
         {1, {0.0, -1.431430901, 0.984293362}},
         {1, {9.0, 0.3, -0.4}}});
  int n;
  basisset("6-31G*", -1, -1, purd, purf, n);
  addshl(1, 3, 0.8, purd, purf);
  return nbasb(purd, purf);
}

double stodiff(const std::vector<double>& A, const std::vector<double>& B) {
  double d = 0.0;
  for (std::size_t i = 0; i < A.size(); ++i) d = std::max(d, std::abs(A[i] - B[i]));
  return d;
}

// Builds with a store give the results of the builds without one: the
// build that fills it, the builds that read it (a full density, a small
// density change that skips most blocks, a density that is not
// symmetric), filled in chunks taken backwards and read whole, with room
// for every unit or for a part of them; and the reads come from the store.
TEST_F(IntFix, BuildsFromTheStoreEqualTheRecomputedOnes) {
  int purd, purf;
  const int n = stomol(purd, purf);
  const long nsq = static_cast<long>(n) * n;
  const CvBas& cb = cvbas(purd, purf);
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  MatrixXd A = MatrixXd::NullaryExpr(n, n, [&] { return u(rng); });
  MatrixXd Sy = 0.5 * (A + A.transpose());
  std::vector<double> P(2 * nsq);
  std::copy(Sy.data(), Sy.data() + nsq, P.begin());
  std::copy(A.data(), A.data() + nsq, P.begin() + nsq);
  std::vector<double> Psmall(P);
  for (double& x : Psmall) x *= 1.0e-6;
  const double thr = 1.0e-12;

  // The references, recomputed.
  erisend();
  auto build = [&](const std::vector<double>& D, int Chunks) {
    std::vector<double> j(2 * nsq), k(2 * nsq), out;
    if (Chunks == 0) {
      fockjs(purd, purf, 2, D.data(), thr, j.data(), k.data());
      out = j;
      out.insert(out.end(), k.begin(), k.end());
      return out;
    }
    // Chunks taken backwards, as other processes would take them.
    out.assign(4 * nsq, 0.0);
    JkSets s;
    s.Chunks = true;
    s.NSet = Chunks;
    s.Take = [&, c = 0]() mutable { return c < Chunks ? Chunks - 1 - c++ : -1; };
    fockjsx(purd, purf, 2, D.data(), thr, j.data(), k.data(), s, [&](int, real8* jc, real8* kc) {
      for (long i = 0; i < 2 * nsq; ++i) out[i] += jc[i], out[2 * nsq + i] += kc[i];
    });
    return out;
  };
  const std::vector<double> ref = build(P, 0), refs = build(Psmall, 0);
  double big = 0.0, bigs = 0.0;
  for (double x : ref) big = std::max(big, std::abs(x));
  for (double x : refs) bigs = std::max(bigs, std::abs(x));

  const double s0 = 1.0e-13;
  const long want = erisln(cb, s0);
  const long head = static_cast<long>(eriset(cb).Grp.size()) * eriset(cb).Grp.size();
  ASSERT_GT(want, head);
  for (long cap : {want, head + (want - head) / 3}) {
    for (int fillchunks : {0, 5}) {
      SCOPED_TRACE("room " + std::to_string(cap) + " of " + std::to_string(want) + ", fill in " +
                   std::to_string(fillchunks) + " chunks");
      std::vector<double> mem(cap + 1, -7.0);
      const long used = erisreg(cb, mem.data(), cap, s0);
      ASSERT_GT(used, head);
      ASSERT_LE(used, cap);
      if (cap == want) EXPECT_EQ(used, want);
      EXPECT_EQ(mem[cap], -7.0) << "written beyond the room";
      EXPECT_LT(stodiff(build(P, fillchunks), ref), 1e-12 * big) << "the filling build";
      // Every unit the store keeps is filled.
      const EriSto* s = erisget(eriset(cb));
      ASSERT_NE(s, nullptr);
      for (std::size_t g = 0; g < s->Off.size(); ++g)
        if (s->Off[g] >= 0) ASSERT_EQ(mem[g], 1.0) << "unit " << g;
      EXPECT_LT(stodiff(build(P, 0), ref), 1e-12 * big) << "read";
      // The recomputed build screens the primitives of a small density
      // more loosely (to a thousandth of the threshold over the density):
      // the two agree to well within the threshold.
      EXPECT_LT(stodiff(build(Psmall, 0), refs), 0.1 * thr) << "read, a density change";
      EXPECT_GT(bigs, 1e3 * thr);
      EXPECT_LT(stodiff(build(P, 3), ref), 1e-12 * big) << "read in chunks";
      // The kept blocks doubled: the results move, so they were read.
      for (long w = head; w < used; ++w) mem[w] *= 2.0;
      EXPECT_GT(stodiff(build(P, 0), ref), 1e-3 * big);
      erisend();
      EXPECT_EQ(erisget(eriset(cb)), nullptr);
      EXPECT_LT(stodiff(build(P, 0), ref), 1e-12 * big) << "dropped";
    }
  }
}

// A store laid out for one basis is not read by builds over another, and a
// room with no space beyond the flags registers nothing.
TEST_F(IntFix, AStoreServesItsOwnBasisOnly) {
  int purd, purf;
  stomol(purd, purf);
  const CvBas& cb = cvbas(purd, purf);
  const long head = static_cast<long>(eriset(cb).Grp.size()) * eriset(cb).Grp.size();
  std::vector<double> mem(head);
  EXPECT_EQ(erisreg(cb, mem.data(), head, 1.0e-13), 0);
  EXPECT_EQ(erisget(eriset(cb)), nullptr);
  const long want = erisln(cb, 1.0e-13);
  mem.assign(want, 0.0);
  ASSERT_EQ(erisreg(cb, mem.data(), want, 1.0e-13), want);
  EXPECT_NE(erisget(eriset(cb)), nullptr);
  // Another basis: the same atoms with STO-3G.
  int n, pd, pf;
  basisset("STO-3G", -1, -1, pd, pf, n);
  const CvBas& other = cvbas(pd, pf);
  EXPECT_NE(other.Gen, cb.Gen);
  EXPECT_EQ(erisget(eriset(other)), nullptr);
  erisend();
}

}  // namespace
}  // namespace mrv
