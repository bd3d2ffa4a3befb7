// The engine that the LbEngs of one operator and sizes share in a thread:
// every block the same to the bit as an engine of its own gives
// (MORVA_ENGFRESH=1), with each LbEng's own precision, when LbEngs of the
// same kind compute in turn with different precisions, after an LbEng of
// other sizes, and in several threads at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "testing/intfix.h"
#include "util/ints/cvbas.h"
#include "util/ints/lbint.h"

namespace mrv {
namespace {

using namespace intfix;

// Every block of the engine E of operator Op over the shells of C, one
// after another, a vanished block as one NaN: (s1|s2) for the one-electron
// operators (each component of the dipole), (s1 s2|s3 s4) with s2 <= s1 and
// s4 <= s3 for the Coulomb operator.
std::vector<double> blocks(const CvBas& C, LbOp Op, LbEng& E) {
  std::vector<double> v;
  auto put = [&](const double* b, long n) {
    if (b == nullptr)
      v.push_back(std::numeric_limits<double>::quiet_NaN());
    else
      v.insert(v.end(), b, b + n);
  };
  for (int s1 = 0; s1 < C.NSh; ++s1)
    for (int s2 = 0; s2 <= s1; ++s2) {
      const long n12 = long(C.NC[s1]) * C.NC[s2];
      if (Op != LbOp::Coul) {
        for (int k = 0; k < (Op == LbOp::Dip ? 4 : 1); ++k) put(E.one(s1, s2, k), n12);
        continue;
      }
      for (int s3 = 0; s3 < C.NSh; ++s3)
        for (int s4 = 0; s4 <= s3; ++s4) put(E.two(s1, s2, s3, s4), n12 * C.NC[s3] * C.NC[s4]);
    }
  return v;
}

bool same(const std::vector<double>& A, const std::vector<double>& B) {
  return A.size() == B.size() && std::memcmp(A.data(), B.data(), A.size() * sizeof(double)) == 0;
}

// Water in 6-31G* (d shells, six primitives) and NH2 in STO-3G (three
// primitives, no d): two sizes of engine.
struct Two {
  CvBas W, N;
  Two() {
    int pd = 0, pf = 0;
    basis(H2O, "6-31G*", 0, pd, pf);
    W = cvbas(pd, pf);
    basis(NH2, "STO-3G", 0, pd, pf);
    N = cvbas(pd, pf);
  }
};

// The blocks of an engine of its own (MORVA_ENGFRESH=1) at the precision
// Prec (negative: the precision a new engine has).
std::vector<double> fresh(const CvBas& C, LbOp Op, double Prec = -1.0) {
  setenv("MORVA_ENGFRESH", "1", 1);
  LbEng e(C, Op);
  if (Prec >= 0.0) e.setprec(Prec);
  std::vector<double> v = blocks(C, Op, e);
  unsetenv("MORVA_ENGFRESH");
  return v;
}

TEST(LbintShared, BlocksAndPrecisionOfEachLbEng) {
  unsetenv("MORVA_ENGFRESH");
  const Two t;
  const double eps = std::numeric_limits<double>::epsilon();
  for (LbOp op : {LbOp::Ovl, LbOp::Kin, LbOp::Dip, LbOp::Coul})
    for (const CvBas* c : {&t.W, &t.N}) {
      SCOPED_TRACE(static_cast<int>(op));
      SCOPED_TRACE(c->MaxNP);
      const std::vector<double> ref = fresh(*c, op), loose = fresh(*c, op, 1.0e-4);
      // The Coulomb blocks leave out primitive quartets below the precision.
      if (op == LbOp::Coul) EXPECT_FALSE(same(ref, loose));
      // An LbEng that leaves another precision on the engine, one of the
      // other sizes, then two of these sizes in turn with two precisions.
      {
        LbEng e(*c, op);
        e.setprec(1.0e-6);
        blocks(*c, op, e);
      }
      { LbEng o(c == &t.W ? t.N : t.W, op); }
      LbEng e(*c, op), f(*c, op);
      EXPECT_EQ(e.prec(), eps);
      f.setprec(1.0e-4);
      EXPECT_TRUE(same(blocks(*c, op, e), ref));
      EXPECT_TRUE(same(blocks(*c, op, f), loose));
      EXPECT_TRUE(same(blocks(*c, op, e), ref));
      EXPECT_EQ(e.prec(), eps);
      EXPECT_EQ(f.prec(), 1.0e-4);
    }
}

TEST(LbintShared, PairDataOfASharedCoulombEngine) {
  unsetenv("MORVA_ENGFRESH");
  const Two t;
  std::vector<std::vector<int>> kl(t.W.NSh);
  for (int s1 = 0; s1 < t.W.NSh; ++s1)
    for (int s2 = 0; s2 <= s1; ++s2) kl[s1].push_back(s2);
  auto run = [&](const char* env) {
    if (env) setenv("MORVA_ENGFRESH", env, 1);
    LbEng other(t.W, LbOp::Coul), e(t.W, LbOp::Coul);
    other.setprec(0.0);
    e.setprec(1.0e-12);
    e.pairs(kl);
    blocks(t.W, LbOp::Coul, other);
    std::vector<double> v = blocks(t.W, LbOp::Coul, e);
    unsetenv("MORVA_ENGFRESH");
    return v;
  };
  EXPECT_TRUE(same(run(nullptr), run("1")));
}

TEST(LbintShared, SeveralThreads) {
  unsetenv("MORVA_ENGFRESH");
  const Two t;
  const std::vector<double> ref = fresh(t.N, LbOp::Coul), refo = fresh(t.W, LbOp::Ovl);
  std::vector<int> ok(4, 0);
  std::vector<std::thread> th;
  for (int i = 0; i < 4; ++i)
    th.emplace_back([&, i] {
      bool good = true;
      for (int r = 0; r < 6; ++r) {
        LbEng e(t.N, LbOp::Coul), o(t.W, LbOp::Ovl);
        good = good && same(blocks(t.N, LbOp::Coul, e), ref) && same(blocks(t.W, LbOp::Ovl, o), refo);
      }
      ok[i] = good;
    });
  for (std::thread& x : th) x.join();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(ok[i]) << "thread " << i;
}

}  // namespace
}  // namespace mrv
