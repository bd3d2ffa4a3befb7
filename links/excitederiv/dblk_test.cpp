/*
 * Checks both batched routines against sums and products written out as loops on small files. Each
 * runs once with a large work area and once with room for exactly one degree; the two results must
 * match bit for bit, and one word less must end with ErrorEnd.
 */
#include "dblk.h"

#include <gtest/gtest.h>

#include "exdfix.h"
#include "sys/stop.h"
#include "testing/testrwf.h"

namespace mrv {
namespace {

using namespace exdfix;

// BrkAdd adds the four blocks of each degree's square record into the
// block files, alpha part (IOff 0) and beta part (IOff NSq), the same with
// any batch down to one degree.
TEST(BrkAdd, AddsTheFourBlocksOfEveryDegreeWhateverTheBatch) {
  TestRwf rwf;
  const int4 no = 2, nv = 3, nd = 5;
  const long ov = no * nv, nsq = 25, lens[4] = {ov, ov, no * no, nv * nv}, offs[4] = {0, ov, 2 * ov, 2 * ov + no * no};
  // g holds both halves; with IOff nsq, reading starts at word 25*5 = 125, which is the second
  // half.
  const std::vector<real8> g = rnd(2 * nsq * nd, 1);
  const int ig = mk(g);
  for (long ioff : {0L, nsq}) {
    std::vector<std::vector<real8>> got;
    // The second size is max(6, 4, 9) + 25 = 34 words: one degree's square plus its largest block,
    // so every batch holds a single degree.
    for (long mdv : {100000L, std::max({ov, long(no * no), long(nv * nv)}) + nsq}) {
      std::vector<real8> b0[4];
      int f[4];
      for (int q = 0; q < 4; ++q) f[q] = mk(b0[q] = rnd(lens[q] * nd, 10 + q));
      std::vector<real8> x(mdv);
      BrkAdd(no, nv, ov, nsq, nd, ig, f[0], f[1], f[2], f[3], ioff, x.data(), mdv);
      std::vector<real8> all;
      for (int q = 0; q < 4; ++q) {
        std::vector<real8> want = b0[q];
        for (int k = 0; k < nd; ++k)
          for (long j = 0; j < lens[q]; ++j) want[k * lens[q] + j] += g[ioff * nd + k * nsq + offs[q] + j];
        const std::vector<real8> v = get(f[q]);
        // Zero tolerance holds because each word gets exactly one addition, the same as in the
        // loop.
        near(v, want, 0.0);
        all.insert(all.end(), v.begin(), v.end());
      }
      got.push_back(all);
    }
    EXPECT_EQ(got[0], got[1]);
  }
  std::vector<real8> x(33);
  const int z = mk(std::vector<real8>(ov * nd));
  // 33 words is one short of the 34 that one degree needs, so the call ends with ErrorEnd.
  EXPECT_THROW(BrkAdd(no, nv, ov, nsq, nd, ig, z, z, z, z, 0, x.data(), 33), ErrorEnd);
}

// CISDx: per degree the symmetric parts of T^T Tx (occupied) and T Tx^T
// (virtual), against a loop, the same with one degree per batch.
TEST(CISDx, ProductsOfAmplitudesAndResponseVectors) {
  TestRwf rwf;
  const int4 no = 3, nv = 4, nd = 4;
  const long ov = no * nv;
  const std::vector<real8> t = rnd(ov, 2), tx = rnd(ov * nd, 3);
  const int it = mk(t), itx = mk(tx);
  std::vector<real8> woo(no * no * nd), wvv(nv * nv * nd);
  for (int k = 0; k < nd; ++k) {
    // T and Tx are both indexed with the virtual index fastest, as CISDx reads them.
    const auto T = [&](int a, int i) { return t[a + nv * i]; };
    const auto X = [&](int a, int i) { return tx[k * ov + a + nv * i]; };
    for (int i = 0; i < no; ++i)
      for (int j = 0; j < no; ++j) {
        real8 s = 0;
        for (int a = 0; a < nv; ++a) s += T(a, i) * X(a, j) + T(a, j) * X(a, i);
        woo[k * no * no + i + no * j] = 0.5 * s;
      }
    for (int a = 0; a < nv; ++a)
      for (int b = 0; b < nv; ++b) {
        real8 s = 0;
        for (int i = 0; i < no; ++i) s += T(a, i) * X(b, i) + T(b, i) * X(a, i);
        wvv[k * nv * nv + a + nv * b] = 0.5 * s;
      }
  }
  std::vector<std::vector<real8>> runs;
  // T (12) plus p (max(9, 16) = 16) plus one degree's Tx, oo and vv (12 + 9 + 16) gives 65 words.
  const long minimal = ov + nv * nv + ov + no * no + nv * nv;
  for (long mdv : {100000L, minimal}) {
    // Outputs start filled with 9.0, so any word left unwritten fails the comparison.
    const int oo = mk(std::vector<real8>(no * no * nd, 9.0)), vv = mk(std::vector<real8>(nv * nv * nd, 9.0));
    std::vector<real8> x(mdv);
    CISDx(nd, no, nv, ov, it, itx, oo, vv, x.data(), mdv);
    near(get(oo), woo);
    near(get(vv), wvv);
    std::vector<real8> all = get(oo), b = get(vv);
    all.insert(all.end(), b.begin(), b.end());
    runs.push_back(all);
  }
  EXPECT_EQ(runs[0], runs[1]);
  std::vector<real8> x(minimal - 1);
  // The size check comes first in CISDx, so passing it as the output files writes nothing to them.
  EXPECT_THROW(CISDx(nd, no, nv, ov, it, itx, it, it, x.data(), minimal - 1), ErrorEnd);
}

}  // namespace
}  // namespace mrv
