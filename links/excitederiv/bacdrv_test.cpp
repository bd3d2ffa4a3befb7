/*
 * Checks BacDrv, PolTrc and TrcXY against direct loops, using small random matrices in a test file
 * store. The BacDrv test builds the expected AO triangles from square copies of the MO and Q
 * triangles. Its offsets point at the second halves of CX and Q, and it also checks the argument
 * error. The trace test runs PolTrc and TrcXY once with a large work area and once with an area
 * just big enough to force chunked reads, and requires the same results from both. It also checks
 * that an area that is too small ends the link.
 */
#include "bacdrv.h"

#include <gtest/gtest.h>

#include "exdfix.h"
#include "morvane/recnums.h"
#include "sys/stop.h"
#include "testing/testrwf.h"

namespace mrv {
namespace {

using namespace exdfix;

// Gives the trace of the product of two symmetric matrices from their lower triangles, counting
// off-diagonal terms twice; for example, n 2 with a = b = {1,2,3} gives 1 + 2*4 + 9 = 18.
real8 trc(const real8* a, const real8* b, int n) {
  real8 s = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) s += (i == j ? 1.0 : 2.0) * a[i * (i + 1) / 2 + j] * b[i * (i + 1) / 2 + j];
  return s;
}

// BacDrv: per degree C W C^T - CX Q C^T - C Q CX^T, in place, the beta
// part with its own offsets.
TEST(BacDrv, MOToAOWithTheDerivativeCoefficients) {
  TestRwf rwf;
  const int n = 4, m = 3, nd = 3, ntt = 10, ntta = 6;
  // cx and q each hold two halves; the run reads the second half of each through CPos and QPos.
  const std::vector<real8> c = rnd(n * m, 1), cx = rnd(2 * nd * n * m, 2), q = rnd(2 * ntta, 3), w = rnd(nd * ntta, 4);
  xwrite(IRwCB, c.data(), n * m);
  xwrite(659, q.data(), 2 * ntta);
  const auto sq = [](const real8* t, int k) {
    std::vector<real8> s(k * k);
    for (int i = 0; i < k; ++i)
      for (int j = 0; j <= i; ++j) s[i + k * j] = s[j + k * i] = t[i * (i + 1) / 2 + j];
    return s;
  };
  // Q is taken from the second triangle because QPos is ntta.
  const std::vector<real8> qs = sq(q.data() + ntta, m);
  std::vector<real8> want;
  for (int d = 0; d < nd; ++d) {
    const std::vector<real8> ws = sq(w.data() + d * ntta, m);
    // For degree d (from 0), the CX block sits at CPos n*nd*m plus n*m*d, which matches BacDrv's
    // offset for degree d+1.
    const real8* x = cx.data() + long(nd) * n * m + d * n * m;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j <= i; ++j) {
        real8 v = 0;
        for (int p = 0; p < m; ++p)
          for (int r = 0; r < m; ++r)
            v += c[i + n * p] * ws[p + m * r] * c[j + n * r] - x[i + n * p] * qs[p + m * r] * c[j + n * r] -
                 c[i + n * p] * qs[p + m * r] * x[j + n * r];
        want.push_back(v);
      }
  }
  const int f = mk(w);
  std::vector<real8> x(1000);
  // The NBasis 4 and NOrbAc 3 triangles differ in size, 10 AO words against 6 MO words, so the
  // in-place overlap is exercised.
  BacDrv(0, 6, nd, n, m, m, IRwCB, mk(cx), f, 659, long(n) * nd * m, ntta, x.data(), 1000);
  std::vector<real8> got = get(f);
  // Only the first nd AO triangles are compared.
  got.resize(nd * ntt);
  near(got, want);
  // NBsUse m+1 differs from NOrbAc m, so the call must end with the argument error.
  EXPECT_THROW(BacDrv(0, 6, nd, n, m + 1, m, IRwCB, 0, f, 659, 0, 0, x.data(), 1000), ErrorEnd);
}

// PolTrc over two spins, TrcXY with a field and nuclear part and with
// Rec's matrices read again per degree: against loops, any work area.
TEST(Traces, PolarizabilityAndSecondDerivativeTraces) {
  TestRwf rwf;
  const int n = 3, ntt = 6, nat3 = 6, nd = 9;
  const std::vector<real8> id = rnd(2 * nd * ntt, 5), mu = rnd(3 * ntt, 6), rec = rnd(2 * nat3 * ntt, 7);
  xwrite(IRwDip, mu.data(), 3 * ntt);
  const int fid = mk(id), frec = mk(rec);
  real8 wpol[9] = {};
  for (int s = 0; s < 2; ++s)
    for (int x = 0; x < 3; ++x)
      for (int i = 0; i < 3; ++i) wpol[i + 3 * x] -= trc(id.data() + (s * nd + x) * ntt, mu.data() + i * ntt, n);
  // nblk 4 is the smallest area PolTrc accepts: three dipole matrices plus one degree per read.
  for (long nblk : {100L, 4L}) {
    real8 pol[9] = {};
    std::vector<real8> w(nblk * ntt);
    PolTrc(1, IRwDip, fid, nd, n, ntt, nblk, pol, w.data());
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(pol[k], wpol[k], 1e-12);
  }
  std::vector<real8> wdd(3 * nat3, 0.0), wfc(nat3 * nat3, 0.0);
  for (int s = 0; s < 2; ++s)
    for (int x = 0; x < nd; ++x)
      for (int y = 0; y < nat3; ++y) {
        const real8 t = trc(id.data() + (s * nd + x) * ntt, rec.data() + (s * nat3 + y) * ntt, n);
        if (x >= 3)
          wfc[y + nat3 * (x - 3)] += -0.5 * t;
        else
          wdd[x + 3 * y] += 2.0 * t;
      }
  std::vector<std::vector<real8>> runs;
  for (long nblk : {100L, 3L}) {  // 3: two matrices of Rec at a time, one degree
    std::vector<real8> dd(3 * nat3, 0.0), fc(nat3 * nat3, 0.0), w(nblk * ntt);
    TrcXY(1, 3, true, nd, nat3, n, ntt, nblk, dd.data(), fc.data(), fid, frec, 2.0, -0.5, w.data());
    near(dd, wdd);
    near(fc, wfc);
    dd.insert(dd.end(), fc.begin(), fc.end());
    runs.push_back(dd);
  }
  // Each element is summed in the same order whatever the chunk size, so the two runs must agree
  // exactly.
  EXPECT_EQ(runs[0], runs[1]);
  real8 pol[9];
  std::vector<real8> w(3 * ntt);
  // Three blocks hold only the dipole matrices and leave no room for a degree.
  EXPECT_THROW(PolTrc(0, IRwDip, fid, nd, n, ntt, 3, pol, w.data()), ErrorEnd);
}

}  // namespace
}  // namespace mrv
