#include "util/scf/orbsiz.h"

#include <gtest/gtest.h>

namespace mrv {
namespace {

TEST(Orbsiz, CountsFromTheRecordLengths) {
  struct Case {
    wlen den, coef, ener;
    bool fit;
    int4 n, m;
  } cases[] = {
      {28, 49, 14, true, 7, 7},   // 7 functions, all in use, energies of two spins
      {55, 90, 9, true, 10, 9},   // one function dropped, energies of one spin
      {1, 1, 1, true, 1, 1},      // the smallest set
      {27, 49, 14, false, 0, 0},  // no packed matrix of any order
      {28, 20, 14, false, 0, 0},  // orbitals that are no whole columns
      {28, 56, 14, false, 0, 0},  // more orbitals than functions
      {28, 49, 6, false, 0, 0},   // too few energies
      {0, 49, 14, false, 0, 0},   // no density
      {28, 0, 14, false, 0, 0},   // no orbitals
  };
  for (const auto& c : cases) {
    int4 n = -1, m = -1;
    EXPECT_EQ(orbsiz(c.den, c.coef, c.ener, n, m), c.fit) << c.den << " " << c.coef << " " << c.ener;
    EXPECT_EQ(n, c.n);
    EXPECT_EQ(m, c.m);
  }
}

}  // namespace
}  // namespace mrv
