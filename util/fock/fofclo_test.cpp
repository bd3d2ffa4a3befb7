#include "util/fock/fofclo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "testing/intfix.h"
#include "testing/testrwf.h"
#include "testing/maxdiff.h"
#include "util/fock/denfix.h"
#include "util/fock/fofdir.h"
#include "util/fock/fofmem.h"
#include "util/fock/regraf.h"
#include "util/intfile/intfile.h"
#include "util/ints/eriuni.h"

namespace mrv {
namespace {

using namespace intfix;

using denfix::pr;
using denfix::randden;

// Writes the integral file of the basis in /B/ in the given format on the
// internal files 3001 ... of the test's read-write file.  The Raffenetti
// format is made from the canonical integrals over the Cartesian
// components (the basis must be Cartesian).
void wrfile(IBFRec& Ibf, int4 Format, int4 N, int PurD, int PurF, int4 NWIIB, int4 BufSeg) {
  IntWri w(Ibf, Format, N, {3001, 3002, 3003, 3004}, NWIIB, BufSeg);
  if (Format == I2Reg) {
    eriuni(PurD, PurF, 1.0e-16, [&w](int i, int j, int k, int l, double v) { w.add(i, j, k, l, v); });
  } else {
    const long tt = long(N) * (N + 1) / 2;
    std::vector<double> r1(tt * (tt + 1) / 2), r2(r1.size());
    fofdir(600, 0, 1, PurD, PurF, N, nullptr, nullptr, 1.0e-16, 1.0, r1.data(), nullptr);
    regraf(-2, 2, N, r1.data(), r2.data());
    for (long p = 1; p <= tt; ++p)
      for (long q = 1; q <= p; ++q) {
        const double f = p == q ? 0.5 : 1.0, a = r1[pr(p, q) - 1], b = r2[pr(p, q) - 1];
        if (a != 0.0 || b != 0.0) w.addraf(int4(p), int4(q), f * a, f * b);
      }
  }
  w.close();
}

struct Case {
  const Mol3* mol;
  const char* basis;
  int ovr;  // 1 Cartesian d, 0 pure
  int4 format;
  int4 nwiib, bufseg;  // buffer length, buffers per segment
};

// The Fock parts from the file equal those of the direct build for random
// densities: open shell (G1, G2 as the stored open-shell build needs them),
// closed shell (fofclo) and the Coulomb matrix alone (jandk), both label
// formats, one buffer or many over several segments, reading the file on
// every pass or once and then from the buffers.
TEST_F(IntFix, FileFockEqualsDirectBuild) {
  const Case cases[] = {
      {&H2O, "6-31G*", 1, I2Reg, 1 << 15, 1 << 20},  // one buffer
      {&H2O, "6-31G*", 1, I2Reg, 3000, 6},           // three segments
      {&NH2, "6-31G*", 0, I2Reg, 4096, 1 << 20},     // pure d
      {&H2O, "6-31G*", 1, I2RafP, 1 << 16, 1 << 20}, {&H2O, "6-31G*", 1, I2RafP, 5000, 6},
      {&CH2, "STO-3G", -1, I2RafF, 200, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mol->name) + " " + c.basis + " format " + std::to_string(c.format) + " buffer " +
                 std::to_string(c.nwiib));
    TestRwf rwf;
    int purd, purf;
    const int n = basis(*c.mol, c.basis, c.ovr, purd, purf);
    const long ntt = long(n) * (n + 1) / 2;
    IBFRec ibf{};
    wrfile(ibf, c.format, n, purd, purf, c.nwiib, c.bufseg);
    if (c.bufseg < 100) {
      EXPECT_GT(ibf(24), c.bufseg);  // more than one segment
    }
    std::vector<double> buf(c.nwiib);  // two buffers of NWIIB integers
    int4* ib = reinterpret_cast<int4*>(buf.data());
    const std::vector<double> pa = randden(ntt, 7), pb = randden(ntt, 11);
    std::vector<double> fa(ntt), fb(ntt), ga(ntt), gb(ntt), p(ntt);
    fofdir(0, 1, 2, purd, purf, n, pa.data(), pb.data(), 1.0e-16, 1.0, fa.data(), fb.data());
    for (int4 mode : {0, 1}) {
      SCOPED_TRACE(mode);
      std::vector<double> d1 = pa, d2 = pb;
      std::fill(ga.begin(), ga.end(), 0.0);
      std::fill(gb.begin(), gb.end(), 0.0);
      if (ibf(1) > 0) rafcmb(ntt, d1.data(), d2.data(), n);
      int4 rmode = mode;
      i2fock(ibf, ib, rmode, n, d1.data(), d2.data(), ga.data(), gb.data());
      if (ibf(1) > 0) rafrec(ntt, ga.data(), gb.data());
      EXPECT_EQ(rmode, mode == 1 ? 2 : 0);
      EXPECT_EQ(ibf(25), ibf(26));
      EXPECT_LT(maxdiff(ga, fa), 1e-12);
      EXPECT_LT(maxdiff(gb, fb), 1e-12);
    }
    // Closed shell: the total density, FB the same as F.
    for (long i = 0; i < ntt; ++i) p[i] = 2.0 * pa[i];
    fofdir(0, 0, 1, purd, purf, n, pa.data(), nullptr, 1.0e-16, 1.0, fa.data(), nullptr);
    int4 rmode = 0;
    std::fill(gb.begin(), gb.end(), 3.0);
    fofclo(ibf, ib, rmode, n, p.data(), ga.data(), gb.data());
    EXPECT_LT(maxdiff(ga, fa), 1e-12);
    EXPECT_EQ(ga, gb);
    if (c.format == I2Reg) {
      fofdir(500, 0, 1, purd, purf, n, p.data(), nullptr, 1.0e-16, 1.0, fa.data(), nullptr);
      jandk(ibf, ib, rmode, n, p.data(), ga.data());
      EXPECT_LT(maxdiff(ga, fa), 1e-12);
    }
  }
}

// A file of at most two buffers read once (read mode 1) is used from the
// buffers afterwards (mode 2): the same result with the file gone.
TEST_F(IntFix, FileKeptInTheBuffers) {
  for (int4 format : {I2Reg, I2RafP}) {
    SCOPED_TRACE(format);
    TestRwf rwf;
    int purd, purf;
    const int n = basis(H2O, "STO-3G", -1, purd, purf);
    const long ntt = long(n) * (n + 1) / 2;
    IBFRec ibf{};
    wrfile(ibf, format, n, purd, purf, 1024, 1 << 20);
    ASSERT_LE(ibf(24), 2);
    std::vector<double> buf(1024), g1(ntt), g2(ntt), h1(ntt), h2(ntt);
    int4* ib = reinterpret_cast<int4*>(buf.data());
    const std::vector<double> p = randden(ntt, 3);
    int4 rmode = 1;
    fofclo(ibf, ib, rmode, n, p.data(), g1.data(), nullptr);
    EXPECT_EQ(rmode, 2);
    conddf(3001, 0);
    fofclo(ibf, ib, rmode, n, p.data(), h1.data(), nullptr);
    EXPECT_EQ(g1, h1);
  }
}

// The file into memory (lodraf) as the Raffenetti forms over the basis as
// used: the closed-shell build from them (fofclm) and their supermatrix
// products equal the direct build, canonical and square form, pure and
// Cartesian d functions.
TEST_F(IntFix, FileIntoMemory) {
  for (int ovr : {1, 0}) {
    SCOPED_TRACE(ovr);
    TestRwf rwf;
    int purd, purf;
    const int n = basis(NH2, "6-31G*", ovr, purd, purf);
    const long ntt = long(n) * (n + 1) / 2;
    IBFRec ibf{};
    wrfile(ibf, I2Reg, n, purd, purf, 4096, 1 << 20);
    std::vector<double> buf(4096);
    int4* ib = reinterpret_cast<int4*>(buf.data());
    const std::vector<double> pa = randden(ntt, 5), pb = randden(ntt, 6);
    std::vector<double> p(ntt), fa(ntt), fb(ntt), ga(ntt), gb(ntt), ha(ntt);
    for (long i = 0; i < ntt; ++i) p[i] = 2.0 * pa[i];
    fofdir(0, 0, 1, purd, purf, n, pa.data(), nullptr, 1.0e-16, 1.0, fa.data(), nullptr);
    fofdir(0, 1, 2, purd, purf, n, pa.data(), pb.data(), 1.0e-16, 1.0, ga.data(), gb.data());
    for (int form : {-2, 2}) {
      SCOPED_TRACE(form);
      const long len = form == 2 ? ntt * ntt : ntt * (ntt + 1) / 2;
      std::vector<double> r1(len), r2(len), h1(ntt), h2(ntt);
      lodraf(form, 2, ibf, ib, n, r1.data(), r2.data());
      fofclm(form, n, r1.data(), p.data(), ha.data(), nullptr);
      EXPECT_LT(maxdiff(ha, fa), 1e-12);
      std::vector<double> d1 = pa, d2 = pb;
      rafcmb(ntt, d1.data(), d2.data(), n);
      supmv(form, ntt, r1.data(), 1.0, d1.data(), h1.data());
      supmv(form, ntt, r2.data(), 1.0, d2.data(), h2.data());
      rafrec(ntt, h1.data(), h2.data());
      EXPECT_LT(maxdiff(h1, ga), 1e-12);
      EXPECT_LT(maxdiff(h2, gb), 1e-12);
    }
  }
}

}  // namespace
}  // namespace mrv
