// Test helpers of link 1014's streaming steps: random data, scratch files
// made from vectors and read back whole, and a run of a step at a given
// work-area size.
#pragma once

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "morvane/records.h"
#include "util/rwf/rwfile.h"

namespace mrv::exdfix {

inline std::vector<real8> rnd(long N, unsigned Seed) {
  std::mt19937 g(Seed);
  std::uniform_real_distribution<real8> u(-1.0, 1.0);
  std::vector<real8> v(N);
  for (real8& x : v) x = u(g);
  return v;
}
inline int mk(const std::vector<real8>& V) {
  const int f = igetrw(long(V.size()), 0);
  if (!V.empty()) fileio(1, -f, long(V.size()), const_cast<real8*>(V.data()), 0);
  return f;
}
inline std::vector<real8> get(int F, long N = -1) {
  std::vector<real8> v(N < 0 ? itqry(F) : N);
  if (!v.empty()) fileio(2, -F, long(v.size()), v.data(), 0);
  return v;
}
inline void put(int F, const std::vector<real8>& V) {
  if (!V.empty()) fileio(1, -F, long(V.size()), const_cast<real8*>(V.data()), 0);
}
inline void near(const std::vector<real8>& A, const std::vector<real8>& B, real8 Tol = 1e-12) {
  ASSERT_EQ(A.size(), B.size());
  for (std::size_t k = 0; k < A.size(); ++k) EXPECT_NEAR(A[k], B[k], Tol) << "word " << k;
}

}  // namespace mrv::exdfix
