#include "util/linalg/osymvc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testing/errcapt.h"

namespace mrv {
namespace {

// X^T S X over the packed S of order N and the N x M vectors X.
std::vector<double> xsx(int N, int M, const std::vector<double>& S, const std::vector<double>& X) {
  auto s = [&](int i, int j) { return i >= j ? S[i * (i + 1) / 2 + j] : S[j * (j + 1) / 2 + i]; };
  std::vector<double> w(M * M, 0.0);
  for (int a = 0; a < M; ++a)
    for (int b = 0; b < M; ++b)
      for (int i = 0; i < N; ++i)
        for (int k = 0; k < N; ++k) w[a * M + b] += X[a * N + i] * s(i, k) * X[b * N + k];
  return w;
}

// Four functions in two classes (labels 2, 1, 2, 1): class 1 holds a pair
// of overlap 0.9999 (eigenvalues 1e-4 and 1.9999), class 2 a pair of
// overlap 0.5 (0.5 and 1.5).  Elements between the classes are not read.
TEST(Osymvc, VectorsClassByClassWithoutTheDependences) {
  const int n = 4;
  std::vector<double> s = {1.0, 0.7, 1.0, 0.5, 0.7, 1.0, 0.7, 0.9999, 0.7, 1.0};  // packed, rows 1..4
  const int4 lab[4] = {2, 1, 2, 1}, nbf[2] = {2, 2};
  for (auto [thr, keep1] : {std::pair{1.0e-3, 1}, std::pair{1.0e-5, 2}}) {
    int4 nbfu[2] = {-1, -1};
    std::vector<double> x(n * n, 7.0), w(2 * n * n);
    double emin = -1.0;
    osymvc(2, nbf, nbfu, 1, n, 0, lab, thr, s.data(), x.data(), w.data(), &emin);
    EXPECT_NEAR(emin, 1.0e-4, 1e-12);  // the smallest of the class blocks
    EXPECT_EQ(nbfu[0], keep1);
    EXPECT_EQ(nbfu[1], 2);
    const int m = nbfu[0] + nbfu[1];
    for (int c = 0; c < m; ++c)  // each vector lives in its own class
      for (int i = 0; i < n; ++i)
        if (lab[i] != (c < nbfu[0] ? 1 : 2)) {
          EXPECT_EQ(x[c * n + i], 0.0) << c << " " << i;
        }
    // Orthonormal within each class; across classes S is not block
    // diagonal here, so only the class blocks are 1.
    std::vector<double> wk = xsx(n, m, s, x);
    for (int a = 0; a < m; ++a)
      for (int b = 0; b < m; ++b)
        if ((a < nbfu[0]) == (b < nbfu[0])) {
          EXPECT_NEAR(wk[a * m + b], a == b ? 1.0 : 0.0, 1e-10);
        }
  }
}

TEST(Osymvc, OneClassIsTheCanonicalSetOfTheWholeOverlap) {
  std::vector<double> s = {1.0, 0.9999, 1.0, 0.2, 0.2, 1.0};
  const int4 nbf[1] = {3};
  int4 nbfu[1] = {0};
  std::vector<double> x(9), w(18);
  osymvc(1, nbf, nbfu, 0, 3, 0, nullptr, 1.0e-3, s.data(), x.data(), w.data());
  EXPECT_EQ(nbfu[0], 2);
  std::vector<double> wk = xsx(3, 2, s, x);
  EXPECT_NEAR(wk[0], 1.0, 1e-12);
  EXPECT_NEAR(wk[1], 0.0, 1e-12);
  EXPECT_NEAR(wk[3], 1.0, 1e-12);
}

TEST(Osymvc, ClassesThatDoNotDescribeTheBasisEndTheLink) {
  std::vector<double> s = {1.0, 0.0, 1.0}, x(4), w(8);
  const int4 lab[2] = {1, 1}, nbf[2] = {1, 1}, nbf3[1] = {3};
  int4 nbfu[2];
  EXPECT_NE(errcapt([&] {
              osymvc(1, nbf3, nbfu, 1, 2, 0, lab, 1e-4, s.data(), x.data(), w.data());
            }).find("the symmetry classes hold 3 functions, the basis 2."),
            std::string::npos);
  EXPECT_NE(errcapt([&] {
              osymvc(2, nbf, nbfu, 1, 2, 0, lab, 1e-4, s.data(), x.data(), w.data());
            }).find("2 functions are labelled class 1, which should hold 1."),
            std::string::npos);
}

}  // namespace
}  // namespace mrv
