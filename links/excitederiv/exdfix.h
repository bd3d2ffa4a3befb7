// Test helpers of link 1014's streaming steps: random data, scratch files
// made from vectors and read back whole, and a run of a step at a given
// work-area size.
#pragma once

#include <gtest/gtest.h>

#include <Eigen/Dense>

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

// The four blocks of T with F (NO occupied, NV virtual orbitals, no frozen
// ones) and -F's virtual-occupied block, as loops.
inline std::vector<double> blocks(int NO, int NV, const Eigen::MatrixXd& T, const Eigen::MatrixXd& F, std::vector<double>& NegF) {
  const int nu = NO + NV;
  std::vector<double> b(long(nu) * nu, 0.0);
  double* c1 = b.data();
  double* c2 = c1 + NO * NV;
  double* sij = c2 + NO * NV;
  double* sab = sij + NO * NO;
  for (int i = 0; i < NO; ++i)
    for (int bb = 0; bb < NV; ++bb)
      for (int a = 0; a < NV; ++a) c1[i * NV + bb] += 2.0 * F(NO + a, NO + bb) * T(a, i);
  for (int m = 0; m < NO; ++m)
    for (int a = 0; a < NV; ++a)
      for (int i = 0; i < NO; ++i) c2[m * NV + a] += 2.0 * T(a, i) * F(m, i);
  for (int m = 0; m < NO; ++m)
    for (int i = 0; i < NO; ++i)
      for (int a = 0; a < NV; ++a) sij[m * NO + i] += T(a, i) * F(NO + a, m);
  for (int bb = 0; bb < NV; ++bb)
    for (int a = 0; a < NV; ++a)
      for (int i = 0; i < NO; ++i) sab[bb * NV + a] += T(a, i) * F(NO + bb, i);
  NegF.assign(long(NO) * NV, 0.0);
  for (int m = 0; m < NO; ++m)
    for (int bb = 0; bb < NV; ++bb) NegF[m * NV + bb] = -F(NO + bb, m);
  return b;
}

// A random Rows x Cols matrix; a packed lower triangle's square and back.
inline Eigen::MatrixXd rmat(long R, long C, unsigned Seed) {
  const std::vector<real8> v = rnd(R * C, Seed);
  return Eigen::Map<const Eigen::MatrixXd>(v.data(), R, C);
}
inline Eigen::MatrixXd unpk(const real8* T, long N) {
  Eigen::MatrixXd m(N, N);
  for (long i = 0, k = 0; i < N; ++i)
    for (long j = 0; j <= i; ++j, ++k) m(i, j) = m(j, i) = T[k];
  return m;
}
inline std::vector<real8> pk(const Eigen::MatrixXd& M) {
  std::vector<real8> t;
  for (long i = 0; i < M.rows(); ++i)
    for (long j = 0; j <= i; ++j) t.push_back(M(i, j));
  return t;
}

}  // namespace mrv::exdfix
