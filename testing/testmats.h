// Tests: matrices frozen in a text file.  A fixture file holds, after
// comment lines ("#") and blank lines, the order N on a line of its own and
// then one element a line: "S i j value" and "H i j value" for the packed
// overlap and core Hamiltonian (i >= j, from 1), "E value" for reference
// eigenvalues in order.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "morvane/records.h"

namespace mrv {

// Elements of a packed symmetric matrix of order N.
inline std::size_t ntt(int n) { return static_cast<std::size_t>(n) * (n + 1) / 2; }

struct MatFix {
  int n = 0;
  std::vector<real8> s, h, e;
};

// Reads the fixture file Path (a file that cannot be read is a test failure).
inline MatFix loadfix(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  MatFix f;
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
      (tag == "S" ? f.s : f.h)[static_cast<std::size_t>(i) * (i - 1) / 2 + j - 1] = x;
    }
  }
  return f;
}

}  // namespace mrv
