// Helpers of the guess tests: overlaps, full matrices, and the residuals of
// the orbitals.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "testing/testmats.h"
#include "util/linalg/linalg.h"

namespace mrv {
namespace {

using Vec = std::vector<real8>;

// A random overlap (packed) of N functions whose last one nearly equals
// the one before it: the Gram matrix of N random vectors, the last the one
// before it plus 1.0D-5 times a random vector.
inline Vec depovl(int n, std::mt19937_64& g) {
  std::uniform_real_distribution<real8> u(-1.0, 1.0);
  Vec b(static_cast<std::size_t>(n) * n);
  for (auto& v : b) v = u(g);
  for (int i = 0; i < n; ++i) b[(n - 1) * n + i] = b[(n - 2) * n + i] + 1e-5 * u(g);
  Vec s(ntt(n));
  for (int i = 0, q = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j, ++q) s[q] = sprod(n, b.data() + i * n, b.data() + j * n);
  return s;
}

inline Vec full(const Vec& p, int n) {
  Vec a(static_cast<std::size_t>(n) * n);
  square(p.data(), a.data(), n, n, 0);
  return a;
}

// Largest |A C - B C diag(E)| and |C^T B C - 1| for the N x M orbitals C.
struct Residuals {
  real8 eig = 0.0, orth = 0.0;
};
inline Residuals residuals(const Vec& a, const Vec& b, const Vec& c, const Vec& e, int n, int m) {
  const Vec fa = full(a, n), fb = full(b, n);
  Vec ac(n * m), bc(n * m), cbc(m * m);
  matmpy(n, n, m, fa.data(), c.data(), ac.data());
  matmpy(n, n, m, fb.data(), c.data(), bc.data());
  Residuals r;
  for (int k = 0; k < m; ++k)
    for (int i = 0; i < n; ++i) r.eig = std::max(r.eig, std::fabs(ac[k * n + i] - e[k] * bc[k * n + i]));
  for (int k = 0; k < m; ++k)
    for (int l = 0; l < m; ++l)
      r.orth = std::max(r.orth, std::fabs(sprod(n, c.data() + k * n, bc.data() + l * n) - (k == l ? 1.0 : 0.0)));
  return r;
}

}  // namespace
}  // namespace mrv
