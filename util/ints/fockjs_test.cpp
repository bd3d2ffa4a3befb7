#include "util/ints/fockjs.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "morvane/basis.h"
#include "testing/intfix.h"
#include "testing/maxdiff.h"
#include "util/basis/basisset.h"
#include "util/ints/cvbas.h"
#include "util/ints/eriset.h"
#include "util/ints/eristo.h"

namespace mrv {
namespace {

using namespace intfix;
using Eigen::MatrixXd;

// Water with its two equal hydrogens (equal bounds: ties in the ranking),
// an f shell on oxygen (its quartets from either kernel, as their
// primitives decide) and a hydrogen atom 9 bohr away
// (pairs with small bounds), 6-31G*.
int setup(int& purd, int& purf) {
  atoms({{8, {0.0, 0.0, -0.124038860}},
         {1, {0.0, 1.431430901, 0.984293362}},
         {1, {0.0, -1.431430901, 0.984293362}},
         {1, {9.0, 0.3, -0.4}}});
  int n;
  basisset("6-31G*", -1, -1, purd, purf, n);
  addshl(1, 3, 0.8, purd, purf);
  return nbasb(purd, purf);
}

// The cost of each unit against the plain count over the quartets of the
// build's loop, at thresholds from keeping everything to keeping nothing.
TEST_F(IntFix, SplitCostCountsTheQuartetsTheScreeningKeeps) {
  int purd, purf;
  setup(purd, purf);
  const EriSet& es = eriset(cvbas(purd, purf));
  const int ng = static_cast<int>(es.Grp.size());
  struct Unit {
    double q, w, np;
  };
  std::vector<Unit> units;
  for (int g1 = 0; g1 < ng; ++g1)
    for (int g2 : es.GKL[g1]) {
      const OSPair& p = es.GSp[g1 * (g1 + 1) / 2 + g2];
      units.push_back({es.GQ[g1 * ng + g2], static_cast<double>(es.GNC[g1]) * es.GNC[g2],
                       p.Made ? static_cast<double>(p.NP) : 0.0});
    }
  ASSERT_GT(units.size(), 50u);
  int partial = 0;  // units whose ket pairs the screening keeps in part
  for (double thr : {0.0, 1.0e-14, 1.0e-8, 1.0e-5, 1.0e-2, 1.0, 1.0e30}) {
    SCOPED_TRACE("threshold " + std::to_string(thr));
    const std::vector<double> cost = jkcost(es, thr);
    ASSERT_EQ(cost.size(), units.size());
    for (std::size_t u = 0; u < units.size(); ++u) {
      double ref = 0.0;
      std::size_t kept = 0;
      for (std::size_t k = 0; k <= u; ++k)
        if (units[u].q * units[k].q >= thr) {
          ref += units[u].w * units[k].w + 3.0 * units[u].np * units[k].np + 10.0;
          ++kept;
        }
      EXPECT_NEAR(cost[u], ref, 1e-12 * ref) << "unit " << u;
      if (kept > 0 && kept <= u) ++partial;
    }
  }
  EXPECT_GT(partial, 20);
}

// The assignment rules every process must apply alike: dearest unit first
// (ties: the earlier), to the part with the least cost so far (ties: the
// lowest part).
TEST(JkParts, DearestFirstToTheLeastLoadedPart) {
  struct {
    std::vector<double> cost;
    int nparts;
    std::vector<int> own;
  } cases[] = {
      {{5, 3, 3, 1}, 2, {0, 1, 1, 0}}, {{1, 2, 3, 4, 5, 6}, 3, {0, 1, 2, 2, 1, 0}},
      {{2, 2, 2}, 2, {0, 1, 0}},       {{2, 1}, 4, {0, 1}},
      {{7, 8, 9}, 1, {0, 0, 0}},       {{0, 4, 0}, 2, {1, 0, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(jkparts(c.cost, c.nparts), c.own) << "parts " << c.nparts;
  }
}

// Chunks for processes that take them as they free up: target costs
// falling by a factor of 20 from the first chunk to the last, filled from
// the end of the loop, each unit where the middle of its cost falls.
TEST(JkChunks, DecreasingChunksFromTheEndOfTheLoop) {
  struct {
    std::vector<double> cost;
    int nchunk;
    std::vector<int> chunk;
  } cases[] = {
      // Targets 35.4, 13.0, 4.8, 2.8 of 55: chunks of 34, 15, 5 and 1.
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 4, {3, 2, 2, 1, 1, 1, 0, 0, 0, 0}},
      {std::vector<double>(20, 1.0), 3, {2, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // A dear unit fills the first chunk beyond its target; chunk 2 stays empty.
      {{1, 1, 1, 8}, 3, {1, 1, 0, 0}},
      // More chunks than units: some stay empty.
      {{1, 1, 1, 1}, 8, {4, 2, 1, 0}},
      {{0, 0, 0}, 4, {0, 0, 0}},
      {{5, 5}, 1, {0, 0}},
      {{}, 4, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(jkchunks(c.cost, c.nchunk), c.chunk) << "chunks " << c.nchunk;
  }
}

// The parts of the build add up to the whole for full densities and for
// small ones (a density change: the screening, and with it the split,
// differs), symmetric or not, for several part counts; so do chunks, taken
// in any order.
TEST_F(IntFix, PartsOfTheSquareBuildAddUpToTheWhole) {
  int purd, purf;
  const int n = setup(purd, purf);
  const long nsq = static_cast<long>(n) * n;
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  MatrixXd A = MatrixXd::NullaryExpr(n, n, [&] { return u(rng); });
  MatrixXd Sy = 0.5 * (A + A.transpose());
  std::vector<double> P(2 * nsq);
  std::copy(A.data(), A.data() + nsq, P.begin());
  std::copy(Sy.data(), Sy.data() + nsq, P.begin() + nsq);
  for (double scale : {1.0, 1.0e-6}) {
    std::vector<double> Ps(P);
    for (double& x : Ps) x *= scale;
    std::vector<double> J(2 * nsq), K(2 * nsq);
    fockjs(purd, purf, 2, Ps.data(), 1.0e-12, J.data(), K.data());
    double big = 0.0;
    for (long i = 0; i < 2 * nsq; ++i) big = std::max({big, std::abs(J[i]), std::abs(K[i])});
    for (int np : {2, 3, 7}) {
      SCOPED_TRACE("scale " + std::to_string(scale) + " parts " + std::to_string(np));
      std::vector<double> SJ(2 * nsq, 0.0), SK(2 * nsq, 0.0), j(2 * nsq), k(2 * nsq);
      for (int p = 0; p < np; ++p) {
        fockjsp(purd, purf, 2, Ps.data(), 1.0e-12, j.data(), k.data(), p, np);
        for (long i = 0; i < 2 * nsq; ++i) SJ[i] += j[i], SK[i] += k[i];
      }
      double dj = 0.0, dk = 0.0;
      for (long i = 0; i < 2 * nsq; ++i)
        dj = std::max(dj, std::abs(SJ[i] - J[i])), dk = std::max(dk, std::abs(SK[i] - K[i]));
      EXPECT_LT(dj, 1e-12 * big);
      EXPECT_LT(dk, 1e-12 * big);
    }
    // In chunks taken in an order of their own: each chunk's results are
    // the same to the last bit whichever order built it, and in chunk
    // order they add up to the whole.
    const int nc = 9;
    auto chunks = [&](bool Backwards) {
      std::vector<std::vector<double>> out(nc);
      JkSets s;
      s.Chunks = true;
      s.NSet = nc;
      s.Take = [&, k = 0]() mutable { return k < nc ? (Backwards ? nc - 1 - k++ : k++) : -1; };
      std::vector<double> j(2 * nsq), k(2 * nsq);
      fockjsx(purd, purf, 2, Ps.data(), 1.0e-12, j.data(), k.data(), s, [&](int c, real8* jc, real8* kc) {
        out[c].assign(jc, jc + 2 * nsq);
        out[c].insert(out[c].end(), kc, kc + 2 * nsq);
      });
      return out;
    };
    const auto fwd = chunks(false), bwd = chunks(true);
    EXPECT_EQ(fwd, bwd);
    std::vector<double> SJ(2 * nsq, 0.0), SK(2 * nsq, 0.0);
    int used = 0;
    for (const auto& o : fwd) {
      ASSERT_EQ(o.size(), 4u * nsq);
      double a = 0.0;
      for (long i = 0; i < 2 * nsq; ++i) SJ[i] += o[i], SK[i] += o[2 * nsq + i], a += std::abs(o[i]);
      used += a > 0.0;
    }
    EXPECT_GT(used, 3) << "the chunks share the work";
    double dj = 0.0, dk = 0.0;
    for (long i = 0; i < 2 * nsq; ++i)
      dj = std::max(dj, std::abs(SJ[i] - J[i])), dk = std::max(dk, std::abs(SK[i] - K[i]));
    EXPECT_LT(dj, 1e-12 * big);
    EXPECT_LT(dk, 1e-12 * big);
  }
}

// Chunks that zero and make their accumulators over their leading square
// alone (JkSets::Lead) add up to the bits of chunks zeroed whole: the rest
// of each region, here filled with NaN, is neither written nor read; the
// later chunks (the cheap units at the start of the loop) touch less than
// the whole.  One non-symmetric density (two parts, one square each) and
// four (interleaved).
TEST_F(IntFix, ChunksMadeOverTheirLeadingSquareSumToTheSameBits) {
  int purd, purf;
  const int n = setup(purd, purf);
  const CvBas& cb = cvbas(purd, purf);
  const long nsq = static_cast<long>(n) * n;
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int nd : {1, 4}) {
    SCOPED_TRACE(std::to_string(nd) + " densities");
    std::vector<double> P(nd * nsq);
    for (double& x : P) x = u(rng);
    const long raw = fockjsraw(cb, nd, P.data(), JkNon, true, true);
    const int nc = 9;
    std::vector<double> dummy(nd * nsq);
    auto build = [&](bool Lead, std::vector<int>& Ext) {
      std::vector<std::vector<double>> reg(nc, std::vector<double>(raw, Lead ? std::nan("") : 1.0));
      Ext.assign(nc, -1);
      JkSets s = jkqueue(nc, [k = 0, nc]() mutable { return k < nc ? k++ : -1; });
      s.Raw = true;
      s.Into = [&](int c) { return reg[c].data(); };
      if (Lead) s.Lead = [&](int c, int E) { Ext[c] = E; };
      fockjsx(cb, nd, P.data(), JkNon, 1.0e-12, dummy.data(), dummy.data(), s, nullptr);
      return reg;
    };
    std::vector<int> ext, none;
    const auto lead = build(true, ext), whole = build(false, none);
    EXPECT_EQ(none, std::vector<int>(nc, -1));
    EXPECT_EQ(*std::max_element(ext.begin(), ext.end()), cb.N6);
    EXPECT_LT(*std::min_element(ext.begin(), ext.end()), cb.N6) << "some chunk touches less than the whole";
    std::vector<const real8*> pl(nc), pw(nc);
    for (int c = 0; c < nc; ++c) pl[c] = lead[c].data(), pw[c] = whole[c].data();
    std::vector<double> j1(nd * nsq), k1(nd * nsq), j2(nd * nsq), k2(nd * nsq);
    fockjssum(cb, nd, P.data(), JkNon, pl.data(), nc, 0, nd, j1.data(), k1.data(), ext.data());
    fockjssum(cb, nd, P.data(), JkNon, pw.data(), nc, 0, nd, j2.data(), k2.data());
    EXPECT_EQ(j1, j2);
    EXPECT_EQ(k1, k2);
    double big = 0.0;
    for (double x : k1) big = std::max(big, std::abs(x));
    EXPECT_GT(big, 0.0);
  }
}

// Builds with a store give the results of the builds without one: the
// build that fills it, the builds that read it (a full density, a small
// density change that skips most blocks, a density that is not
// symmetric), filled in chunks taken backwards and read whole, with room
// for every unit or for a part of them; and the reads come from the store.
TEST_F(IntFix, BuildsFromTheStoreEqualTheRecomputedOnes) {
  int purd, purf;
  const int n = setup(purd, purf);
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
  auto buildt = [&](const std::vector<double>& D, int Chunks, double Thr) {
    std::vector<double> j(2 * nsq), k(2 * nsq), out;
    if (Chunks == 0) {
      fockjs(purd, purf, 2, D.data(), Thr, j.data(), k.data());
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
    fockjsx(purd, purf, 2, D.data(), Thr, j.data(), k.data(), s, [&](int, real8* jc, real8* kc) {
      for (long i = 0; i < 2 * nsq; ++i) out[i] += jc[i], out[2 * nsq + i] += kc[i];
    });
    return out;
  };
  auto build = [&](const std::vector<double>& D, int Chunks) { return buildt(D, Chunks, thr); };
  const std::vector<double> ref = build(P, 0), refs = build(Psmall, 0), exs = buildt(Psmall, 0, 1.0e-30);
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
      if (cap == want) {
        EXPECT_EQ(used, want);
      }
      EXPECT_EQ(mem[cap], -7.0) << "written beyond the room";
      EXPECT_LT(maxdiff(build(P, fillchunks), ref), 1e-12 * big) << "the filling build";
      // Every unit the store keeps is filled.
      const EriSto* s = erisget(eriset(cb));
      ASSERT_NE(s, nullptr);
      for (std::size_t g = 0; g < s->Off.size(); ++g) {
        if (s->Off[g] >= 0) {
          ASSERT_EQ(mem[g], 1.0) << "unit " << g;
        }
      }
      EXPECT_LT(maxdiff(build(P, 0), ref), 1e-12 * big) << "read";
      // A small density change: the kept blocks are screened by their
      // largest elements, the recomputed ones by the Schwarz product (and
      // their primitives more loosely, to a thousandth of the threshold
      // over the density), so the two skip different blocks; each stays
      // within a few thresholds of the unscreened build (the recomputed
      // one 1.8, the store 3.6 thresholds here).
      EXPECT_LT(maxdiff(refs, exs), 10.0 * thr) << "recomputed, a density change";
      EXPECT_LT(maxdiff(build(Psmall, 0), exs), 10.0 * thr) << "read, a density change";
      EXPECT_GT(bigs, 1e3 * thr);
      EXPECT_LT(maxdiff(build(P, 3), ref), 1e-12 * big) << "read in chunks";
      // The kept blocks doubled: the results move, so they were read.
      for (long w = head; w < used; ++w) mem[w] *= 2.0;
      EXPECT_GT(maxdiff(build(P, 0), ref), 1e-3 * big);
      erisend();
      EXPECT_EQ(erisget(eriset(cb)), nullptr);
      EXPECT_LT(maxdiff(build(P, 0), ref), 1e-12 * big) << "dropped";
    }
  }
}

// A store laid out for one basis is not read by builds over another, and a
// room with no space beyond the flags registers nothing.
TEST_F(IntFix, AStoreServesItsOwnBasisOnly) {
  int purd, purf;
  setup(purd, purf);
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
