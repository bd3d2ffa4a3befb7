/*
 * Checks W0xEDx and SFXpq against plain loops over small blocks, once with a large work area and
 * once with one sized so each half holds exactly one degree. Both runs must give byte-identical
 * files, and W0xEDx must end the link when a degree does not fit.
 */
#include "ewdb.h"

#include <gtest/gtest.h>

#include "exdfix.h"
#include "sys/stop.h"
#include "testing/testrwf.h"

namespace mrv {
namespace {

using namespace exdfix;

// W0xEDx and SFXpq against loops, with a huge work area and with one
// degree per half; the results byte-identical.
TEST(W0xEDx, OrbitalEnergyTermsWhateverTheBatch) {
  TestRwf rwf;
  const int4 no = 3, nv = 2, nd = 4;
  const long nto = 6, ntv = 3, ov = no * nv;
  const std::vector<real8> e = {-2.0, -1.0, -0.5, 0.3, 0.9}, dij = rnd(no * no * nd, 1), dab = rnd(nv * nv * nd, 2),
                           wij = rnd(nto * nd, 3), wab = rnd(ntv * nd, 4), dvo = rnd(ov * nd, 5), wvo = rnd(ov * nd, 6);
  std::vector<real8> wij1 = wij, wab1 = wab, wvo1 = wvo;
  for (int k = 0; k < nd; ++k) {
    for (int j = 0; j < no; ++j)
      for (int l = 0; l <= j; ++l) wij1[k * nto + j * (j + 1) / 2 + l] += 0.5 * (e[j] + e[l]) * dij[k * 9 + j + 3 * l];
    for (int j = 0; j < nv; ++j)
      for (int l = 0; l <= j; ++l)
        wab1[k * ntv + j * (j + 1) / 2 + l] += 0.5 * (e[no + j] + e[no + l]) * dab[k * 4 + j + 2 * l];
    for (int i = 0; i < no; ++i)
      for (int a = 0; a < nv; ++a) wvo1[k * ov + a + nv * i] += 0.5 * e[i] * dvo[k * ov + a + nv * i];
  }
  std::vector<std::vector<real8>> runs;
  // 18 words give halves of 9 words, the size of the 3 x 3 occupied square, which is one degree's
  // largest block.
  for (long mdv : {100000L, 2 * 9L}) {
    // Fresh files for each run, since W0xEDx updates them in place.
    const int fij = mk(wij), fab = mk(wab), fvo = mk(wvo);
    std::vector<real8> x(mdv);
    W0xEDx(e.data(), nd, no, nv, nto, ntv, mk(dij), mk(dab), mk(dvo), fij, fab, fvo, x.data(), mdv);
    near(get(fij), wij1);
    near(get(fab), wab1);
    near(get(fvo), wvo1);
    std::vector<real8> all = get(fij), b = get(fab), c = get(fvo);
    all.insert(all.end(), b.begin(), b.end());
    all.insert(all.end(), c.begin(), c.end());
    runs.push_back(all);
  }
  EXPECT_EQ(runs[0], runs[1]);
  std::vector<real8> x(17);
  const int z = mk(std::vector<real8>(100));
  // 17 words leave halves under the 9 words of the occupied square; IFDVO 0 leaves the
  // virtual-occupied block out.
  EXPECT_THROW(W0xEDx(e.data(), nd, no, nv, nto, ntv, z, z, 0, z, z, z, x.data(), 17), ErrorEnd);
}

TEST(SFXpq, MergesTheBlocksIntoWxPQ) {
  TestRwf rwf;
  const int4 no = 2, nv = 3, nd = 3;
  const long nmo = 5, nt = 15, nto = 3, ntv = 6, ov = 6;
  const std::vector<real8> pq = rnd(nt * nd, 1), wij = rnd(nto * nd, 2), lia = rnd(ov * nd, 3), wab = rnd(ntv * nd, 4);
  std::vector<real8> want = pq;
  for (int k = 0; k < nd; ++k) {
    real8* t = want.data() + k * nt;
    // With S = -1, the first nto words (rows 0 and 1 of the triangle) become -(WxPQ + WxIJ).
    for (int q = 0; q < nto; ++q) t[q] = -(t[q] + wij[k * nto + q]);
    for (int a = 0; a < nv; ++a) {
      // The start of row NOcc+a: a = 0 gives word 3, a = 2 gives word 10.
      const long r = (no + a) * (no + a + 1) / 2;
      for (int i = 0; i < no; ++i) t[r + i] += lia[k * ov + a + nv * i];
      for (int b = 0; b <= a; ++b) t[r + no + b] += wab[k * ntv + a * (a + 1) / 2 + b];
    }
  }
  (void)nmo;
  std::vector<std::vector<real8>> runs;
  // 2 nt = 30 words, so each half holds exactly one degree's 15-word triangle.
  for (long mdv : {100000L, 2 * nt}) {
    const int f = mk(pq);
    std::vector<real8> x(mdv);
    SFXpq(mk(wij), mk(lia), mk(wab), f, no, nv, nd, -1.0, x.data(), mdv);
    near(get(f), want);
    runs.push_back(get(f));
  }
  EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
}  // namespace mrv
