// Helpers of the guess tests: the S and H fixtures, full matrices, and the
// residuals of the orbitals.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "linalg.h"

namespace mrv {
namespace {

using Vec = std::vector<real8>;

inline std::size_t ntt(int n) { return static_cast<std::size_t>(n) * (n + 1) / 2; }

struct Fixture {
  int n = 0;
  Vec s, h, e;
};

// Reads a fixture of packed S and H and reference eigenvalues E.
inline Fixture load(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  Fixture f;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ls(line);
    if (f.n == 0) {
      ls >> f.n;
      f.s.assign(ntt(f.n), 0.0);
      f.h.assign(ntt(f.n), 0.0);
      continue;
    }
    std::string tag;
    ls >> tag;
    if (tag == "E") {
      real8 x;
      ls >> x;
      f.e.push_back(x);
    } else {
      int i, j;
      real8 x;
      ls >> i >> j >> x;
      (tag == "S" ? f.s : f.h)[i * (i - 1) / 2 + j - 1] = x;
    }
  }
  return f;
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
    for (int i = 0; i < n; ++i)
      r.eig = std::max(r.eig, std::fabs(ac[k * n + i] - e[k] * bc[k * n + i]));
  for (int k = 0; k < m; ++k)
    for (int l = 0; l < m; ++l)
      r.orth = std::max(r.orth, std::fabs(sprod(n, c.data() + k * n, bc.data() + l * n) -
                                           (k == l ? 1.0 : 0.0)));
  return r;
}

}  // namespace
}  // namespace mrv
